#pragma once
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace ws {

// One joint of an arm as its controller turns it: the local Euler axis (0 x,
// 1 y, 2 z) and its limits in folded degrees.
struct ReachJoint {
  Ref<Transform> joint;
  int axis = 0;
  float min = 0.0f, max = 0.0f;
};

// Where an arm's tool can get to, measured on the rig itself: the joints are
// turned through their ranges (and put back as they were) and the tool's
// point read at each pose, as its distance out from the swing axis and its
// height over the swing base. Swinging changes neither, so one table serves
// every heading. Measured once; asking is a scan of a few hundred numbers.
class ArmReach {
 public:
  // How far out the tool comes down to a height: `nearest`..`farthest` from
  // the swing axis; `any` false when the tool never gets that low.
  struct Band {
    float nearest = 0.0f, farthest = 0.0f;
    bool any = false;
    bool Holds(float distance, float slack) const {
      return any && distance >= nearest - slack && distance <= farthest + slack;
    }
  };

  ArmReach() = default;
  // `joints` outer first (the boom, then the stick); the tool's point is
  // `tool`'s origin, `drop` metres straight below it for a tool hanging on a
  // chain (the chain hangs plumb whatever the boom does). `steps` poses per joint.
  static ArmReach Measure(const Transform& base, std::span<const ReachJoint> joints, const Transform& tool,
                          float drop = 0.0f, int steps = 24);

  bool measured() const { return !samples_.empty(); }
  // Over every pose of every joint.
  Band At(float height) const;
  // With the last joint (the stick) held where it stands now, only the others
  // moving; an arm of one joint has no stick to hold: `At`.
  Band AtWithLastJointAsIs(float height) const;

  // The swing base's view of a world point: distance out from the axis and
  // height over the base.
  static Vec2 Polar(const Transform& base, Vec3 point);

  // A pose's tool point at or below `height` + this counts as coming down to it.
  float heightSlack = 0.6f;
  // ...and no lower than `height` - this: a magnet swung in under a raised
  // load passes beneath it. A bucket digs, so for it any depth counts.
  float heightBelow = 1e30f;

 private:
  struct Sample {
    float out = 0.0f, height = 0.0f;
    int lastStep = 0;  // the last joint's pose index
  };
  Band Scan(float height, int lastStep) const;
  std::vector<Sample> samples_;
  Ref<Transform> last_;  // the last joint, to read where it stands now
  int lastAxis_ = 0;
  float lastMin_ = 0.0f, lastMax_ = 0.0f;
  int steps_ = 0;
  int joints_ = 0;
};

}  // namespace ws
