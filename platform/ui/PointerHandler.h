#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/ScreenRect.h"

namespace ws {

// A UI element that takes presses of the mouse or a finger (buttons, hold
// buttons, joysticks). The press goes to the handler under the pointer; it
// keeps the pointer until release or cancel. Points are window pixels. The
// enabled flag is the interactable state: a disabled handler still hides what
// lies below it but reacts to nothing.
class PointerHandler : public Component {
 public:
  // `rect`: the handler's rectangle at the press; `unitsPerPixel`: reference
  // pixels per window pixel of its canvas.
  virtual void OnPointerDown(Vec2 /*point*/, const ScreenRect& /*rect*/, float /*unitsPerPixel*/) {}
  // `over`: the pointer is still over this handler.
  virtual void OnPointerMove(Vec2 /*point*/, bool /*over*/) {}
  virtual void OnPointerUp(Vec2 /*point*/, bool /*over*/) {}
  // The press ended without a release: focus lost, object hidden.
  virtual void OnPointerCancel() {}
  // Drawn darker while true.
  virtual bool showsPressed() const { return false; }
};

}  // namespace ws
