#pragma once
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/ScreenRect.h"
#include "platform/render/Texture.h"

namespace ws {

class CloneMap;
class Engine;
class GameObject;

enum class ScreenCorner { TopLeft, TopRight, BottomLeft, BottomRight };

class MiniMapMarker;

// A corner view from above that follows its target: the scene drawn top-down
// into a square in a screen corner, with a dot for every marker.
class MiniMap : public Component {
 public:
  void SetTarget(GameObject* target) { target_ = target; }
  GameObject* target() const { return target_.get(); }
  float viewSize = 60.0f;  // metres across
  ScreenCorner corner = ScreenCorner::TopRight;
  float screenFraction = 0.3f;  // side of the square over the height of the largest 16:9 frame in the screen
  float marginFraction = 0.02f;
  bool rotateWithTarget = false;  // false: +z (north) is up on the map
  Vec4 backgroundColor{0.30f, 0.36f, 0.28f, 1.0f};
  Vec4 frameColor{0.08f, 0.09f, 0.10f, 0.92f};
  float frameFraction = 0.025f;   // frame width over the square's side
  float markerFraction = 0.045f;  // dot diameter over the square's side
  Vec4 routeColor{1.0f, 0.85f, 0.1f, 0.95f};
  float routeFraction = 0.018f;  // the route line's width over the square's side

  // A line over the ground (a route to follow), drawn under the dots; world points.
  void SetRoute(std::span<const Vec3> points) { route_.assign(points.begin(), points.end()); }
  void ClearRoute() { route_.clear(); }
  const std::vector<Vec3>& route() const { return route_; }

  // Centre of the view: the target, or the map's own object without one.
  Vec3 focus() const;
  // The square the view is drawn into (inside the frame), in window pixels.
  ScreenRect ViewRect(Vec2 screenSize) const;
  // Where a world point appears, in window pixels; may lie outside ViewRect.
  Vec2 WorldToScreen(Vec3 world, Vec2 screenSize) const;
  // Top-down camera: view and projection for ViewRect.
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;

  // Radians the view is turned by (0 unless it turns with its target).
  float Heading() const;

  // The map that is drawn: the first active, enabled one.
  static MiniMap* Active(const Engine& engine);

  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
  void RemapReferences(const CloneMap& map) override;

 private:
  Ref<GameObject> target_;
  std::vector<Vec3> route_;
};

// A marker for the object it sits on, drawn on the mini-map.
class MiniMapMarker : public Component {
 public:
  Vec4 color{1.0f, 0.85f, 0.1f, 1.0f};
  float sizeScale = 1.0f;
  // Keeps the dot on the map's edge when its object is out of view (goals far away).
  bool clampToEdge = false;
  // A picture instead of the round dot (a kind of machine, a goal), tinted by `color`.
  std::shared_ptr<Sprite> icon;
  // The icon turns with the object's heading (the player's arrow).
  bool turnsWithObject = false;
  // Seconds of one swell and shrink of the marker; 0 keeps it still.
  float pulsePeriod = 0.0f;
  // Drawn after the markers without it, so goals and the player stay on top.
  bool onTop = false;
  // Takes the marker off the map at once.
  void RemoveMarkerNow() { removed_ = true; }
  bool removed() const { return removed_; }
  // A copy is a fresh marker, on the map.
  std::unique_ptr<Component> Clone() const override {
    auto copy = std::make_unique<MiniMapMarker>(*this);
    copy->removed_ = false;
    return copy;
  }

 private:
  bool removed_ = false;
};

struct MiniMapDot {
  Vec2 center;     // window pixels
  float diameter;  // window pixels
  Vec4 color;
  std::shared_ptr<Sprite> icon;  // null: a round dot
  float rotation = 0.0f;         // degrees counter-clockwise on screen
};

// The dots the map shows this frame: active, enabled, not removed markers inside
// the view (or clamped to its edge), in the order the engine lists them with
// the `onTop` ones last. Pulsing markers swell with unscaled time.
std::vector<MiniMapDot> MiniMapDots(const Engine& engine, const MiniMap& map, Vec2 screenSize);
// The same into `dots` (cleared first), for a caller that keeps it between frames.
void MiniMapDots(const Engine& engine, const MiniMap& map, Vec2 screenSize, std::vector<MiniMapDot>& dots);

// The route's pieces inside the map's square this frame, window pixels: each
// segment clipped to ViewRect, in order (`segments` cleared first; pairs of points).
void MiniMapRouteSegments(const MiniMap& map, Vec2 screenSize, std::vector<Vec2>& segments);

}  // namespace ws
