#include "game/common/JointRamp.h"

#include <algorithm>
#include <cmath>

namespace ws {

float JointRamp::Share(const ArmRamp& ramp, int command, float stepSeconds) {
  if (command != command_) held_ = 0.0f;
  command_ = command;
  if (command == 0) return 0.0f;
  const float held = held_;
  held_ += stepSeconds;
  // A ramp set badly in the scene falls back to the plain increment rather than stalling the joint.
  if (!(ramp.seconds > 0.0f) || !std::isfinite(ramp.seconds) || !std::isfinite(ramp.startShare)) return 1.0f;
  const float start = std::clamp(ramp.startShare, 0.0f, 1.0f);
  return std::min(1.0f, start + (1.0f - start) * held / ramp.seconds);
}

}  // namespace ws
