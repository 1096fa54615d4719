#pragma once
#include <array>
#include <cstddef>

namespace ws {

// The last frames' times, for the statistics overlay and log: median and 95th
// percentile over a fixed window. Allocates nothing.
class FrameStatistics {
 public:
  static constexpr int kWindow = 120;

  void Add(double ms);
  int count() const { return count_; }
  // 0 when nothing has been added.
  double Median() const { return Percentile(0.5); }
  double P95() const { return Percentile(0.95); }
  double Percentile(double q) const;

 private:
  std::array<double, kWindow> times_{};
  int count_ = 0;
  int next_ = 0;
};

}  // namespace ws
