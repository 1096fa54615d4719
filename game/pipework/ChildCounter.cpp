/*
 * Polls its own child count and, when it first finds none, starts the completion routine. The
 * first callback switches cameras and takes driver control from the roller at once; the second
 * destroys this object after the completion call.
 */
#include "game/pipework/ChildCounter.h"

#include "game/common/SceneLinks.h"
#include "game/pipework/CompletionRoutine.h"
#include "game/pipework/ParkingSnap.h"

namespace ws {

void ChildCounter::Update() {
  if (transform().childCount() > 0 || isChildCheck) return;
  // The group stays empty, so without this flag the next frame would start another completion.
  isChildCheck = true;
  StartCoroutine(CompleteMylevel());
}

Routine ChildCounter::CompleteMylevel() {
  return CompletionRoutine::Make(
      *this, kCompleteAfter,
      [this] {
        links::SetActiveLink(*this, AnimCam, "AnimCam", true);
        links::SetActiveLink(*this, RollerCam, "RollerCam", false);
        if (GameObject* roller = Roller.get())
          ParkingSnap::SetDriverControl(*this, *roller, false);
        else
          links::ReportMissing(*this, "Roller");
      },
      [this] { Destroy(gameObject()); });
}

}  // namespace ws
