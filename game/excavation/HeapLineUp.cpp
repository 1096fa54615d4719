/*
 * Each frame this tests, in the ground plane, whether the heap lies in a band around the roller's
 * heading, and colours the ring from the answer; a rolled heap hides its ring and skips the test.
 */
#include "game/excavation/HeapLineUp.h"

#include <cmath>

#include "game/excavation/GravelToRoller.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"

namespace ws {

bool HeapLineUp::OnPath(Vec3 at, Vec3 forward, Vec3 heap, float reach, float along) {
  Vec2 f(forward.x, forward.z);
  const float len = std::sqrt(f.x * f.x + f.y * f.y);
  // A roller pointing straight up or down has no ground heading to normalise.
  if (len < 1e-4f) return false;
  f = f / len;
  const Vec2 d(heap.x - at.x, heap.z - at.z);
  const float ahead = d.x * f.x + d.y * f.y;
  // Signed distance off the line: from (0, 0) facing +z, a heap at x 1, z 20 gives ahead 20, side
  // 1.
  const float side = d.x * f.y - d.y * f.x;
  return std::abs(side) <= reach && std::abs(ahead) <= along;
}

void HeapLineUp::Update() {
  GameObject* disc = ring.get();
  if (!disc) return;
  const GravelToRoller* heap = gameObject().GetComponent<GravelToRoller>();
  if (heap && heap->rolled()) {
    linedUp_ = false;
    if (disc->activeSelf()) disc->SetActive(false);
    return;
  }
  const GameObject* r = roller.get();
  linedUp_ =
      r && OnPath(r->transform().position(), r->transform().forward(), transform().position(), drumReach, lookAlong);
  auto* mesh = disc->GetComponent<MeshRenderer>();
  if (!mesh) return;
  if (!linedUp_) {
    mesh->material.color = offColor;
    mesh->material.emission = offGlow;
    return;
  }
  // Swings between 0 and 1, so the glow below scales from 0.6 to 1.4.
  const float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(time().time) * 6.2831853f * pulseHz);
  mesh->material.color = onColor;
  mesh->material.emission = onGlow * (0.6f + 0.8f * pulse);
}

}  // namespace ws
