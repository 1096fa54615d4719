/*
 * Limits the turning of an arm's joints so that its drawn shapes do not go further into another
 * machine. `FixedUpdate` compares the joints with the pose remembered from the step before, and if
 * they moved near another machine and touch it, replays the move joint by joint, with `Contacts`
 * as the test. `Contacts` casts lines through the drawn shapes and counts those that meet another
 * machine's collider. The remembered pose is what a move is cut back towards, so it is renewed at
 * the end of the step.
 */
#include "game/common/ArmStop.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/MeshRenderer.h"

namespace ws {

namespace {

constexpr int kRefineSteps = 10;  // of the cut-back move: 1/1024 of an increment

// Half sizes of the mesh in its own space, before scaling. Whatever is not a cylinder is probed as
// a unit cube.
Vec3 HalfExtent(PrimitiveMesh mesh) { return mesh == PrimitiveMesh::Cylinder ? Vec3(0.5f, 1.0f, 0.5f) : Vec3(0.5f); }

const Transform& RootOf(const Transform& t) {
  const Transform* at = &t;
  while (at->parent()) at = at->parent();
  return *at;
}

}  // namespace

// True only for a solid collider under a different root whose own object carries a
// `VehicleController`; ground and buildings without one are looked through.
bool ArmStop::OtherMachine(const Collider& c) const {
  if (c.isTrigger) return false;
  const Transform& root = RootOf(c.transform());
  return &root != &RootOf(transform()) && root.gameObject().GetComponent<VehicleController>() != nullptr;
}

int ArmStop::Contacts() const {
  const PhysicsWorld& world = PhysicsWorld::Of(engine());
  const auto lookThrough = [this](const Collider& c) { return !OtherMachine(c); };
  shapes_.clear();
  if (const Transform* p = parts.get()) Collect(*p);
  int contacts = 0;
  for (const MeshRenderer* r : shapes_) {
    if (r->mesh == PrimitiveMesh::Plane) continue;
    const Transform& t = r->transform();
    const Vec3 h = HalfExtent(r->mesh);
    const Vec3 centre = t.TransformPoint(Vec3(0.0f));
    std::array<Vec3, 3> axes{t.TransformPoint(Vec3(h.x, 0.0f, 0.0f)) - centre,
                             t.TransformPoint(Vec3(0.0f, h.y, 0.0f)) - centre,
                             t.TransformPoint(Vec3(0.0f, 0.0f, h.z)) - centre};
    // Longest axis first: the probe lines run along `axes[0]`, and the other two spread them over
    // the cross-section.
    std::sort(axes.begin(), axes.end(), [](Vec3 a, Vec3 b) { return glm::length(a) > glm::length(b); });
    const float length = 2.0f * glm::length(axes[0]);
    if (length < 1e-4f) continue;
    const Vec3 along = axes[0] / (0.5f * length);
    // The shape's long middle line and four lines near its long edges, both
    // ways, so a line starting inside the other machine still meets it.
    for (const auto& [a, b] : {std::pair{0.0f, 0.0f}, std::pair{0.9f, 0.9f}, std::pair{0.9f, -0.9f},
                               std::pair{-0.9f, 0.9f}, std::pair{-0.9f, -0.9f}}) {
      const Vec3 mid = centre + a * axes[1] + b * axes[2];
      if (world.Raycast(mid - axes[0], along, length, false, lookThrough) ||
          world.Raycast(mid + axes[0], -along, length, false, lookThrough))
        ++contacts;
    }
  }
  return contacts;
}

void ArmStop::Collect(const Transform& t) const {
  if (!t.gameObject().activeInHierarchy()) return;
  if (const auto* r = t.gameObject().GetComponent<MeshRenderer>(); r && r->enabled()) shapes_.push_back(r);
  for (int i = 0; i < t.childCount(); ++i) Collect(*t.GetChild(i));
}

void ArmStop::Start() {
  machines_.clear();
  for (VehicleController* v : engine().FindObjectsOfType<VehicleController>(true))
    if (&v->transform() != &RootOf(transform())) machines_.emplace_back(v->transform());
  Remember();
}

// A cheap test that spares the raycasts. The list of machines is fixed at `Start`, but whether
// they are active and how near they stand is looked up here.
bool ArmStop::AnotherMachineNear() const {
  const Vec3 at = transform().position();
  for (const Ref<Transform>& m : machines_)
    if (const Transform* t = m.get();
        t && t->gameObject().activeInHierarchy() && glm::distance(t->position(), at) < reach)
      return true;
  return false;
}

void ArmStop::Remember() {
  last_.clear();
  // A missing joint still gets an entry, so the indices of `last_` and `joints` stay matched.
  for (const Ref<Transform>& j : joints) last_.push_back(j ? j->localEulerAngles() : Vec3(0.0f));
}

void ArmStop::FixedUpdate() {
  // Without a matching earlier pose there is no move to measure, so this step only records one.
  if (last_.size() != joints.size()) {
    Remember();
    return;
  }
  delta_.assign(joints.size(), Vec3(0.0f));
  bool moved = false;
  for (size_t i = 0; i < joints.size(); ++i) {
    if (const Transform* j = joints[i].get()) {
      const Vec3 now = j->localEulerAngles();
      delta_[i] = Vec3(DeltaAngle(last_[i].x, now.x), DeltaAngle(last_[i].y, now.y), DeltaAngle(last_[i].z, now.z));
      moved = moved || delta_[i] != Vec3(0.0f);
    }
  }
  if (moved && AnotherMachineNear() && Contacts() > 0) {
    share_.assign(joints.size(), 0.0f);
    const auto pose = [this] {
      for (size_t i = 0; i < joints.size(); ++i)
        if (Transform* j = joints[i].get()) j->SetLocalEulerAngles(last_[i] + share_[i] * delta_[i]);
    };
    pose();
    // Already touching (the other machine drove up to the arm): it may stay so, not go further in.
    const int allowed = Contacts();
    // While joint i is tested, those before it stand at their accepted share and those after it
    // are still in the old pose.
    for (size_t i = 0; i < joints.size(); ++i) {
      if (delta_[i] == Vec3(0.0f)) continue;
      share_[i] = 1.0f;
      pose();
      if (Contacts() <= allowed) continue;
      // Halves the gap between a share known to pass and one known to fail. A move of 2 degrees is
      // settled to within about 0.002.
      float ok = 0.0f, bad = 1.0f;
      for (int k = 0; k < kRefineSteps; ++k) {
        share_[i] = 0.5f * (ok + bad);
        pose();
        (Contacts() <= allowed ? ok : bad) = share_[i];
      }
      // The last share tried may have failed, so the joint is set again to the last one that
      // passed.
      share_[i] = ok;
      pose();
    }
  }
  // Taken after the cut, so the next step measures its move from the pose that was allowed.
  Remember();
}

}  // namespace ws
