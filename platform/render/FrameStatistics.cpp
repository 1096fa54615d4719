/*
 * Keeps frame times in a ring and picks percentiles by nearest rank.
 */
#include "platform/render/FrameStatistics.h"

#include <algorithm>
#include <cmath>

namespace ws {

void FrameStatistics::Add(double ms) {
  times_[static_cast<size_t>(next_)] = ms;
  next_ = (next_ + 1) % kWindow;
  count_ = std::min(count_ + 1, kWindow);
}

double FrameStatistics::Percentile(double q) const {
  if (count_ == 0) return 0.0;
  // nth_element reorders its input, so it works on a copy.
  std::array<double, kWindow> sorted = times_;
  const auto n = static_cast<size_t>(count_);
  // With 120 samples, 0.95 * 119 = 113.05 picks index 113.
  const size_t k =
      std::min(n - 1, static_cast<size_t>(std::lround(std::clamp(q, 0.0, 1.0) * static_cast<double>(n - 1))));
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(k),
                   sorted.begin() + static_cast<std::ptrdiff_t>(n));
  return sorted[k];
}

}  // namespace ws
