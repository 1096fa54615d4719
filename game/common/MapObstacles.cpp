/*
 * Marks colliders on a navigation grid as seen from above, and measures machines for planning
 * across it. LayFixed and LayMachines walk the engine's colliders and share Lay, which drops
 * shapes outside the height band and turns the rest into boxes, discs or thick segments. Nothing
 * here clears the grid, so a caller that lays again adds to what it holds. MachinePoses makes the
 * machine walk without laying, while HalfWidthOf and FrontOf read a single object's size.
 */
#include "game/common/MapObstacles.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavGrid.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WalkingCharacter.h"

namespace ws::obstacles {
namespace {

// The root counts as under itself, and a null root matches nothing, so passing no exception keeps
// every machine.
bool Under(const Transform& t, const GameObject* root) {
  if (!root) return false;
  for (const Transform* p = &t; p; p = p->parent())
    if (p == &root->transform()) return true;
  return false;
}

// The collider's shape laid on the grid when it reaches into the band.
void Lay(const Collider& c, NavGrid& grid, const ObstacleBand& band, NavLayer layer) {
  const ColliderGeometry g = c.geometry();
  if (g.kind == ColliderGeometry::Kind::Plane) return;
  const Transform& t = c.transform();
  // A shape that only touches the band's edge is left out. With groundY 10, floor 0.2 and ceiling
  // 3 the band runs from 10.2 to 13, and a box whose top is at 10.2 is skipped.
  const float lo = band.groundY + band.floor, hi = band.groundY + band.ceiling;
  if (g.kind == ColliderGeometry::Kind::Box) {
    const Vec3 half = 0.5f * g.size;
    Vec3 minP(1e9f), maxP(-1e9f);
    for (int i = 0; i < 8; ++i) {
      const Vec3 s((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
      const Vec3 p = t.TransformPoint(g.center + s * half);
      minP = glm::min(minP, p);
      maxP = glm::max(maxP, p);
    }
    if (maxP.y <= lo || minP.y >= hi) return;
    const Vec3 centre = t.TransformPoint(g.center);
    // Up to about 11 degrees of tilt counts as upright, and so does upside down, because of the
    // abs.
    if (std::abs(t.up().y) > 0.98f) {
      // Upright: its own rectangle, turned with it.
      const Vec3 ax = t.TransformPoint(g.center + Vec3(half.x, 0.0f, 0.0f)) - centre;
      const Vec3 az = t.TransformPoint(g.center + Vec3(0.0f, 0.0f, half.z)) - centre;
      const Vec2 hx(ax.x, ax.z), hz(az.x, az.z);
      // The minus sign makes this a turn about the y axis: a local x axis pointing to world -z
      // gives 90 degrees.
      const float yaw = glm::degrees(std::atan2(-hx.y, hx.x));
      grid.AddBox({centre.x, centre.z}, {glm::length(hx), glm::length(hz)}, yaw, layer);
    } else {
      // A tilted box is laid as the world rectangle round its eight corners, which can cover more
      // ground than the box does.
      grid.AddBox({0.5f * (minP.x + maxP.x), 0.5f * (minP.z + maxP.z)},
                  {0.5f * (maxP.x - minP.x), 0.5f * (maxP.z - minP.z)}, 0.0f, layer);
    }
    return;
  }
  const Vec3 scale = glm::abs(t.lossyScale());
  const Vec3 centre = t.TransformPoint(g.center);
  if (g.kind == ColliderGeometry::Kind::Sphere) {
    // The largest scale is used, so an unevenly scaled sphere is laid no smaller than it could be.
    const float r = g.radius * std::max({scale.x, scale.y, scale.z});
    if (centre.y + r <= lo || centre.y - r >= hi) return;
    grid.AddDisc({centre.x, centre.z}, r, layer);
    return;
  }
  // A capsule: its axis as a thick segment.
  const float r = g.radius * std::max({scale.x, scale.y, scale.z});
  Vec3 axis(0.0f);
  // Half the length between the cap centres: height 2 and radius 0.5 give 0.5. A capsule no taller
  // than its own diameter gives 0, and both ends fall on one point.
  axis[g.axis] = std::max(0.0f, 0.5f * g.height - g.radius);
  const Vec3 a = t.TransformPoint(g.center + axis), b = t.TransformPoint(g.center - axis);
  if (std::max(a.y, b.y) + r <= lo || std::min(a.y, b.y) - r >= hi) return;
  grid.AddSegment({a.x, a.z}, {b.x, b.z}, r, layer);
}

// The controller must sit on the same object as the body. A collider on a body without one gets
// null, and neither LayFixed nor LayMachines lays it.
const VehicleController* MachineOf(const Collider& c) {
  const Rigidbody* body = c.attachedRigidbody();
  return body ? body->gameObject().GetComponent<VehicleController>() : nullptr;
}

// Packs x, z and yaw in degrees into a Vec3, so the result is not a point. Facing +z is 0 and
// facing +x is 90.
Vec3 PoseOf(const GameObject& root) {
  const Transform& t = root.transform();
  const Vec3 p = t.position(), f = t.forward();
  return {p.x, p.z, glm::degrees(std::atan2(f.x, f.z))};
}

}  // namespace

void LayFixed(const Engine& engine, NavGrid& grid, const ObstacleBand& band) {
  for (Component* component : engine.ComponentsOfType<Collider>()) {
    const auto* c = static_cast<const Collider*>(component);
    if (c->isTrigger || !c->isActiveAndEnabled() || c->attachedRigidbody()) continue;
    Lay(*c, grid, band, NavLayer::Fixed);
  }
}

void LayMachines(const Engine& engine, NavGrid& grid, const ObstacleBand& band, const GameObject* except,
                 std::vector<Vec3>& poses) {
  poses.clear();
  const VehicleController* last = nullptr;
  for (Component* component : engine.ComponentsOfType<Collider>()) {
    const auto* c = static_cast<const Collider*>(component);
    if (c->isTrigger || !c->isActiveAndEnabled()) continue;
    const VehicleController* machine = MachineOf(*c);
    if (!machine || Under(machine->transform(), except) || Under(c->transform(), except)) continue;
    Lay(*c, grid, band, NavLayer::Moving);
    // Only neighbours in the walk are merged: colliders of A, A, B give two poses, but A, B, A
    // give three. A pose is added even when Lay found the shape outside the band.
    if (machine != last) poses.push_back(PoseOf(machine->gameObject()));
    last = machine;
  }
}

// The filters and the merging must stay the same as in LayMachines, or the two lists would differ
// for an unchanged scene.
void MachinePoses(const Engine& engine, const GameObject* except, std::vector<Vec3>& poses) {
  poses.clear();
  const VehicleController* last = nullptr;
  for (Component* component : engine.ComponentsOfType<Collider>()) {
    const auto* c = static_cast<const Collider*>(component);
    if (c->isTrigger || !c->isActiveAndEnabled()) continue;
    const VehicleController* machine = MachineOf(*c);
    if (!machine || Under(machine->transform(), except) || Under(c->transform(), except)) continue;
    if (machine != last) poses.push_back(PoseOf(machine->gameObject()));
    last = machine;
  }
}

namespace {

// Calls `corner` with each corner of the solid boxes on the root's own body,
// in the root's frame: the machine's footprint as its colliders give it.
template <class F>
bool ForEachBodyCorner(const GameObject& root, F&& corner) {
  const Rigidbody* body = root.GetComponent<Rigidbody>();
  if (!body) return false;
  const Transform& frame = root.transform();
  for (const BoxCollider* box : root.GetComponentsInChildren<BoxCollider>()) {
    // Child parts with a body of their own are not part of this footprint.
    if (box->isTrigger || box->attachedRigidbody() != body) continue;
    const ColliderGeometry g = box->geometry();
    for (int i = 0; i < 8; ++i) {
      const Vec3 s((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
      corner(frame.InverseTransformPoint(box->transform().TransformPoint(g.center + 0.5f * s * g.size)));
    }
  }
  // True means only that there is a body; it may have had no matching box, so callers also check
  // for a zero result.
  return true;
}

}  // namespace

// The wider side counts: corners from -1.1 to 1.3 give 1.3, measured from the root's origin and
// not from the middle of the body.
float HalfWidthOf(const GameObject& root, float fallback) {
  if (const auto* walker = root.GetComponent<WalkingCharacter>()) return walker->radius;
  float half = 0.0f;
  if (!ForEachBodyCorner(root, [&](Vec3 local) { half = std::max(half, std::abs(local.x)); })) return fallback;
  return half > 0.0f ? half : fallback;
}

// Only corners ahead of the origin count; if none is, the fallback is returned.
float FrontOf(const GameObject& root, float fallback) {
  float front = 0.0f;
  if (!ForEachBodyCorner(root, [&](Vec3 local) { front = std::max(front, local.z); })) return fallback;
  return front > 0.0f ? front : fallback;
}

}  // namespace ws::obstacles
