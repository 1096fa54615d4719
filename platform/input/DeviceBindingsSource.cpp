/*
 * Collects device events between polls and turns them into input state once per poll. Key and
 * button events update an ordered list of held controls and a list of fresh presses, while axis
 * events overwrite the last reading of their pad axis. Poll runs both through the binding table
 * and reports held keys, axis values and presses.
 */
#include "platform/input/DeviceBindingsSource.h"

#include <algorithm>
#include <cmath>

namespace ws {

void DeviceBindingsSource::OnKey(std::string_view key, bool down) {
  // Only presses are offered to `capture`, so releases still reach Press and a control held
  // beforehand cannot get stuck.
  if (down && capture && capture(InputDevice::Key, key)) {
    captured_.emplace_back(key);
    return;
  }
  Press(InputDevice::Key, key, down);
}

void DeviceBindingsSource::OnGamepadButton(std::string_view button, bool down) {
  if (down && capture && capture(InputDevice::PadButton, button)) return;
  Press(InputDevice::PadButton, button, down);
}

void DeviceBindingsSource::OnGamepadAxis(std::string_view axis, float value) {
  if (!Bindings::IsPadAxis(axis)) return;
  // Needed before the clamp, which would let NaN through.
  if (!std::isfinite(value)) value = 0.0f;
  value = std::clamp(value, -1.0f, 1.0f);
  if (capture && std::abs(value) >= kCaptureDeflection && capture(InputDevice::PadAxis, axis)) return;
  if (auto it = padAxes_.find(axis); it != padAxes_.end())
    it->second = value;
  else
    padAxes_.emplace(std::string(axis), value);
}

void DeviceBindingsSource::Press(InputDevice device, std::string_view control, bool down) {
  if (!Bindings::IsControl(device, control)) return;
  auto it =
      std::find_if(held_.begin(), held_.end(), [&](const auto& h) { return h.first == device && h.second == control; });
  // The entry in wentDown_ stays, so a tap that starts and ends between two polls is still
  // reported as a press.
  if (!down) {
    if (it != held_.end()) held_.erase(it);
    return;
  }
  if (it != held_.end()) return;  // key repeat
  held_.emplace_back(device, std::string(control));
  if (device == InputDevice::Key) wentDown_.emplace_back(control);
  bindings_.ForEach(device, control, [&](const Binding& b) {
    if (b.isPress()) wentDown_.push_back(b.press);
  });
}

// Presses already waiting in wentDown_ are kept and go out with the next poll.
void DeviceBindingsSource::ReleaseAll() {
  held_.clear();
  for (auto& [name, v] : padAxes_) v = 0.0f;
}

void DeviceBindingsSource::Poll(InputState& state) {
  for (const std::string& k : captured_) state.KeyCaptured(k);
  captured_.clear();
  // Values are zeroed and the entries kept for reuse; zeros are skipped when the axes are reported
  // below.
  for (auto& [n, v] : heldAxes_) v = 0.0f;
  for (auto& [n, v] : stickAxes_) v = 0.0f;

  for (const auto& [device, control] : held_) {
    if (device == InputDevice::Key) state.KeyHeld(control);
    bindings_.ForEach(device, control, [&](const Binding& b) {
      if (b.isPress()) {
        state.KeyHeld(b.press);
        return;
      }
      // Later presses overwrite: the last pressed control wins its axis.
      if (auto it = heldAxes_.find(b.axis); it != heldAxes_.end())
        it->second = b.value;
      else
        heldAxes_.emplace(b.axis, b.value);
    });
  }
  for (const auto& [padAxis, raw] : padAxes_) {
    if (raw == 0.0f) continue;
    bindings_.ForEach(InputDevice::PadAxis, padAxis, [&](const Binding& b) {
      const float v = bindings_.Shape(b, raw);
      auto it = stickAxes_.find(b.axis);
      if (it == stickAxes_.end())
        stickAxes_.emplace(b.axis, v);
      else if (std::abs(v) > std::abs(it->second))
        it->second = v;
    });
  }
  for (const auto& [axis, v] : heldAxes_)
    if (v != 0.0f) state.SetAxis(axis, v);
  for (const auto& [axis, v] : stickAxes_)
    if (v != 0.0f) state.SetAxis(axis, v);
  for (const auto& k : wentDown_) state.KeyDown(k);
  wentDown_.clear();
}

}  // namespace ws
