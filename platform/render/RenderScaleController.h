#pragma once
#include <array>

namespace ws {

// Picks the 3D view's render scale from measured frame times so frames stay
// within a budget. Over budget it steps down at once to the scale the
// measurements say fits (pixel cost goes with the square of the scale); well
// under budget it creeps back up a step at a time. Between the two thresholds
// it holds, and after each change it waits for fresh measurements, so it
// neither hunts nor flickers. Never below `floor`, never above 1.
class RenderScaleController {
 public:
  static constexpr int kWindow = 12;       // frames averaged before deciding
  static constexpr float kStep = 0.05f;    // scales are whole steps, so targets are rarely remade
  static constexpr float kDownAt = 1.0f;   // share of the budget that makes it step down
  static constexpr float kUpBelow = 0.7f;  // share of the budget under which it steps up
  static constexpr float kAimAt = 0.85f;   // share of the budget it aims for when stepping down

  explicit RenderScaleController(float floor = 0.5f) : floor_(floor) {}

  // One frame's work in milliseconds against the budget; returns the scale
  // for the next frame.
  float Update(double frameMs, double budgetMs);
  float scale() const { return scale_; }
  // Starts again at full scale, forgetting the measurements (a new size, a new preset).
  void Reset();

 private:
  float floor_;
  float scale_ = 1.0f;
  std::array<double, kWindow> times_{};
  int count_ = 0;
  int next_ = 0;
};

}  // namespace ws
