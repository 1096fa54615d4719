#include "game/pipework/MagneticpickerControl.h"

#include "game/excavation/SceneLinks.h"
#include "platform/input/TouchControls.h"

namespace ws {

void MagneticpickerControl::FixedUpdate() {
  StatePiston = excavation::AxisCommand(TouchControls::Of(engine()).GetAxis("ExcvatorArm"));
  if (StatePiston != 1 && StatePiston != -1) return;
  Transform* t = Piston.get();
  if (!t) {
    // Once: this runs every physics step.
    if (!reported_) excavation::ReportMissing(*this, "Piston");
    reported_ = true;
    return;
  }
  // Not folded: the arm's travel stays clear of the 0/360 seam.
  angle = t->localEulerAngles().x;
  if (StatePiston == 1 && angle < maxPiston)
    t->SetLocalEulerAngles(t->localEulerAngles() + value);
  else if (StatePiston == -1 && angle > minPiston)
    t->SetLocalEulerAngles(t->localEulerAngles() - value);
}

}  // namespace ws
