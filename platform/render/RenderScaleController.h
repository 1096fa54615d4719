#pragma once
#include <array>

namespace ws {

// What one frame cost, split by how it answers to the render scale.
struct FrameCost {
  double totalMs = 0.0;    // the frame's whole work
  double viewMs = 0.0;     // the 3D view drawn at the render scale: goes with its pixels
  double stretchMs = 0.0;  // the scaled view stretched onto the window; 0 at full scale
};

// Picks the 3D view's render scale from measured frame times so frames stay
// within a budget. Only the 3D view shrinks with the scale; the rest of the
// frame (updates, shadows, the UI) costs the same at any scale, and drawing
// below full scale adds the stretch. So over budget it steps down at once to
// the largest scale the figures say fits (or, when none does, to the one that
// is quickest); it goes back to full scale whenever scaling saves less than
// the stretch costs; well under budget it creeps back up a step at a time.
// Between the thresholds it holds, and after each change it waits for fresh
// measurements, so it neither hunts nor flickers. Never below `floor`, never above 1.
class RenderScaleController {
 public:
  static constexpr int kWindow = 12;       // frames averaged before deciding
  static constexpr float kStep = 0.05f;    // scales are whole steps, so targets are rarely remade
  static constexpr float kDownAt = 1.0f;   // share of the budget that makes it step down
  static constexpr float kUpBelow = 0.7f;  // share of the budget under which it steps up
  static constexpr float kAimAt = 0.85f;   // share of the budget it aims for when stepping down

  explicit RenderScaleController(float floor = 0.5f) : floor_(floor) {}

  // One frame's cost against the budget; returns the scale for the next frame.
  float Update(const FrameCost& cost, double budgetMs);
  // A frame that is all 3D view (no fixed part, no stretch).
  float Update(double frameMs, double budgetMs) { return Update(FrameCost{frameMs, frameMs, 0.0}, budgetMs); }
  float scale() const { return scale_; }
  // The frame time the figures so far predict at `scale`; 0 before a window of them.
  double Predict(float scale) const;
  // Starts again at full scale, forgetting the measurements (a new size, a new preset).
  void Reset();

 private:
  float floor_;
  float scale_ = 1.0f;
  std::array<FrameCost, kWindow> costs_{};
  int count_ = 0;
  int next_ = 0;
  // Means of the last full window: the fixed part, the view at scale_, and the
  // stretch as last measured below full scale (negative: never yet).
  double fixedMs_ = 0.0, viewMs_ = 0.0, stretchMs_ = -1.0;
  bool known_ = false;
};

}  // namespace ws
