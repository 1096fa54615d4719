#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/StringHash.h"

namespace ws {

// What the sources report for one frame: axis values and keys.
class InputState {
 public:
  // Several sources may drive one axis; the strongest deflection wins.
  void SetAxis(std::string_view name, float value);
  void KeyDown(std::string_view key);  // went down this frame
  void KeyHeld(std::string_view key);  // is down now
  // A key that went down this frame and was taken by a capture (a settings
  // screen waiting for a key): it drives nothing, but a recording keeps it.
  void KeyCaptured(std::string_view key) { captured_.emplace_back(key); }
  // Takes `key` out of this frame's keys down, as captured.
  void CaptureKeyDown(std::string_view key);
  float Axis(std::string_view name) const;
  bool IsKeyDown(std::string_view key) const;
  bool IsKeyHeld(std::string_view key) const;
  void Clear();
  const std::unordered_map<std::string, float, StringHash, std::equal_to<>>& axes() const { return axes_; }
  const std::unordered_set<std::string, StringHash, std::equal_to<>>& keysDown() const { return down_; }
  const std::vector<std::string>& keysCaptured() const { return captured_; }

 private:
  std::unordered_map<std::string, float, StringHash, std::equal_to<>> axes_;
  std::unordered_set<std::string, StringHash, std::equal_to<>> down_;
  std::unordered_set<std::string, StringHash, std::equal_to<>> held_;
  std::vector<std::string> captured_;
};

// A device or script feeding the touch-control layer; polled once per frame.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void Poll(InputState& state) = 0;
};

}  // namespace ws
