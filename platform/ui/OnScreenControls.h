#pragma once
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/input/InputSource.h"
#include "platform/ui/PointerHandler.h"

namespace ws {

class Engine;
class RectTransform;

// An on-screen control that drives touch-control axes or keys while pressed.
class OnScreenControl : public PointerHandler {
 public:
  // Writes this frame's values; called once a frame while engaged.
  virtual void Report(InputState& state) = 0;
  // Held, or pressed since the last report.
  virtual bool engaged() const = 0;
};

// Drives one axis to `value` while held (full deflection, so the arm
// controllers, which only move on exactly +1 or -1, move), and reports `key`
// as held, and as down in the frame it went down. A tap shorter than a frame
// still counts for one frame.
class HoldButton : public OnScreenControl {
 public:
  std::string axis;    // empty: none
  float value = 1.0f;  // +1 or -1
  std::string key;     // empty: none

  bool held() const { return holders_ > 0; }
  void OnPointerDown(Vec2 point, const ScreenRect& rect, float unitsPerPixel) override;
  void OnPointerUp(Vec2 point, bool over) override;
  void OnPointerCancel() override;
  bool showsPressed() const override { return held(); }
  void Report(InputState& state) override;
  bool engaged() const override { return holders_ > 0 || pendingDown_; }
  void OnDisable() override;
  std::unique_ptr<Component> Clone() const override;

 private:
  int holders_ = 0;
  bool pendingDown_ = false;
};

// A thumb stick: dragging from the centre of its rectangle drives two axes in
// [-1, 1] (right and up positive). Each axis reads 0 inside the dead zone and
// exactly +-1 from `fullAt` of the radius on. An optional knob follows the
// finger within the radius and returns to rest on release.
class Joystick : public OnScreenControl {
 public:
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  float radius = 0.0f;    // reference pixels; 0: half the rectangle's shorter side
  float deadZone = 0.1f;  // of the radius
  float fullAt = 0.9f;    // of the radius
  Ref<RectTransform> knob;

  Vec2 value() const { return value_; }
  bool held() const { return pointerHeld_; }
  void OnPointerDown(Vec2 point, const ScreenRect& rect, float unitsPerPixel) override;
  void OnPointerMove(Vec2 point, bool over) override;
  void OnPointerUp(Vec2 point, bool over) override;
  void OnPointerCancel() override;
  bool showsPressed() const override { return pointerHeld_; }
  void Report(InputState& state) override;
  bool engaged() const override { return pointerHeld_; }
  void OnDisable() override;
  std::unique_ptr<Component> Clone() const override;
  void RemapReferences(const CloneMap& map) override;

 private:
  void Track(Vec2 point);
  void Reset();
  bool pointerHeld_ = false;
  Vec2 center_{0.0f};
  float radiusPixels_ = 1.0f;
  float unitsPerPixel_ = 1.0f;
  Vec2 value_{0.0f};
  Vec2 knobRest_{0.0f};
};

// The touch-control source for the on-screen controls of one engine. UiSystem
// registers it with TouchControls when it is made.
class OnScreenControlsSource : public InputSource {
 public:
  explicit OnScreenControlsSource(Engine& engine) : engine_(engine) {}
  void Poll(InputState& state) override;

 private:
  Engine& engine_;
};

// Shapes one axis of a stick: dead zone, linear, then exactly full.
float ShapeStickAxis(float fraction, float deadZone, float fullAt);

}  // namespace ws
