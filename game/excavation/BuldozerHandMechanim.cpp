/*
 * Switches the player from walking to driving when a collider tagged "Player" enters the hand's
 * trigger: buttons, rider figure, cameras and driver control change over in one call. A missing
 * link is reported by itself and the later steps still run.
 */
#include "game/excavation/BuldozerHandMechanim.h"

#include "game/common/SceneLinks.h"
#include "game/flow/Preferences.h"
#include "platform/physics/Collider.h"
#include "platform/physics/VehicleController.h"

namespace ws {

namespace {
constexpr int kRiderChild = 0;
constexpr int kEmptyHandChild = 1;
}  // namespace

// Nothing guards a second entry: a second worker stepping in repeats every step.
void BuldozerHandMechanim::OnTriggerEnter(Collider& other) {
  GameObject& walker = other.gameObject();
  if (!walker.CompareTag("Player")) return;

  links::SetActiveLink(*this, WorkerBtns, "WorkerBtns", false);
  links::SetActiveLink(*this, VehicleControl, "VehicleControl", true);
  // The object that entered is switched off, and the figure among the hand's children stands in
  // for it from here.
  walker.SetActive(false);
  if (Transform* rider = links::ChildOrReport(*this, transform(), kRiderChild, "hand child 0 (worker in hand)"))
    rider->gameObject().SetActive(true);
  if (Transform* empty = links::ChildOrReport(*this, transform(), kEmptyHandChild, "hand child 1"))
    empty->gameObject().SetActive(false);
  links::SetActiveLink(*this, WorkerCam, "WorkerCam", false);
  links::SetActiveLink(*this, BuldozerCam, "BuldozerCam", true);
  if (auto* drive = Buldozer ? Buldozer->GetComponent<VehicleController>() : nullptr)
    drive->SetDriverControl(true);
  else
    links::ReportMissing(*this, "Buldozer (VehicleController)");

  const int level = Preferences::Instance().Level();
  // Parking switches its link of the same name on when the excavator parks at level 1; boarding
  // switches this one off.
  if (level == 1) {
    links::SetActiveLink(*this, Parking, "Parking", true);
    links::SetActiveLink(*this, PlayerSurvivalCollid, "PlayerSurvivalCollid", false);
  }
  if (level == 2) links::SetActiveLink(*this, ParkingL2, "ParkingL2", true);
}

}  // namespace ws
