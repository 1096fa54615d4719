/*
 * Connects colliders to the physics world: enabling one registers it, disabling one removes it,
 * and geometry() hands over a snapshot of its current shape fields. Fields that a shape doesn't
 * use keep their defaults, so comparing two snapshots shows whether the shape changed.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace ws {

Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }

void Collider::OnEnable() { PhysicsWorld::Of(engine()).Add(*this); }

// Looks the world up and accepts null, since without a PhysicsWorld there is nothing to leave.
void Collider::OnDisable() {
  if (auto* world = engine().FindSubsystem<PhysicsWorld>()) world->Remove(*this);
}

ColliderGeometry BoxCollider::geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Box;
  g.center = center;
  g.size = size;
  return g;
}

ColliderGeometry SphereCollider::geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Sphere;
  g.center = center;
  g.radius = radius;
  return g;
}

ColliderGeometry PlaneCollider::geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Plane;
  return g;
}

ColliderGeometry CapsuleCollider::geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Capsule;
  g.center = center;
  g.radius = radius;
  g.height = height;
  g.axis = direction;
  return g;
}

}  // namespace ws
