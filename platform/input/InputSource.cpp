/*
 * Merges what several sources report into one set of axis values and keys, which builds up until
 * Clear and is read back by name.
 */
#include "platform/input/InputSource.h"

#include <algorithm>
#include <cmath>

namespace ws {

void InputState::SetAxis(std::string_view name, float value) {
  value = std::clamp(value, -1.0f, 1.0f);
  // Only a strictly larger magnitude replaces the value, so on a tie the first stays: -0.5, then
  // 0.5, reads -0.5.
  auto it = axes_.find(name);
  if (it == axes_.end())
    axes_.emplace(std::string(name), value);
  else if (std::abs(value) > std::abs(it->second))
    it->second = value;
}

void InputState::KeyDown(std::string_view key) {
  if (!down_.contains(key)) down_.emplace(key);
  KeyHeld(key);
}

void InputState::KeyHeld(std::string_view key) {
  if (!held_.contains(key)) held_.emplace(key);
}

float InputState::Axis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

bool InputState::IsKeyDown(std::string_view key) const { return down_.contains(key); }
bool InputState::IsKeyHeld(std::string_view key) const { return held_.contains(key); }

void InputState::Clear() {
  // Keep the map's nodes: axes are the same few names every frame.
  for (auto& [name, v] : axes_) v = 0.0f;
  down_.clear();
  held_.clear();
  captured_.clear();
}

void InputState::CaptureKeyDown(std::string_view key) {
  if (auto it = down_.find(key); it != down_.end()) {
    // Copied before the erase destroys the string; held_ is left alone, so IsKeyHeld still answers
    // true.
    captured_.push_back(*it);
    down_.erase(it);
  }
}

}  // namespace ws
