#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ws {

class Camera;
class Canvas;
class MissionObjective;
class RectTransform;
class Text;

// Where a world point lies for the player: on screen, or the way to turn.
struct BeaconView {
  bool onScreen = false;
  Vec2 screen{0.0f};     // window pixels, y down (on screen)
  Vec2 direction{0.0f};  // unit, on screen with y up: where the target lies off screen
};
BeaconView ViewOf(const Camera& camera, Vec2 screenSize, Vec3 world);
// The point on the rectangle inset by `margin` inside `screenSize` where the ray
// from the screen's centre along `direction` (y up) leaves it, in window pixels, y down.
Vec2 EdgePoint(Vec2 screenSize, Vec2 direction, float margin);

// Marks the current step's targets: a beacon over each (a 3D marker that also
// pulses on the mini-map), and for the targets off screen, nearest first, an
// arrow at the screen's edge pointing to each with the distance in metres, as
// many as there are arrows (several arrows to one cluster of targets would pile
// up on one edge). The scene builds the pools; the component moves, turns and
// shows them.
class ObjectiveBeacons : public Component {
 public:
  Ref<MissionObjective> objective;
  std::vector<Ref<GameObject>> beacons;    // 3D markers, one per target at most
  std::vector<Ref<RectTransform>> arrows;  // edge arrows (their image points right), nearest target first
  std::vector<Ref<Text>> distances;        // one per arrow, beside it
  Ref<Canvas> canvas;                      // the arrows' canvas, for its scale
  float beaconHeight = 2.6f;               // metres above the target's origin
  float edgeMargin = 70.0f;                // window pixels kept clear at the edge
  float labelOffset = 58.0f;               // reference pixels from the arrow to its label, inward

  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

  // Where distances are measured from: the object the current camera follows,
  // else the camera itself.
  static std::optional<Vec3> PlayerPosition(const Camera& camera);

 private:
  struct OffScreen {
    float distance;
    size_t order;  // among this frame's targets off screen
    Vec3 at;
    Vec2 direction;
  };
  std::vector<GameObject*> targets_;  // this frame's, kept to allocate nothing
  std::vector<OffScreen> offScreen_;  // the same
};

}  // namespace ws
