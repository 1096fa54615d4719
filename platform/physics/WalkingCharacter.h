#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsHandle.h"

namespace ws {

class CloneMap;
class PhysicsWorld;

// The walking axes of the worker's panel.
namespace WalkAxis {
inline constexpr const char* kX = "WalkX";  // +1 right
inline constexpr const char* kY = "WalkY";  // +1 forward
}  // namespace WalkAxis

// The worker on foot: an upright capsule that walks on the ground by the
// walking axes, relative to the view (or the world axes when no view is set),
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
  // The walking axes are read in this transform's yaw frame, typically the
  // active camera's.
  Ref<Transform> viewReference;

  bool isGrounded() const;
  // The horizontal velocity asked for in the last step, m/s.
  Vec3 walkVelocity() const { return walkVelocity_; }

  void OnEnable() override;
  void OnDisable() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
  void RemapReferences(const CloneMap& map) override;

 private:
  friend class PhysicsWorld;
  // The step's walking velocity from the axes, and the yaw turned toward it.
  Vec3 Walk(float dt);

  float yaw_ = 0.0f;  // degrees
  Vec3 walkVelocity_{0.0f};
  physics_detail::Handle<physics_detail::CharacterRec> rec_;
};

}  // namespace ws
