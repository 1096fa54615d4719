#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsHandle.h"

namespace ws {

class PhysicsWorld;

// Per-axis freezes, combinable with |. The axes are world axes.
enum class RigidbodyConstraints : unsigned {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasAll(RigidbodyConstraints set, RigidbodyConstraints flags) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(flags)) == static_cast<unsigned>(flags);
}

// A simulated body; the colliders on its object and below (down to the next
// rigid body) form its shape and move with it.
//
// A dynamic body owns its object's world pose: the pose is written back after
// every physics step, and a script that sets the pose moves the body there
// (its velocity is kept, unless frozen). A kinematic body follows its
// transform and pushes dynamic bodies out of its way. Field changes take
// effect at the next physics step.
class Rigidbody : public Component {
 public:
  float mass = 1.0f;  // kg
  bool isKinematic = false;
  bool useGravity = true;
  float drag = 0.0f;          // fraction of linear velocity lost per second, 0..1
  float angularDrag = 0.05f;  // fraction of angular velocity lost per second, 0..1
  Vec3 centerOfMass{0.0f};    // in the object's frame

  RigidbodyConstraints constraints() const { return constraints_; }
  // Frozen axes stop at once (their velocity is zeroed) and stay put under
  // forces, impulses, contacts and velocity writes.
  void SetConstraints(RigidbodyConstraints c);

  // World-space, metres (radians) per second.
  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 angularVelocity() const;
  void SetAngularVelocity(Vec3 w);
  // A force in newtons acting through the centre of mass during the next step.
  void AddForce(Vec3 force);
  // A change of momentum in newton-seconds, at once.
  void AddImpulse(Vec3 impulse);
  bool isSleeping() const;

  void OnEnable() override;
  void OnDisable() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

 private:
  friend class PhysicsWorld;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  // Held while the body is out of the world; handed over when it joins.
  Vec3 velocity_{0.0f};
  Vec3 angularVelocity_{0.0f};
  Vec3 force_{0.0f};
  Vec3 impulse_{0.0f};
  physics_detail::Handle<physics_detail::BodyRec> rec_;
};

}  // namespace ws
