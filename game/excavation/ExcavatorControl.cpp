#include "game/excavation/ExcavatorControl.h"

#include "game/common/ControlAxes.h"
#include "game/common/Driving.h"
#include "game/common/SceneLinks.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace ws {

void ExcavatorControl::FixedUpdate() {
  // The axes are shared by every arm: they count only while this machine is driven.
  StateBody = driving::AxisCommand(driving::ReadArmAxis(*this, ArmAxis::kBody));
  StateLBow = driving::AxisCommand(driving::ReadArmAxis(*this, ArmAxis::kArm));
  StateArm = driving::AxisCommand(driving::ReadArmAxis(*this, ArmAxis::kForeArm));
  StateHand = driving::AxisCommand(driving::ReadArmAxis(*this, ArmAxis::kHand));

  StepJoint(body, kBody, bodyHold_, StateBody, 1, minBody, maxBody, bodyvalue);
  StepJoint(lBow, kLBow, lBowHold_, StateLBow, 0, minLBow, maxLBow, value);
  StepJoint(arm, kArm, armHold_, StateArm, 0, minArm, maxArm, value);
}

void ExcavatorControl::StepJoint(const Ref<Transform>& joint, Link link, JointRamp& hold, int command, int axis,
                                 float min, float max, Vec3 step) {
  if (command != 1 && command != -1) command = 0;
  const float share = hold.Share(ramp, command, engine().time().fixedDeltaTime);
  if (command == 0) return;
  Transform* t = joint.get();
  if (!t) {
    // Once per link: this runs every physics step.
    if (!(reported_ & link)) {
      reported_ |= link;
      links::ReportMissing(*this, link == kBody ? "body" : link == kLBow ? "lBow" : "arm");
    }
    return;
  }
  // Limits are tested on the angle before the move and never clamped, so a joint
  // may pass a limit by one increment and is then only allowed back.
  angle = driving::FoldAngle(t->localEulerAngles()[axis]);
  if (command == 1 && angle < max)
    t->SetLocalEulerAngles(t->localEulerAngles() + share * step);
  else if (command == -1 && angle > min)
    t->SetLocalEulerAngles(t->localEulerAngles() - share * step);
}

Routine ExcavatorControl::EnableCollider() {
  co_await Wait(5.0f);
  if (Transform* t = hand.get()) {
    if (auto* box = t->gameObject().GetComponent<BoxCollider>()) box->SetEnabled(true);
  }
}

}  // namespace ws
