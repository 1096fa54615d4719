/*
 * Tabulates where an arm's tool point can get to and answers how far out it reaches at a given
 * height. `Measure` poses the real joints through every combination of steps, stores the distance
 * and height of the point for each, and then restores the joints. Both queries filter that table
 * through `Scan`; the one that holds the last joint first turns its present angle into the nearest
 * pose index.
 */
#include "game/common/ArmReach.h"

#include <algorithm>
#include <cmath>

#include "game/common/Driving.h"

namespace ws {

Vec2 ArmReach::Polar(const Transform& base, Vec3 point) {
  const Vec3 b = base.position();
  return Vec2(glm::length(Vec2(point.x - b.x, point.z - b.z)), point.y - b.y);
}

ArmReach ArmReach::Measure(const Transform& base, std::span<const ReachJoint> joints, const Transform& tool, float drop,
                           int steps) {
  ArmReach out;
  // At least two poses, because `angleAt` divides by `steps - 1`.
  steps = std::max(steps, 2);
  std::vector<Transform*> js;
  std::vector<Vec3> rest;
  for (const ReachJoint& j : joints) {
    if (!j.joint) return out;
    js.push_back(j.joint.get());
    rest.push_back(j.joint->localEulerAngles());
  }
  if (js.empty()) return out;
  const auto angleAt = [&](const ReachJoint& j, int i) {
    return j.min + (j.max - j.min) * static_cast<float>(i) / static_cast<float>(steps - 1);
  };
  // Every combination of poses, the last joint counting fastest.
  std::vector<int> at(js.size(), 0);
  for (;;) {
    for (size_t k = 0; k < js.size(); ++k) {
      Vec3 e = rest[k];
      e[joints[k].axis] = angleAt(joints[k], at[k]);
      js[k]->SetLocalEulerAngles(e);
    }
    const Vec2 p = Polar(base, tool.position() - Vec3(0.0f, drop, 0.0f));
    out.samples_.push_back({p.x, p.y, at.back()});
    // Counts up like an odometer: with 24 steps, {0, 23} becomes {1, 0}. `k` reaches 0 when the
    // first joint rolls over too, which ends the loop.
    size_t k = js.size();
    while (k > 0 && ++at[k - 1] == steps) at[--k] = 0;
    if (k == 0) break;
  }
  for (size_t k = 0; k < js.size(); ++k) js[k]->SetLocalEulerAngles(rest[k]);
  out.last_ = joints.back().joint;
  out.lastAxis_ = joints.back().axis;
  out.lastMin_ = joints.back().min;
  out.lastMax_ = joints.back().max;
  out.steps_ = steps;
  out.joints_ = static_cast<int>(js.size());
  return out;
}

ArmReach::Band ArmReach::Scan(float height, int lastStep) const {
  Band b{1e30f, -1e30f, false};
  for (const Sample& s : samples_) {
    if (lastStep >= 0 && s.lastStep != lastStep) continue;
    if (s.height > height + heightSlack || s.height < height - heightBelow) continue;
    b.nearest = std::min(b.nearest, s.out);
    b.farthest = std::max(b.farthest, s.out);
    b.any = true;
  }
  // Keeps the 1e30 starting values from leaking out as distances.
  if (!b.any) return {};
  return b;
}

ArmReach::Band ArmReach::At(float height) const { return Scan(height, -1); }

ArmReach::Band ArmReach::AtWithLastJointAsIs(float height) const {
  const Transform* last = last_.get();
  if (!last || joints_ < 2 || lastMax_ <= lastMin_) return At(height);
  const float now = driving::FoldAngle(last->localEulerAngles()[lastAxis_]);
  const float share = std::clamp((now - lastMin_) / (lastMax_ - lastMin_), 0.0f, 1.0f);
  // With limits -30 to 60 and 24 steps, an angle of 15 is a share of 0.5, and 11.5 rounds to pose
  // 12.
  return Scan(height, static_cast<int>(std::lround(share * static_cast<float>(steps_ - 1))));
}

}  // namespace ws
