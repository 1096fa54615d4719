#include "game/pipework/MagnetGroundStop.h"

#include <algorithm>
#include <array>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"

namespace ws {

namespace {

// Half extents of each unit mesh in its own space (the cylinder is two high).
Vec3 HalfExtent(PrimitiveMesh mesh) { return mesh == PrimitiveMesh::Cylinder ? Vec3(0.5f, 1.0f, 0.5f) : Vec3(0.5f); }

constexpr int kRefineSteps = 12;     // of the cut-back move: 1/4096 of an increment
constexpr float kCastAbove = 0.05f;  // the probe starts just over the shape's top

}  // namespace

float MagnetGroundStop::Depth() const {
  const Transform* hanger = hanging.get();
  if (!hanger) return 0.0f;
  const PhysicsWorld& world = PhysicsWorld::Of(engine());
  // The load's own collider and the magnet's are no floor.
  const auto own = [hanger](const Collider& c) { return c.transform().IsChildOf(*hanger); };
  float depth = 0.0f;
  shapes_.clear();
  Collect(*hanger);
  for (const MeshRenderer* r : shapes_) {
    if (r->mesh == PrimitiveMesh::Plane) continue;
    const Transform& t = r->transform();
    const Vec3 h = HalfExtent(r->mesh);
    Vec3 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 8; ++i) {
      const Vec3 corner((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
      const Vec3 p = t.TransformPoint(corner);
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    // Straight down through the shape's middle: only a solid below its top counts,
    // so one it merely hangs beside or under is no floor.
    const Vec3 from(0.5f * (lo.x + hi.x), hi.y + kCastAbove, 0.5f * (lo.z + hi.z));
    if (auto hit = world.Raycast(from, Vec3(0.0f, -1.0f, 0.0f), hi.y + kCastAbove - lo.y, false, own))
      depth = std::max(depth, hit->point.y - lo.y);
  }
  return depth;
}

void MagnetGroundStop::Collect(const Transform& t) const {
  if (!t.gameObject().activeInHierarchy()) return;
  // One shape per object, as the rigs and the loads are built.
  if (const auto* r = t.gameObject().GetComponent<MeshRenderer>(); r && r->enabled()) shapes_.push_back(r);
  for (int i = 0; i < t.childCount(); ++i) Collect(*t.GetChild(i));
}

void MagnetGroundStop::Remember() {
  last_.clear();
  for (const Ref<Transform>& j : joints) last_.push_back(j ? j->localEulerAngles() : Vec3(0.0f));
}

void MagnetGroundStop::FixedUpdate() {
  if (last_.size() != joints.size()) {
    Remember();
    return;
  }
  std::vector<Vec3>& delta = delta_;
  delta.assign(joints.size(), Vec3(0.0f));
  bool moved = false;
  for (size_t i = 0; i < joints.size(); ++i) {
    if (const Transform* j = joints[i].get()) {
      const Vec3 now = j->localEulerAngles();
      // Euler readings come back folded to [0, 360): the shortest way between them.
      delta[i] = Vec3(DeltaAngle(last_[i].x, now.x), DeltaAngle(last_[i].y, now.y), DeltaAngle(last_[i].z, now.z));
      moved = moved || delta[i] != Vec3(0.0f);
    }
  }
  if (!moved) return;
  if (Depth() > skin) {
    // Joint by joint, so a swing along the ground goes on while the boom held
    // down with it is stopped.
    const std::vector<Vec3>& from = last_;
    std::vector<float>& share = share_;
    share.assign(joints.size(), 0.0f);
    const auto pose = [&] {
      for (size_t i = 0; i < joints.size(); ++i)
        if (Transform* j = joints[i].get()) j->SetLocalEulerAngles(from[i] + share[i] * delta[i]);
    };
    pose();
    // A shape already in a solid (the machine drove onto a rise) may stay as deep, not go deeper.
    const float allowed = std::max(skin, Depth());
    for (size_t i = 0; i < joints.size(); ++i) {
      if (delta[i] == Vec3(0.0f)) continue;
      share[i] = 1.0f;
      pose();
      if (Depth() <= allowed) continue;
      float ok = 0.0f, bad = 1.0f;
      for (int k = 0; k < kRefineSteps; ++k) {
        share[i] = 0.5f * (ok + bad);
        pose();
        (Depth() <= allowed ? ok : bad) = share[i];
      }
      share[i] = ok;
      pose();
    }
  }
  Remember();
}

}  // namespace ws
