#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/input/Bindings.h"
#include "platform/input/DeviceInput.h"

namespace ws {

// Keyboard and gamepad through the player's bindings. The backend reports
// device events as they come; each poll turns what is held into axis values.
// When two held keys or buttons drive the same axis, the one pressed last
// wins (releasing it hands the axis back to the other); analogue sticks and
// held keys combine by the strongest deflection. A key that goes down also
// goes down under its own name, so "Escape" or "Alpha7" can be asked for
// without a binding.
class DeviceBindingsSource : public DeviceInput {
 public:
  // Usually ControlRegistry::Of(engine).defaults(), or what the player saved.
  explicit DeviceBindingsSource(Bindings bindings) : bindings_(std::move(bindings)) {}

  const Bindings& bindings() const { return bindings_; }
  // Held controls stay held and count under the new table from the next poll.
  void SetBindings(Bindings bindings) { bindings_ = std::move(bindings); }

  // While set, a key or pad button going down (or a stick pushed most of the
  // way) goes here first; when it returns true the control is taken and drives
  // nothing (the settings screen waiting for a new key).
  std::function<bool(InputDevice, std::string_view)> capture;
  static constexpr float kCaptureDeflection = 0.8f;

  void OnKey(std::string_view key, bool down) override;
  void OnGamepadAxis(std::string_view axis, float value) override;
  void OnGamepadButton(std::string_view button, bool down) override;
  void ReleaseAll() override;
  void Poll(InputState& state) override;

 private:
  void Press(InputDevice device, std::string_view control, bool down);

  Bindings bindings_;
  std::vector<std::pair<InputDevice, std::string>> held_;  // in press order
  std::unordered_map<std::string, float, StringHash, std::equal_to<>> padAxes_;
  std::vector<std::string> wentDown_;  // since the last poll
  std::vector<std::string> captured_;  // keys taken by `capture` since the last poll
  std::unordered_map<std::string, float, StringHash, std::equal_to<>> heldAxes_;
  std::unordered_map<std::string, float, StringHash, std::equal_to<>> stickAxes_;
};

}  // namespace ws
