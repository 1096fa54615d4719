/*
 * Takes a vehicle out of the player's hands at a parking place and later gives it back. Callers
 * ask Ready first, then Park, which closes the place before it looks for the vehicle, and keep the
 * returned root for Release. The closed box collider is the state Ready reads, so Release, which
 * leaves it off, does not reopen the place.
 */
#include "game/pipework/ParkingSnap.h"

#include <string>

#include "game/common/SceneLinks.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/MeshRenderer.h"

namespace ws {

bool ParkingSnap::Ready(const Component& place) {
  const auto* box = place.gameObject().GetComponent<BoxCollider>();
  // A place without a box collider counts as ready.
  return !box || box->enabled();
}

GameObject* ParkingSnap::Park(Component& place, Collider& entering, const std::optional<FixedPose>& fixed) {
  GameObject& self = place.gameObject();
  if (auto* highlight = self.GetComponent<MeshRenderer>())
    highlight->SetEnabled(false);
  else
    links::ReportMissing(place, "MeshRenderer");
  if (auto* box = self.GetComponent<BoxCollider>())
    box->SetEnabled(false);
  else
    links::ReportMissing(place, "BoxCollider");

  Transform* root = &entering.transform();
  // With a depth of 2 the first step reaches the collider's parent and the second its grandparent;
  // a chain that ends early leaves root null.
  for (int i = 0; i < kVehicleDepth && root; ++i) root = root->parent();
  if (!root) {
    links::ReportMissing(
        place, "vehicle root " + std::to_string(kVehicleDepth) + " levels above " + entering.gameObject().name);
    return nullptr;
  }
  GameObject& vehicle = root->gameObject();
  // Driver control and physics are stopped before the pose is written, so neither moves the
  // vehicle off it.
  SetDriverControl(place, vehicle, false);
  if (auto* body = vehicle.GetComponent<Rigidbody>())
    body->SetConstraints(RigidbodyConstraints::FreezeAll);
  else
    links::ReportMissing(place, "Rigidbody of " + vehicle.name);
  // Vehicle roots have no parent or an identity one: local equals world.
  if (fixed) {
    root->SetLocalPosition(fixed->position);
    root->SetLocalEulerAngles(fixed->euler);
  } else {
    // The place may sit under a parent, so its world pose is read here, not its local one.
    root->SetLocalPosition(self.transform().position());
    root->SetLocalRotation(self.transform().rotation());
  }
  return &vehicle;
}

void ParkingSnap::Release(const Component& place, GameObject& vehicle) {
  if (auto* body = vehicle.GetComponent<Rigidbody>())
    body->SetConstraints(RigidbodyConstraints::None);
  else
    links::ReportMissing(place, "Rigidbody of " + vehicle.name);
  SetDriverControl(place, vehicle, true);
}

void ParkingSnap::SetDriverControl(const Component& place, GameObject& vehicle, bool on) {
  if (auto* drive = vehicle.GetComponent<VehicleController>())
    drive->SetDriverControl(on);
  else
    links::ReportMissing(place, "VehicleController of " + vehicle.name);
}

}  // namespace ws
