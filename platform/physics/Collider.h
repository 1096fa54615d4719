#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsHandle.h"

namespace ws {

class PhysicsWorld;
class Rigidbody;

// The shape of a collider in its object's frame, before the object's scale.
struct ColliderGeometry {
  enum class Kind { Box, Sphere, Capsule, Plane };
  Kind kind = Kind::Box;
  Vec3 center{0.0f};
  Vec3 size{1.0f};      // box: full edge lengths
  float radius = 0.5f;  // sphere, capsule
  float height = 2.0f;  // capsule: end to end, caps included
  int axis = 1;         // capsule: 0 x, 1 y, 2 z
  bool operator==(const ColliderGeometry&) const = default;
};

// A collision shape on a scene object. The object's tag is what triggers test.
// The component's enabled flag takes the collider out of the world.
//
// Colliders below a Rigidbody (down to the next one) move with that body; a
// collider with no body above it is static scenery that still follows its
// transform when a script moves it. A trigger blocks nothing and reports
// OnTriggerEnter to both sides when an overlap begins.
class Collider : public Component {
 public:
  bool isTrigger = false;
  // Off: a solid of its body that leaves the body's inertia as it was without
  // it (a part that reaches out, such as a loader's forks, blocks like the rest
  // but does not change how the body turns). Read when the body is built.
  bool addsInertia = true;
  // The rigid body this collider belongs to: the nearest one on this object or above.
  Rigidbody* attachedRigidbody() const;
  virtual ColliderGeometry geometry() const { return {}; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  physics_detail::Handle<physics_detail::ColliderRec> rec_;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1.0f};
  Vec3 center{0.0f};
  ColliderGeometry geometry() const override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  Vec3 center{0.0f};
  ColliderGeometry geometry() const override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

// Endless flat ground through the object's origin, solid below its local +y.
// Prefer it to a huge box: long thin contacts with boxes kilometres wide are
// imprecise (wheels shiver, the walker sinks).
class PlaneCollider : public Collider {
 public:
  ColliderGeometry geometry() const override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

// A cylinder with round ends along one local axis (0 x, 1 y, 2 z); `height`
// is the full length, ends included.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
  Vec3 center{0.0f};
  ColliderGeometry geometry() const override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

}  // namespace ws
