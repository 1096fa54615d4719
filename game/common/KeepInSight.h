#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace ws {

class CloneMap;
class FollowCamera;

// On the walking camera: when something solid (a parked van, a wall) stands
// between the camera and the worker, the view rises over it, towards a steep
// look from above in the same heading, so he stays in sight and the walking
// keys keep their meaning; it comes back down once the way has been clear for
// `settleSeconds`, so walking along a wall does not bob the view.
class KeepInSight : public Component {
 public:
  Ref<FollowCamera> follow;             // the camera's follow; its offset is the low view
  Ref<Transform> subject;               // the walker, looked through
  Vec3 highOffset{0.0f, 10.0f, -2.2f};  // the steepest view, in the follow's frame
  int steps = 6;                        // views from the low one to the steepest
  float eyeHeight = 1.2f;               // the point on him that must be seen
  float settleSeconds = 0.6f;

  // 0 the low view; `steps` the steepest.
  int level() const { return level_; }

  void Start() override;
  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
  void RemapReferences(const CloneMap& map) override;

 private:
  Vec3 OffsetAt(int level) const;
  bool Clear(const Transform& target, int level) const;

  Vec3 lowOffset_{0.0f};
  bool started_ = false;
  int level_ = 0;
  float clearFor_ = 0.0f;
};

}  // namespace ws
