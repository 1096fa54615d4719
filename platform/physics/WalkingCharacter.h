#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsHandle.h"

namespace ws {

class PhysicsWorld;

// A character on foot: an upright capsule that walks on the ground the way its
// command says (a driver component sets it; the engine reads no input here),
// turns toward where it walks, steps over kerbs, falls onto the ground and is
// stopped by solid colliders. Triggers never block it. The object's origin is
// at the feet. Colliders on this object and below (down to the next Rigidbody)
// move with it and enter trigger volumes; they block nothing themselves.
class WalkingCharacter : public Component {
 public:
  float walkSpeed = 3.0f;    // m/s at full deflection
  float turnSpeed = 540.0f;  // degrees per second
  float radius = 0.3f;
  float height = 1.8f;       // feet to the top of the head
  float stepHeight = 0.35f;  // highest kerb it walks up
  float maxSlope = 45.0f;    // degrees
  float gravity = 19.6f;     // m/s^2 while falling; a little strong, so falls feel firm
  // Where to walk, in world space, held until changed: the horizontal part
  // counts, its length is the share of walkSpeed (at most 1).
  Vec3 walkDirection{0.0f};

  bool isGrounded() const;
  // The horizontal velocity asked for in the last step, m/s.
  Vec3 walkVelocity() const { return walkVelocity_; }

  void OnEnable() override;
  void OnDisable() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

 private:
  friend class PhysicsWorld;
  // The step's walking velocity from the command, and the yaw turned toward it.
  Vec3 Walk(float dt);

  float yaw_ = 0.0f;  // degrees
  Vec3 walkVelocity_{0.0f};
  physics_detail::Handle<physics_detail::CharacterRec> rec_;
};

}  // namespace ws
