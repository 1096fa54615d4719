#include "game/excavation/BuldozerHandMechanim.h"

#include "game/excavation/SceneLinks.h"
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

  excavation::SetActiveLink(*this, WorkerBtns, "WorkerBtns", false);
  excavation::SetActiveLink(*this, VehicleControl, "VehicleControl", true);
  walker.SetActive(false);
  if (Transform* rider = excavation::ChildOrReport(*this, transform(), kRiderChild, "hand child 0 (worker in hand)"))
    rider->gameObject().SetActive(true);
  if (Transform* empty = excavation::ChildOrReport(*this, transform(), kEmptyHandChild, "hand child 1"))
    empty->gameObject().SetActive(false);
  excavation::SetActiveLink(*this, WorkerCam, "WorkerCam", false);
  excavation::SetActiveLink(*this, BuldozerCam, "BuldozerCam", true);
  if (auto* drive = Buldozer ? Buldozer->GetComponent<VehicleController>() : nullptr)
    drive->SetDriverControl(true);
  else
    excavation::ReportMissing(*this, "Buldozer (VehicleController)");

  const int level = Preferences::Instance().Level();
  if (level == 1) {
    excavation::SetActiveLink(*this, Parking, "Parking", true);
    excavation::SetActiveLink(*this, PlayerSurvivalCollid, "PlayerSurvivalCollid", false);
  }
  if (level == 2) excavation::SetActiveLink(*this, ParkingL2, "ParkingL2", true);
}

}  // namespace ws
