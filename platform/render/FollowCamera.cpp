/*
 * Places the camera from a target's position and yaw, mixed with an optional set view. An Update
 * either snaps, while a snap is pending, or eases: the view weight moves first, Wanted mixes both
 * poses by it, then position and rotation close part of the gap.
 */
#include "platform/render/FollowCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/CloneMap.h"
#include "platform/core/Time.h"

namespace ws {

namespace {

Quat YawFrame(const Transform& t) {
  const Vec3 f = t.forward();
  // A target facing straight up or down has no heading, so yaw falls back to 0; forward (1, 0, 0)
  // gives 90 degrees.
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
  // A near-vertical gaze is almost parallel to up, and their cross product would be too short to
  // normalize reliably.
  if (std::abs(glm::dot(f, up)) > 0.999f) up = Vec3(0, 0, 1);
  const Vec3 r = glm::normalize(glm::cross(up, f));
  const Vec3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

void FollowCamera::RemapReferences(const CloneMap& map) { map.Remap(target); }

void FollowCamera::SetView(std::optional<View> view) {
  viewWanted_ = view.has_value();
  // The last view stays the blend's far end while going back to following.
  if (view) view_ = *view;
}

void FollowCamera::Wanted(const Transform& t, Vec3& position, Vec3& look) const {
  position = DesiredPosition(t, offset);
  look = t.position() + YawFrame(t) * lookOffset;
  if (viewWeight_ <= 0.0f) return;
  const float w = viewWeight_ * viewWeight_ * (3.0f - 2.0f * viewWeight_);  // eases in and out
  position = glm::mix(position, view_.position, w);
  look = glm::mix(look, view_.lookAt, w);
}

void FollowCamera::Snap() {
  Transform* t = target.get();
  // Without a target the pending flag stays set, so the jump waits for the first Update that finds
  // one.
  if (!t) return;
  viewWeight_ = viewWanted_ ? 1.0f : 0.0f;
  Vec3 pos, look;
  Wanted(*t, pos, look);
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
  const float step = viewBlendSeconds > 0.0f ? dt / viewBlendSeconds : 1.0f;
  // Steps from the current weight, so a view dropped halfway returns without a jump; at 0.9 s, a
  // 0.09 s frame moves it by 0.1.
  viewWeight_ = viewWanted_ ? std::min(1.0f, viewWeight_ + step) : std::max(0.0f, viewWeight_ - step);
  Vec3 want, look;
  Wanted(*t, want, look);
  const Vec3 pos = glm::mix(transform().position(), want, Blend(positionSharpness, dt));
  // Any view weight makes the gaze start from the eased position, even with steadyGaze set.
  const Quat gaze = LookRotation(look - (steadyGaze && viewWeight_ <= 0.0f ? want : pos));
  const Quat turn = glm::slerp(transform().rotation(), gaze, Blend(rotationSharpness, dt));
  transform().SetPositionAndRotation(pos, glm::normalize(turn));
}

}  // namespace ws
