#include "game/excavation/BuildozerControl.h"

#include "game/common/ControlAxes.h"
#include "game/common/Driving.h"
#include "game/common/SceneLinks.h"
#include "platform/core/Engine.h"

namespace ws {

void BuildozerControl::FixedUpdate() {
  // An empty projector or point is a scene choice, not a fault: nothing to report.
  if (projector && pos) projector->SetPosition(pos->position());

  // The axes are shared by every arm: they count only while this machine is driven.
  StatePiston = driving::AxisCommand(driving::ReadArmAxis(*this, ArmAxis::kArm));
  StateHand = driving::AxisCommand(driving::ReadArmAxis(*this, ArmAxis::kHand));
  StatePistonMov = driving::AxisCommand(driving::ReadArmAxis(*this, ArmAxis::kForeArm));

  StepHinge();
  StepHand();
  StepSlide();
}

Transform* BuildozerControl::Joint(const Ref<Transform>& joint, Link link) {
  Transform* t = joint.get();
  // Once per link: this runs every physics step.
  if (!t && !(reported_ & link)) {
    reported_ |= link;
    links::ReportMissing(*this, link == kPiston ? "Piston" : link == kHand ? "hand" : "PistonChild");
  }
  return t;
}

float BuildozerControl::Hold(JointRamp& hold, int command) {
  const int c = command == 1 || command == -1 ? command : 0;
  return hold.Share(ramp, c, engine().time().fixedDeltaTime);
}

void BuildozerControl::StepHinge() {
  const float share = Hold(hingeHold_, StatePiston);
  if (StatePiston != 1 && StatePiston != -1) return;
  Transform* t = Joint(Piston, kPiston);
  if (!t) return;
  // This hinge's limits are given as the transform reports them, in [0, 360).
  angle = t->localEulerAngles().x;
  if (StatePiston == 1 && angle < maxPiston)
    t->SetLocalEulerAngles(t->localEulerAngles() + share * value);
  else if (StatePiston == -1 && angle > minPiston)
    t->SetLocalEulerAngles(t->localEulerAngles() - share * value);
}

void BuildozerControl::StepHand() {
  const float share = Hold(handHold_, StateHand);
  if (StateHand != 1 && StateHand != -1) return;
  Transform* t = Joint(hand, kHand);
  if (!t) return;
  angle = driving::FoldAngle(t->localEulerAngles().x);
  if (StateHand == 1 && angle < maxHand)
    t->SetLocalEulerAngles(t->localEulerAngles() + share * value);
  else if (StateHand == -1 && angle > minHand)
    t->SetLocalEulerAngles(t->localEulerAngles() - share * value);
}

void BuildozerControl::StepSlide() {
  const float share = Hold(slideHold_, StatePistonMov);
  if (StatePistonMov != 1 && StatePistonMov != -1) return;
  Transform* t = Joint(PistonChild, kPistonChild);
  if (!t) return;
  angle = t->localPosition().y;
  const Vec3 step(0.0f, share * kSlideStep, 0.0f);
  if (StatePistonMov == 1 && angle < maxPistonPos)
    t->SetLocalPosition(t->localPosition() + step);
  else if (StatePistonMov == -1 && angle > minPistonPos)
    t->SetLocalPosition(t->localPosition() - step);
}

}  // namespace ws
