#include "game/pipework/MagneticpickerControl.h"

#include "game/common/ControlAxes.h"
#include "game/common/Driving.h"
#include "game/common/SceneLinks.h"
#include "platform/core/Engine.h"

namespace ws {

void MagneticpickerControl::FixedUpdate() {
  // The axis is shared by every arm: it counts only while the picker is driven.
  StatePiston = driving::AxisCommand(driving::ReadArmAxis(*this, ArmAxis::kArm));
  const bool commanded = StatePiston == 1 || StatePiston == -1;
  const float share = hold_.Share(ramp, commanded ? StatePiston : 0, engine().time().fixedDeltaTime);
  if (!commanded) return;
  Transform* t = Piston.get();
  if (!t) {
    // Once: this runs every physics step.
    if (!reported_) links::ReportMissing(*this, "Piston");
    reported_ = true;
    return;
  }
  // Not folded: the arm's travel stays clear of the 0/360 seam.
  angle = t->localEulerAngles().x;
  if (StatePiston == 1 && angle < maxPiston)
    t->SetLocalEulerAngles(t->localEulerAngles() + share * value);
  else if (StatePiston == -1 && angle > minPiston)
    t->SetLocalEulerAngles(t->localEulerAngles() - share * value);
}

}  // namespace ws
