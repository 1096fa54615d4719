/*
 * Moves rig parts every frame: following a target, pulsing, swinging limbs, levelling a hung part
 * and copying wheel poses from the physics. The components share no state, and an unset reference
 * makes them skip the work that needs it.
 */
#include "scenes/gameplay/RigParts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WalkingCharacter.h"
#include "platform/render/Animator.h"
#include "platform/render/RenderSettings.h"

namespace ws {

void PositionFollower::Follow() {
  if (Transform* t = target.get()) transform().SetPosition(t->position() + offset);
}

void Pulse::Start() {
  // Update always works from this rest pose, never from the last frame's result, so the pulse
  // cannot drift.
  restScale_ = transform().localScale();
  restPosition_ = transform().localPosition();
}

void Pulse::Update() {
  if (period <= 0.0f) return;
  const float s = std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(time().time) / period);
  transform().SetLocalScale(restScale_ * (Vec3(1.0f) + scaleAmplitude * s));
  if (bobHeight != 0.0f) transform().SetLocalPosition(restPosition_ + Vec3(0.0f, bobHeight * s, 0.0f));
}

void WalkCycle::Update() {
  const WalkingCharacter* w = walker.get();
  if (!w) return;
  const float speed = glm::length(w->walkVelocity());
  // A walk speed of zero gives no swing instead of a division by zero.
  const float share = w->walkSpeed > 0.0f ? std::clamp(speed / w->walkSpeed, 0.0f, 1.0f) : 0.0f;
  // The phase advances with distance, not time: at 0.9 strides per metre, one metre is 0.9 of a
  // cycle. Standing still freezes it, while the zero share brings the limbs back to rest.
  phase_ += 2.0f * std::numbers::pi_v<float> * stridesPerMetre * speed * time().deltaTime;
  const float a = swingDegrees * share * std::sin(phase_);
  if (Transform* t = leftLeg.get()) t->SetLocalEulerAngles(Vec3(a, 0.0f, 0.0f));
  if (Transform* t = rightLeg.get()) t->SetLocalEulerAngles(Vec3(-a, 0.0f, 0.0f));
  const bool holding = animator && animator->GetBool("hold");
  if (Transform* t = leftArm.get()) t->SetLocalEulerAngles(holding ? holdArmEuler : Vec3(-a, 0.0f, 0.0f));
  if (Transform* t = rightArm.get()) t->SetLocalEulerAngles(holding ? holdArmEuler : Vec3(a, 0.0f, 0.0f));
}

void StayUpright::Level() {
  const Transform* parent = transform().parent();
  // The parent pitches about its own x axis, which therefore stays level and gives the heading.
  const Vec3 r = parent ? parent->right() : Vec3(1.0f, 0.0f, 0.0f);
  // At a yaw of 90 degrees the right vector is (0, 0, -1), and atan2(1, 0) gives 90 back. A nearly
  // vertical right vector has no heading, so yaw falls back to 0.
  const float yaw = (r.x * r.x + r.z * r.z) > 1e-8f ? glm::degrees(std::atan2(-r.z, r.x)) : 0.0f;
  transform().SetRotation(QuatFromEuler(Vec3(0.0f, yaw, 0.0f)));
}

void WheelVisuals::Update() {
  const VehicleController* v = vehicle.get();
  // The wheel models only show; nothing steers by them, so a run that draws no
  // picture leaves them where they are until it draws one.
  if (!v || !RenderSettings::Of(engine()).drawing) return;
  // The smaller count keeps the index valid for both the physics wheels and the models.
  const int n = std::min(v->wheelCount(), static_cast<int>(wheels.size()));
  for (int i = 0; i < n; ++i)
    if (Transform* t = wheels[static_cast<size_t>(i)].get()) {
      Vec3 p;
      Quat q;
      v->wheelPose(i, p, q);
      t->SetPositionAndRotation(p, q);
    }
}

}  // namespace ws
