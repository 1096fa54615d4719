#pragma once
#include <string>
#include <string_view>

#include "platform/input/InputSource.h"

namespace ws {

// Physical devices as the backends report them, with names independent of
// the windowing library:
//  keys: "A".."Z", "Alpha0".."Alpha9", "UpArrow", "DownArrow", "LeftArrow",
//        "RightArrow", "Space", "Escape", "Return", "Tab", "Backspace",
//        "LeftShift", "RightShift", "LeftControl", "RightControl", "F1".."F12",
//        "Keypad0".."Keypad9", "Minus", "Equals", "Comma", "Period", "Slash",
//        "LeftBracket", "RightBracket", "Semicolon", "Quote", "PageUp", "PageDown",
//        "Home", "End", "Insert", "Delete"
//  gamepad axes: "LeftX", "LeftY", "RightX", "RightY", "TriggerLeft", "TriggerRight" (y down is +1, as devices report)
//  gamepad buttons: "A", "B", "X", "Y", "Back", "Start", "Guide", "LeftStick", "RightStick",
//        "LeftShoulder", "RightShoulder", "DPadUp", "DPadDown", "DPadLeft", "DPadRight"
// The device source turns them into touch-control axes and key presses
// through the player's bindings.
class DeviceInput : public InputSource {
 public:
  ~DeviceInput() override = default;
  virtual void OnKey(std::string_view key, bool down) = 0;
  virtual void OnGamepadAxis(std::string_view axis, float value) = 0;
  virtual void OnGamepadButton(std::string_view button, bool down) = 0;
  // Window lost focus, device removed: release everything held.
  virtual void ReleaseAll() = 0;
};

}  // namespace ws
