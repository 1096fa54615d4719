#pragma once
#include <memory>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace ws {

class CloneMap;

// Keeps its camera object behind a target, in the target's yaw frame (its
// pitch and roll are ignored so the view does not rock with the vehicle), and
// looks at it. The follow eases in at the same pace whatever the frame rate;
// on being enabled it jumps straight to its place. The game may put another
// view in place of the follow pose (SetView); the camera blends over to it and
// back in `viewBlendSeconds`, still eased as it follows.
class FollowCamera : public Component {
 public:
  // A world pose to look from, for a view other than following.
  struct View {
    Vec3 position{0.0f};
    Vec3 lookAt{0.0f, 0.0f, 1.0f};
  };

  Ref<Transform> target;
  Vec3 offset{0.0f, 4.0f, -8.0f};     // camera position, target's yaw frame: +z ahead, +y up
  Vec3 lookOffset{0.0f, 1.5f, 0.0f};  // point looked at, same frame
  float positionSharpness = 6.0f;     // 1/s; higher follows tighter, 0 or less jumps
  float rotationSharpness = 10.0f;    // 1/s
  float viewBlendSeconds = 0.9f;      // follow pose to a set view and back
  // Looks the way the follow pose does, not at the target from where the ease
  // has got to: a target that keeps one heading (the worker's anchor) is then
  // followed without the view turning as it lags.
  bool steadyGaze = false;

  // The view to show instead of following, moved every frame by its owner;
  // nullopt goes back to following.
  void SetView(std::optional<View> view);
  bool hasView() const { return viewWanted_; }
  // 0 following, 1 fully on the set view.
  float viewWeight() const { return viewWeight_; }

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
  // Where the blend of the follow pose and the view puts the camera and its gaze.
  void Wanted(const Transform& target, Vec3& position, Vec3& look) const;
  bool snapPending_ = true;
  bool viewWanted_ = false;
  View view_;
  float viewWeight_ = 0.0f;
};

}  // namespace ws
