/*
 * Parks the loader when it enters a place that is ready, then waits in `NextTask` before giving
 * the player the magnet picker. Driver control, cameras, instruction and on-screen controls all
 * change in the single resumption after that wait, so the player does not see a half-finished
 * handover.
 */
#include "game/pipework/Level4Parking.h"

#include "game/common/SceneLinks.h"
#include "game/pipework/ParkingSnap.h"
#include "platform/physics/Collider.h"

namespace ws {

void Level4Parking::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Loader") || !ParkingSnap::Ready(*this)) return;
  ParkingSnap::Park(*this, other);
  StartCoroutine(NextTask());
}

Routine Level4Parking::NextTask() {
  co_await Wait(kHandOverAfter);
  if (GameObject* picker = Magnetpicker.get())
    ParkingSnap::SetDriverControl(*this, *picker, true);
  else
    links::ReportMissing(*this, "Magnetpicker");
  links::SetActiveLink(*this, LoaderCam, "LoaderCam", false);
  links::SetActiveLink(*this, MagnetPickerCam, "MagnetPickerCam", true);
  links::ShowInstruction(*this, RuntimeInstr, "Pick the pipe from loader using magnet and place it between buildings",
                         kInstructionSeconds);
  links::SetActiveLink(*this, pickerCtrls, "pickerCtrls", true);
}

}  // namespace ws
