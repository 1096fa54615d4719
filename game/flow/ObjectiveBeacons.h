#pragma once
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/ScreenRect.h"
#include "platform/ui/UiLayout.h"

namespace ws {

class Camera;
class Canvas;
class MiniMap;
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

// An edge arrow and its label as they are to be drawn, window pixels, y down.
struct EdgePlacement {
  Vec2 arrow{0.0f};
  Vec2 label{0.0f};
};
// Where an arrow of `arrowSize` pointing along `direction` (y up, turned to it)
// and its label of `labelSize`, `labelOffset` pixels from it towards the
// screen's centre, go: at
// `EdgePoint`, or, when either would lie on one of `keepOut` (grown by `gap`)
// or (the label) off the screen, slid along the inset edge to the nearest point from which
// both are clear. Stays at `EdgePoint` when no point is.
EdgePlacement PlaceOnEdge(Vec2 screenSize, Vec2 direction, float margin, Vec2 arrowSize, Vec2 labelSize,
                          float labelOffset, std::span<const ScreenRect> keepOut, float gap);

// Marks the current step's targets: a beacon over each (a 3D marker that also
// pulses on the mini-map), and for the targets off screen, nearest first, an
// arrow at the screen's edge pointing to each with the distance in metres, as
// many as there are arrows (several arrows to one cluster of targets would pile
// up on one edge). The arrows keep clear of what the HUD's canvas draws and of
// the mini-map, so they are never drawn beneath a button or plate; a target
// under those counts as off screen. A target on
// screen whose beacon something stands in front of (a building) gets a mark
// drawn over the scene where the beacon is, with its distance. The scene builds
// the pools; the component moves, turns and shows them.
class ObjectiveBeacons : public Component {
 public:
  Ref<MissionObjective> objective;
  std::vector<Ref<GameObject>> beacons;    // 3D markers, one per target at most
  std::vector<Ref<RectTransform>> arrows;  // edge arrows (their image points right), nearest target first
  std::vector<Ref<Text>> distances;        // one per arrow, beside it
  // Marks over hidden beacons (their image points down), one per beacon, each
  // with its distance above it.
  std::vector<Ref<RectTransform>> hiddenMarks;
  std::vector<Ref<Text>> hiddenDistances;
  Ref<Canvas> canvas;             // the arrows' canvas, for its scale; what else it draws is kept clear of
  Ref<MiniMap> miniMap;           // kept clear of too
  float beaconHeight = 2.6f;      // metres above the target's origin
  float edgeMargin = 70.0f;       // window pixels kept clear at the edge
  float labelOffset = 58.0f;      // reference pixels from the arrow to its label, inward
  float keepClearGap = 6.0f;      // window pixels between an arrow or its label and the HUD's elements
  float inViewInset = 30.0f;      // window pixels: a target nearer the screen's edge reads as off screen
  float markLabelOffset = 44.0f;  // reference pixels from a hidden mark up to its label

  // A way to `target` other than the straight line (a route round the
  // buildings): its arrow points at `aim` and reads `distance`.
  void SetWay(const GameObject* target, Vec3 aim, float distance) { way_ = {target, aim, distance}; }
  void ClearWay() { way_ = {}; }

  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

  // Where distances are measured from: the object the current camera follows,
  // else the camera itself.
  static std::optional<Vec3> PlayerPosition(const Camera& camera);
  // Whether something solid stands between the camera and `point` (the target's
  // own colliders do not count).
  bool Hidden(const Camera& camera, Vec3 point, const GameObject& target) const;

 private:
  struct OffScreen {
    float distance;
    size_t order;  // among this frame's targets off screen
    Vec3 at;
    Vec2 direction;
  };
  struct Way {
    const GameObject* target = nullptr;
    Vec3 aim{0.0f};
    float distance = 0.0f;
  } way_;
  std::vector<GameObject*> targets_;  // this frame's, kept to allocate nothing
  std::vector<OffScreen> offScreen_;  // the same
  std::vector<ScreenRect> keepOut_;   // the same
  // The HUD's own rects to keep clear of, laid out again every kKeepOutSeconds
  // of unscaled time (or at a new screen size) rather than every frame: laying
  // out the whole UI was a quarter of a headless run.
  std::vector<ScreenRect> hudKeepOut_;
  double hudKeepOutAt_ = -1.0;
  Vec2 hudKeepOutScreen_{0.0f};
  std::vector<char> inView_;          // the same: per target, on screen and not under the HUD
  std::vector<UiElement> layout_;     // the same
  std::vector<const Canvas*> roots_;  // the same
  void HideScreenMarks();
  void GatherKeepOut(Vec2 screen);
  void GatherHudKeepOut(Vec2 screen);
  void PlaceHiddenMarks(const Camera* camera, Vec2 screen, float scale, std::optional<Vec3> player);
};

}  // namespace ws
