#include "platform/physics/WalkingCharacter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/CloneMap.h"
#include "platform/core/Engine.h"
#include "platform/input/TouchControls.h"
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

void WalkingCharacter::RemapReferences(const CloneMap& map) { map.Remap(viewReference); }

bool WalkingCharacter::isGrounded() const { return rec_ && PhysicsWorld::Of(engine()).Grounded(*this); }

Vec3 WalkingCharacter::Walk(float dt) {
  auto& input = TouchControls::Of(engine());
  Vec2 stick(std::clamp(input.GetAxis(WalkAxis::kX), -1.0f, 1.0f),
             std::clamp(input.GetAxis(WalkAxis::kY), -1.0f, 1.0f));
  // A diagonal is no faster than straight ahead.
  if (glm::length(stick) > 1.0f) stick = glm::normalize(stick);

  float viewYaw = 0.0f;
  if (Transform* view = viewReference.get()) {
    const Vec3 f = view->forward();
    if (f.x * f.x + f.z * f.z > 1e-8f) viewYaw = glm::degrees(std::atan2(f.x, f.z));
  }
  const Quat frame = glm::angleAxis(glm::radians(viewYaw), Vec3(0, 1, 0));
  const Vec3 dir = frame * Vec3(stick.x, 0.0f, stick.y);
  walkVelocity_ = dir * walkSpeed;

  if (glm::length(stick) > 0.05f) {
    const float targetYaw = glm::degrees(std::atan2(dir.x, dir.z));
    const float delta = DeltaAngle(yaw_, targetYaw);
    const float maxTurn = turnSpeed * dt;
    yaw_ = NormalizeAngle(yaw_ + std::clamp(delta, -maxTurn, maxTurn));
  }
  return walkVelocity_;
}

}  // namespace ws
