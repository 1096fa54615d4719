/*
 * One count per frame drives the tint, the arming and the advice: Measure samples a grid over the
 * underside of the vehicle's box, and Update turns the result into a share. Start switches the
 * trigger off, Update switches it on once the share reaches snapShare, and that step is never
 * undone. From then on the highlight being off ends the work for good. Advise is asked only while
 * unarmed.
 */
#include "game/common/ParkingGuide.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

namespace ws {

namespace {

// Flattened to the ground (x, z) and made unit length; a transform pointing straight up or down
// has no heading there, so +z stands in and nothing is divided by zero.
Vec2 Heading(const Transform& t) {
  const Vec3 f = t.forward();
  const Vec2 h(f.x, f.z);
  const float n = glm::length(h);
  return n > 1e-6f ? h / n : Vec2(0.0f, 1.0f);
}

}  // namespace

const char* ParkingGuide::Text(Advice a) {
  switch (a) {
    case Advice::LineUp:
      return kLineUp;
    case Advice::DriveOn:
      return kDriveOn;
    case Advice::BackUp:
      return kBackUp;
    case Advice::None:
      break;
  }
  return "";
}

ParkingGuide::Footprint ParkingGuide::Measure() const {
  Footprint f;
  const GameObject* v = vehicle.get();
  const BoxCollider* hull = v ? v->GetComponent<BoxCollider>() : nullptr;
  if (!hull) return f;
  // The place is a unit box scaled to its area: inside is |x|, |z| <= 0.5 in its frame.
  const Transform& place = transform();
  const Transform& body = v->transform();
  // At least two a side, since n - 1 divides below; 5 gives offsets -0.5, -0.25, 0, 0.25 and 0.5,
  // so 25 points with the box's edges included.
  const int n = std::max(samplesPerSide, 2);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const float u = static_cast<float>(i) / static_cast<float>(n - 1) - 0.5f;
      const float w = static_cast<float>(j) / static_cast<float>(n - 1) - 0.5f;
      const Vec3 local = hull->center + Vec3(u * hull->size.x, -0.5f * hull->size.y, w * hull->size.z);
      const Vec3 p = place.InverseTransformPoint(body.TransformPoint(local));
      // A point off a corner counts in both outAcross and outAlong, so the three counts can add up
      // to more than the samples.
      const bool across = std::abs(p.x) > 0.5f, along = std::abs(p.z) > 0.5f;
      if (!across && !along) ++f.inside;
      if (across) ++f.outAcross;
      if (along) ++f.outAlong;
    }
  f.samples = n * n;
  return f;
}

float ParkingGuide::Share() const {
  const Footprint f = Measure();
  return f.samples ? static_cast<float>(f.inside) / static_cast<float>(f.samples) : 0.0f;
}

// Parking counts on the footprint alone, either way round; the advice names
// what keeps it off: the heading, else the end that sticks out.
ParkingGuide::Advice ParkingGuide::Advise(const Footprint& f) const {
  const GameObject* v = vehicle.get();
  // With 25 samples and onShare 0.3 the bar is 7.5, so advice starts at 8 points inside.
  if (!v || f.samples == 0 || static_cast<float>(f.inside) < onShare * static_cast<float>(f.samples))
    return Advice::None;
  const Transform& place = transform();
  const Transform& body = v->transform();
  const Vec2 a = Heading(place), b = Heading(body);
  // The absolute value makes nose-in and tail-in equal: 170 degrees apart reads as 10. The clamp
  // keeps a dot product rounded past 1 from turning acos into NaN.
  const float off = glm::degrees(std::acos(std::clamp(std::abs(glm::dot(a, b)), 0.0f, 1.0f)));
  if (off > lineUpDegrees || f.outAcross >= f.outAlong) return Advice::LineUp;
  const Vec3 d = place.position() - body.position();
  // The place's centre lying ahead along the vehicle's own heading means driving on, whichever way
  // round it stands.
  return glm::dot(Vec2(d.x, d.z), b) >= 0.0f ? Advice::DriveOn : Advice::BackUp;
}

void ParkingGuide::Start() {
  if (BoxCollider* t = trigger.get()) t->SetEnabled(false);
}

void ParkingGuide::Update() {
  if (done_) return;
  MeshRenderer* highlight = gameObject().GetComponent<MeshRenderer>();
  if (armed_ && (!highlight || !highlight->enabled())) {
    done_ = true;  // parked: the place is the Parking's again
    advice_ = Advice::None;
    if (GameObject* m = marks.get()) m->SetActive(false);
    return;
  }
  const Footprint f = Measure();
  const float share = f.samples ? static_cast<float>(f.inside) / static_cast<float>(f.samples) : 0.0f;
  // Full nearColor comes at snapShare, not at a share of 1: with 0.75, a share of 0.375 is
  // halfway.
  if (highlight) highlight->material.color = glm::mix(farColor, nearColor, std::clamp(share / snapShare, 0.0f, 1.0f));
  if (!armed_ && share >= snapShare) {
    armed_ = true;
    if (BoxCollider* t = trigger.get()) t->SetEnabled(true);
  }
  advice_ = armed_ ? Advice::None : Advise(f);
}

}  // namespace ws
