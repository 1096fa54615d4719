/*
 * Measures each frame how much of the vehicle's hull base lies over the place, and turns that
 * share into a tint and a one-way arming of the trigger. Start switches the trigger off, Update
 * arms it at snapShare, and a highlight found off after that ends the work.
 */
#include "game/common/ParkingGuide.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

namespace ws {

float ParkingGuide::Share() const {
  const GameObject* v = vehicle.get();
  const BoxCollider* hull = v ? v->GetComponent<BoxCollider>() : nullptr;
  if (!hull) return 0.0f;
  // The place is a unit box scaled to its area: inside is |x|, |z| <= 0.5 in its frame.
  const Transform& place = transform();
  const Transform& body = v->transform();
  const int n = std::max(samplesPerSide, 2);
  int inside = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      // With 5 samples a side, u and w run -0.5, -0.25, 0, 0.25, 0.5; 19 of the 25 points inside
      // give 0.76, enough for a snapShare of 0.75.
      const float u = static_cast<float>(i) / static_cast<float>(n - 1) - 0.5f;
      const float w = static_cast<float>(j) / static_cast<float>(n - 1) - 0.5f;
      const Vec3 local = hull->center + Vec3(u * hull->size.x, -0.5f * hull->size.y, w * hull->size.z);
      const Vec3 p = place.InverseTransformPoint(body.TransformPoint(local));
      if (std::abs(p.x) <= 0.5f && std::abs(p.z) <= 0.5f) ++inside;
    }
  return static_cast<float>(inside) / static_cast<float>(n * n);
}

void ParkingGuide::Start() {
  if (BoxCollider* t = trigger.get()) t->SetEnabled(false);
}

void ParkingGuide::Update() {
  if (done_) return;
  MeshRenderer* highlight = gameObject().GetComponent<MeshRenderer>();
  // Only counts once armed: a highlight that is off earlier must not end the guide.
  if (armed_ && (!highlight || !highlight->enabled())) {
    done_ = true;  // parked: the place is the Parking's again
    return;
  }
  const float share = Share();
  if (highlight) highlight->material.color = glm::mix(farColor, nearColor, std::clamp(share / snapShare, 0.0f, 1.0f));
  if (!armed_ && share >= snapShare) {
    armed_ = true;
    if (BoxCollider* t = trigger.get()) t->SetEnabled(true);
  }
}

}  // namespace ws
