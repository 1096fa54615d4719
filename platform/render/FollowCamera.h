#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace ws {

class CloneMap;

// Keeps its camera object behind a target, in the target's yaw frame (its
// pitch and roll are ignored so the view does not rock with the vehicle), and
// looks at it. The follow eases in at the same pace whatever the frame rate;
// on being enabled it jumps straight to its place.
class FollowCamera : public Component {
 public:
  Ref<Transform> target;
  Vec3 offset{0.0f, 4.0f, -8.0f};     // camera position, target's yaw frame: +z ahead, +y up
  Vec3 lookOffset{0.0f, 1.5f, 0.0f};  // point looked at, same frame
  float positionSharpness = 6.0f;     // 1/s; higher follows tighter, 0 or less jumps
  float rotationSharpness = 10.0f;    // 1/s

  // Moves to the follow pose at once.
  void Snap();

  void OnEnable() override { snapPending_ = true; }
  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
  void RemapReferences(const CloneMap& map) override;

  // Where the camera heads for and how it turns there, for a target pose.
  static Vec3 DesiredPosition(const Transform& target, Vec3 offset);
  static Quat LookRotation(Vec3 forward);

 private:
  void Follow(float dt);
  bool snapPending_ = true;
};

}  // namespace ws
