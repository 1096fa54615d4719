#pragma once
#include <string>
#include <vector>

#include "game/common/ControlAxes.h"

namespace ws {

// The controls an objective step highlights for working a machine's arm at a
// target. The magnet crane reaches a pipe off the road only by driving up,
// braking (it rolls on for metres once the throttle is let go), swinging round,
// reaching out and lowering its boom, and carries it the same way. (The magnet
// picker's arm only goes up and down: driving and its arm.)
inline std::vector<std::string> CraneWork() {
  return {DriveAxis::kThrottle, DriveAxis::kSteering, DriveAxis::kHandbrake,
          ArmAxis::kBody,       ArmAxis::kArm,        ArmAxis::kForeArm};
}

}  // namespace ws
