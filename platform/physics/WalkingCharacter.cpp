/*
 * Turns a walk command into a horizontal velocity and a rate-limited turn for one physics step.
 * OnEnable takes the starting yaw from the transform before registering with PhysicsWorld, and
 * Walk continues from the yaw it kept.
 */
#include "platform/physics/WalkingCharacter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace ws {

void WalkingCharacter::OnEnable() {
  yaw_ = transform().eulerAngles().y;
  PhysicsWorld::Of(engine()).Add(*this);
}

void WalkingCharacter::OnDisable() {
  if (auto* world = engine().FindSubsystem<PhysicsWorld>()) world->Remove(*this);
  walkVelocity_ = Vec3(0.0f);
}

bool WalkingCharacter::isGrounded() const { return rec_ && PhysicsWorld::Of(engine()).Grounded(*this); }

Vec3 WalkingCharacter::Walk(float dt) {
  Vec3 dir(walkDirection.x, 0.0f, walkDirection.z);
  // A NaN let through would enter yaw_ and stay there for later steps.
  if (!std::isfinite(dir.x) || !std::isfinite(dir.z)) dir = Vec3(0.0f);
  // Never faster than straight ahead at full deflection.
  if (glm::length(dir) > 1.0f) dir = glm::normalize(dir);
  walkVelocity_ = dir * walkSpeed;

  // A tiny deflection still moves the character but leaves its facing alone, since its direction
  // means little.
  if (glm::length(dir) > 0.05f) {
    const float targetYaw = glm::degrees(std::atan2(dir.x, dir.z));
    const float delta = DeltaAngle(yaw_, targetYaw);
    const float maxTurn = turnSpeed * dt;
    yaw_ = NormalizeAngle(yaw_ + std::clamp(delta, -maxTurn, maxTurn));
  }
  return walkVelocity_;
}

}  // namespace ws
