#include "platform/render/RenderScaleController.h"

#include <algorithm>
#include <cmath>

namespace ws {

void RenderScaleController::Reset() {
  scale_ = 1.0f;
  count_ = 0;
  next_ = 0;
}

float RenderScaleController::Update(double frameMs, double budgetMs) {
  if (!std::isfinite(frameMs) || frameMs < 0.0 || budgetMs <= 0.0) return scale_;
  times_[static_cast<size_t>(next_)] = frameMs;
  next_ = (next_ + 1) % kWindow;
  if (count_ < kWindow) ++count_;
  if (count_ < kWindow) return scale_;
  double sum = 0.0, worst = 0.0;
  for (double t : times_) {
    sum += t;
    worst = std::max(worst, t);
  }
  const double mean = sum / kWindow;
  const auto quantise = [](double s) { return static_cast<float>(std::floor(s / kStep + 1e-4) * kStep); };
  float next = scale_;
  if (mean > budgetMs * kDownAt && scale_ > floor_) {
    // Assume the whole frame is pixels: an overestimate of the saving, so it
    // aims low and lands within budget in one or two steps.
    const double fit = scale_ * std::sqrt(budgetMs * kAimAt / mean);
    next = std::max(floor_, std::min(scale_ - kStep, quantise(fit)));
  } else if (worst < budgetMs * kUpBelow && scale_ < 1.0f) {
    next = std::min(1.0f, quantise(scale_ + kStep + 1e-3));
  }
  if (next != scale_) {
    scale_ = next;
    count_ = 0;  // judge the new scale on its own frames
    next_ = 0;
  }
  return scale_;
}

}  // namespace ws
