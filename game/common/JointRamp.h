#pragma once

namespace ws {

// How a held arm control speeds its joint up: the first physics step of a press
// moves the joint by `startShare` of its increment, and the share grows evenly to
// the whole increment over `seconds` of holding. Letting go, or turning the
// other way, starts over, so a tap moves a joint a little and a release stops it
// at once. The defaults give the plain fixed increment.
struct ArmRamp {
  float seconds = 0.0f;     // hold time to the whole increment; 0: whole from the first step
  float startShare = 1.0f;  // of the increment on a press's first step, 0 to 1
};

// One joint's hold: the share of its increment that this step's command moves it by.
class JointRamp {
 public:
  // `command` is the step's -1, 0 or +1; `stepSeconds` the physics step's length.
  // Returns 0 for a command of 0.
  float Share(const ArmRamp& ramp, int command, float stepSeconds);

  // Seconds the current command has been held before this step.
  float held() const { return held_; }

 private:
  int command_ = 0;
  float held_ = 0.0f;
};

}  // namespace ws
