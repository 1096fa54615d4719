// Placeholder bodies until the Bullet world lands.
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"

namespace ws {

// Searched for on every call, with nothing cached, so re-parenting needs no update here.
Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }
void Rigidbody::SetConstraints(RigidbodyConstraints c) { constraints_ = c; }
Vec3 Rigidbody::velocity() const { return Vec3(0.0f); }
// The argument is dropped, so velocity() still reads zero afterwards.
void Rigidbody::SetVelocity(Vec3) {}
void Rigidbody::AddForce(Vec3) {}
float VehicleController::speed() const { return 0.0f; }

}  // namespace ws
