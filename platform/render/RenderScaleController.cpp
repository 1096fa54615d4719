#include "platform/render/RenderScaleController.h"

#include <algorithm>
#include <cmath>

namespace ws {

void RenderScaleController::Reset() {
  scale_ = 1.0f;
  count_ = 0;
  next_ = 0;
  fixedMs_ = viewMs_ = 0.0;
  stretchMs_ = -1.0;
  known_ = false;
}

double RenderScaleController::Predict(float scale) const {
  if (!known_) return 0.0;
  const double r = static_cast<double>(scale) / static_cast<double>(scale_);
  // Before the stretch has been measured, assume it is free: trying a lower
  // scale once measures it.
  const double stretch = scale < 1.0f ? std::max(stretchMs_, 0.0) : 0.0;
  return fixedMs_ + viewMs_ * r * r + stretch;
}

float RenderScaleController::Update(const FrameCost& cost, double budgetMs) {
  const auto sane = [](double v) { return std::isfinite(v) && v >= 0.0; };
  if (!sane(cost.totalMs) || !sane(cost.viewMs) || !sane(cost.stretchMs) || budgetMs <= 0.0) return scale_;
  costs_[static_cast<size_t>(next_)] = cost;
  next_ = (next_ + 1) % kWindow;
  if (count_ < kWindow) ++count_;
  if (count_ < kWindow) return scale_;
  double mean = 0.0, worst = 0.0, view = 0.0, stretch = 0.0;
  for (const FrameCost& c : costs_) {
    mean += c.totalMs / kWindow;
    worst = std::max(worst, c.totalMs);
    view += std::min(c.viewMs, c.totalMs) / kWindow;
    stretch += c.stretchMs / kWindow;
  }
  viewMs_ = view;
  if (scale_ < 1.0f) stretchMs_ = stretch;
  fixedMs_ = std::max(0.0, mean - view - (scale_ < 1.0f ? stretch : 0.0));
  known_ = true;

  const auto quantise = [](double s) { return static_cast<float>(std::floor(s / kStep + 1e-4) * kStep); };
  float next = scale_;
  if (scale_ < 1.0f && Predict(1.0f) <= Predict(scale_)) {
    // The stretch costs more than drawing fewer pixels saves.
    next = 1.0f;
  } else if (mean > budgetMs * kDownAt && scale_ > floor_) {
    // The largest scale below this one that fits; if none does, the quickest.
    float best = -1.0f, quickest = scale_;
    for (int k = 1;; ++k) {
      const float at = std::max(floor_, quantise(scale_ - static_cast<float>(k) * kStep + 1e-3));
      const double t = Predict(at);
      if (best < 0.0f && t <= budgetMs * kAimAt) best = at;
      if (t < Predict(quickest)) quickest = at;
      if (at <= floor_) break;
    }
    next = best > 0.0f ? best : quickest;
    if (Predict(1.0f) <= Predict(next)) next = 1.0f;
  } else if (worst < budgetMs * kUpBelow && scale_ < 1.0f) {
    const float up = std::min(1.0f, quantise(scale_ + kStep + 1e-3));
    if (Predict(up) <= budgetMs * kAimAt) next = up;
  }
  if (next != scale_) {
    // What was measured at the old scale, restated for the new one.
    const double r = static_cast<double>(next) / static_cast<double>(scale_);
    viewMs_ *= r * r;
    scale_ = next;
    count_ = 0;  // judge the new scale on its own frames
    next_ = 0;
  }
  return scale_;
}

}  // namespace ws
