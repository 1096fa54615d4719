/*
 * Finds the surface below the driven machine's tool or load each frame and moves a ring and a line
 * there. Update takes the lowest hanging point, casts one ray down past the machine's own
 * colliders, then asks OnPlace about the active targets of the current step. A missing step,
 * driven machine, tool or hit ends in Hide, which also clears both flags, so shown and over never
 * outlast a valid spot.
 */
#include "game/common/DropMark.h"

#include <algorithm>

#include "game/common/CameraDirector.h"
#include "game/flow/MissionObjective.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

namespace ws {

namespace {

// Height is ignored: only x and z are compared, edges included. With x from 2 to 4 and a slack of
// 0.5, an x from 1.5 to 4.5 passes.
bool Inside(const DrawnBox& box, Vec3 spot, float slack) {
  return spot.x >= box.lo.x - slack && spot.x <= box.hi.x + slack && spot.z >= box.lo.z - slack &&
         spot.z <= box.hi.z + slack;
}

}  // namespace

bool DropMark::OnPlace(const GameObject& place, Vec3 spot, float slack, std::vector<Collider*>& colliders) {
  colliders.clear();
  place.GetComponentsInChildren(colliders);
  bool anyBox = false;
  for (const Collider* c : colliders) {
    if (!c->enabled()) continue;
    if (const auto box = ColliderBox(*c)) {
      anyBox = true;
      if (Inside(*box, spot, slack)) return true;
    }
  }
  // Colliders outrank the drawn shape: once an enabled collider has given a box, a miss is final
  // even if the mesh reaches further.
  if (anyBox) return false;
  const auto drawn = DrawnBounds(place);
  return drawn && Inside(*drawn, spot, slack);
}

void DropMark::Hide() {
  shown_ = over_ = false;
  for (const Ref<GameObject>& g : {mark, line})
    if (GameObject* o = g.get(); o && o->activeSelf()) o->SetActive(false);
}

void DropMark::Update() {
  // Only ever seen: a run that draws no picture spares the ray.
  if (!RenderSettings::Of(engine()).drawing) return Hide();
  const MissionObjective* o = objective.get();
  const ObjectiveStep* step = o ? o->current() : nullptr;
  const int driven = step ? DrivenMachine(engine(), machines) : -1;
  if (driven < 0 || !mark || !line) return Hide();
  const HintMachine& m = machines[static_cast<size_t>(driven)];
  if (!m.tool || !WorksArm(*step, m)) return Hide();

  // From under the lowest thing hanging: the load's underside, else the tool's point.
  Vec3 from = m.tool->position() - Vec3(0.0f, m.toolDrop, 0.0f);
  float slack = m.toolRadius;
  if (const GameObject* load = LoadOn(m))
    if (const auto box = DrawnBounds(*load, renderers_)) {
      from = Vec3(0.5f * (box->lo.x + box->hi.x), box->lo.y, 0.5f * (box->lo.z + box->hi.z));
      // The slack grows to half the load's shorter side, so a 3 by 1.2 load gives 0.6 unless
      // toolRadius is larger.
      slack = std::max(slack, 0.5f * std::min(box->hi.x - box->lo.x, box->hi.z - box->lo.z));
    }
  const Transform& machine = m.vehicle->transform();
  const auto own = [&machine](const Collider& c) { return c.transform().IsChildOf(machine); };
  // A little above the point, so a tool resting on the ground still finds it.
  const Vec3 start = from + Vec3(0.0f, 0.2f, 0.0f);
  const auto hit = PhysicsWorld::Of(engine()).Raycast(start, Vec3(0.0f, -1.0f, 0.0f), lookDown, false, own);
  if (!hit) return Hide();

  spot_ = hit->point;
  over_ = false;
  for (const Ref<GameObject>& t : step->targets)
    if (const GameObject* g = t.get(); g && g->activeInHierarchy() && OnPlace(*g, spot_, slack, colliders_)) {
      over_ = true;
      break;
    }
  shown_ = true;

  GameObject& ring = *mark;
  if (!ring.activeSelf()) ring.SetActive(true);
  ring.transform().SetPosition(spot_ + Vec3(0.0f, lift, 0.0f));
  ring.transform().SetLocalScale(Vec3(markDiameter, 0.5f * markThickness, markDiameter));
  if (auto* r = ring.GetComponent<MeshRenderer>()) {
    r->material.color = over_ ? overColor : plainColor;
    r->material.emission = over_ ? overGlow : plainGlow;
  }
  GameObject& l = *line;
  // The ray starts above the point, so the surface may be higher than it; the clamp keeps the
  // length from going negative. From 5 down to ground at 1 with a lift of 0.03, the length is 3.97
  // and the centre 3.015, so the box spans 1.03 to 5.
  const float length = std::max(0.0f, from.y - spot_.y - lift);
  if (length < 0.05f) {
    if (l.activeSelf()) l.SetActive(false);
    return;
  }
  if (!l.activeSelf()) l.SetActive(true);
  l.transform().SetPosition(Vec3(spot_.x, spot_.y + lift + 0.5f * length, spot_.z));
  l.transform().SetLocalScale(Vec3(lineWidth, length, lineWidth));
  if (auto* r = l.GetComponent<MeshRenderer>()) r->material.color = over_ ? overColor : plainColor;
}

}  // namespace ws
