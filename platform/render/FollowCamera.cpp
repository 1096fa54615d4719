#include "platform/render/FollowCamera.h"

#include <cmath>

#include "platform/core/CloneMap.h"
#include "platform/core/Time.h"

namespace ws {

namespace {

Quat YawFrame(const Transform& t) {
  const Vec3 f = t.forward();
  const float yaw = (f.x * f.x + f.z * f.z) > 1e-8f ? std::atan2(f.x, f.z) : 0.0f;
  return glm::angleAxis(yaw, Vec3(0, 1, 0));
}

// Share of the remaining distance covered in dt: the same total after any
// split of the same time into frames.
float Blend(float sharpness, float dt) { return sharpness <= 0.0f ? 1.0f : 1.0f - std::exp(-sharpness * dt); }

}  // namespace

Vec3 FollowCamera::DesiredPosition(const Transform& t, Vec3 off) { return t.position() + YawFrame(t) * off; }

Quat FollowCamera::LookRotation(Vec3 forward) {
  if (glm::length(forward) < 1e-6f) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
  const Vec3 f = glm::normalize(forward);
  Vec3 up(0, 1, 0);
  if (std::abs(glm::dot(f, up)) > 0.999f) up = Vec3(0, 0, 1);
  const Vec3 r = glm::normalize(glm::cross(up, f));
  const Vec3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

void FollowCamera::RemapReferences(const CloneMap& map) { map.Remap(target); }

void FollowCamera::Snap() {
  Transform* t = target.get();
  if (!t) return;
  const Vec3 pos = DesiredPosition(*t, offset);
  const Vec3 look = t->position() + YawFrame(*t) * lookOffset;
  transform().SetPositionAndRotation(pos, LookRotation(look - pos));
  snapPending_ = false;
}

void FollowCamera::Update() {
  if (snapPending_) {
    Snap();
    return;
  }
  Follow(time().deltaTime);
}

void FollowCamera::Follow(float dt) {
  Transform* t = target.get();
  if (!t || dt <= 0.0f) return;
  const Vec3 want = DesiredPosition(*t, offset);
  const Vec3 pos = glm::mix(transform().position(), want, Blend(positionSharpness, dt));
  const Vec3 look = t->position() + YawFrame(*t) * lookOffset;
  const Quat turn = glm::slerp(transform().rotation(), LookRotation(look - pos), Blend(rotationSharpness, dt));
  transform().SetPositionAndRotation(pos, glm::normalize(turn));
}

}  // namespace ws
