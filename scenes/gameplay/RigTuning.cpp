/*
 * Copies one set of arm joint values into an arm's controller, replacing its limits, per-step
 * increments and ramp together so that none keeps an earlier setting.
 */
#include "scenes/gameplay/RigTuning.h"

#include "game/excavation/ExcavatorControl.h"

namespace ws {

void ApplyArmJoints(ExcavatorControl& control, const ArmJoints& joints) {
  control.minBody = joints.minBody;
  control.maxBody = joints.maxBody;
  control.minLBow = joints.minLBow;
  control.maxLBow = joints.maxLBow;
  control.minArm = joints.minArm;
  control.maxArm = joints.maxArm;
  control.minHand = joints.minHand;
  control.maxHand = joints.maxHand;
  control.value = joints.value;
  control.bodyvalue = joints.bodyvalue;
  control.ramp = joints.ramp;
}

}  // namespace ws
