/*
 * Pointer events only change stored state, and Report later copies that state into the InputState
 * when Poll has the engine's UiSystem poll its controls. HoldButton counts the pointers on it,
 * while Joystick follows one pointer and keeps the centre and radius measured at the press.
 * Release, cancel and disable end the hold, and clones start released.
 */
#include "platform/ui/OnScreenControls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/CloneMap.h"
#include "platform/core/Engine.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UiSystem.h"

namespace ws {

void HoldButton::OnPointerDown(Vec2, const ScreenRect&, float) {
  ++holders_;
  pendingDown_ = true;
}

void HoldButton::OnPointerUp(Vec2, bool) { holders_ = std::max(0, holders_ - 1); }
// A cancel can arrive after OnDisable has zeroed the count, so it is clamped at 0; a negative
// count would swallow the next press.
void HoldButton::OnPointerCancel() { holders_ = std::max(0, holders_ - 1); }

void HoldButton::OnDisable() {
  holders_ = 0;
  pendingDown_ = false;
}

void HoldButton::Report(InputState& state) {
  if (!engaged()) return;
  if (!axis.empty()) state.SetAxis(axis, value);
  if (!key.empty()) {
    if (pendingDown_) state.KeyDown(key);
    state.KeyHeld(key);
  }
  // Cleared only after a report: a press and release between two polls leaves `holders_` at 0, yet
  // engaged() stays true until this line.
  pendingDown_ = false;
}

std::unique_ptr<Component> HoldButton::Clone() const {
  auto copy = std::make_unique<HoldButton>(*this);
  copy->holders_ = 0;
  copy->pendingDown_ = false;
  return copy;
}

float ShapeStickAxis(float fraction, float deadZone, float fullAt) {
  const float a = std::abs(fraction);
  if (a <= deadZone) return 0.0f;
  // The second test also keeps the division below from a zero or negative span. With 0.1 and 0.9,
  // a fraction of 0.3 gives 0.2 / 0.8 = 0.25.
  if (a >= fullAt || fullAt <= deadZone) return std::copysign(1.0f, fraction);
  return std::copysign((a - deadZone) / (fullAt - deadZone), fraction);
}

void Joystick::OnPointerDown(Vec2 point, const ScreenRect& rect, float unitsPerPixel) {
  if (pointerHeld_) return;  // one finger steers; a second one is ignored
  pointerHeld_ = true;
  center_ = rect.center();
  unitsPerPixel_ = unitsPerPixel > 0.0f ? unitsPerPixel : 1.0f;
  radiusPixels_ = radius > 0.0f ? radius / unitsPerPixel_ : std::min(rect.width, rect.height) * 0.5f;
  // Track divides by the radius, so an empty rectangle must not leave it at 0.
  radiusPixels_ = std::max(radiusPixels_, 1.0f);
  // Must be read before Track moves the knob.
  if (RectTransform* k = knob.get()) knobRest_ = k->anchoredPosition;
  Track(point);
}

void Joystick::OnPointerMove(Vec2 point, bool) {
  if (pointerHeld_) Track(point);
}

void Joystick::Track(Vec2 point) {
  // Window y grows downwards; the stick's up is +1.
  const Vec2 d((point.x - center_.x) / radiusPixels_, (center_.y - point.y) / radiusPixels_);
  value_ = {ShapeStickAxis(d.x, deadZone, fullAt), ShapeStickAxis(d.y, deadZone, fullAt)};
  if (RectTransform* k = knob.get()) {
    const float len = glm::length(d);
    const Vec2 clamped = len > 1.0f ? d / len : d;
    k->anchoredPosition = knobRest_ + clamped * radiusPixels_ * unitsPerPixel_;
  }
}

void Joystick::Reset() {
  value_ = Vec2(0.0f);
  // `knobRest_` is only current during a press; without this test, disabling an untouched stick
  // would move its knob to a stale position.
  if (pointerHeld_)
    if (RectTransform* k = knob.get()) k->anchoredPosition = knobRest_;
  pointerHeld_ = false;
}

void Joystick::OnPointerUp(Vec2, bool) { Reset(); }
void Joystick::OnPointerCancel() { Reset(); }
void Joystick::OnDisable() { Reset(); }

void Joystick::Report(InputState& state) {
  if (!pointerHeld_) return;
  if (!horizontalAxis.empty()) state.SetAxis(horizontalAxis, value_.x);
  if (!verticalAxis.empty()) state.SetAxis(verticalAxis, value_.y);
}

std::unique_ptr<Component> Joystick::Clone() const {
  auto copy = std::make_unique<Joystick>(*this);
  copy->pointerHeld_ = false;
  copy->value_ = Vec2(0.0f);
  return copy;
}

void Joystick::RemapReferences(const CloneMap& map) { map.Remap(knob); }

void OnScreenControlsSource::Poll(InputState& state) {
  if (UiSystem* ui = engine_.FindSubsystem<UiSystem>()) ui->PollControls(state);
}

}  // namespace ws
