/*
 * Keeps axis values until they are changed and queues key presses for one poll. Poll repeats the
 * held axes every time but empties the queue, so a press goes down in a single frame.
 */
#include "platform/input/ScriptedInput.h"

#include <algorithm>

namespace ws {

void ScriptedInput::SetAxis(std::string_view name, float value) {
  auto it = axes_.find(name);
  value = std::clamp(value, -1.0f, 1.0f);
  // The latest value replaces the old one even when weaker: 1 and then 0.2 leaves 0.2.
  if (it == axes_.end())
    axes_.emplace(std::string(name), value);
  else
    it->second = value;
}

void ScriptedInput::ReleaseAxis(std::string_view name) { SetAxis(name, 0.0f); }

void ScriptedInput::ReleaseAll() {
  for (auto& [n, v] : axes_) v = 0.0f;
}

void ScriptedInput::PressKey(std::string_view key) { pressed_.emplace_back(key); }

float ScriptedInput::axis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

void ScriptedInput::Poll(InputState& state) {
  for (auto& [name, v] : axes_)
    if (v != 0.0f) state.SetAxis(name, v);
  for (auto& k : pressed_) state.KeyDown(k);
  pressed_.clear();
}

}  // namespace ws
