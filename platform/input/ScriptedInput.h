#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/input/InputSource.h"

namespace ws {

// Programmatic input for tests, input scripts and the autoplay: an axis held
// at a value until changed, and keys that go down in the next frame.
class ScriptedInput : public InputSource {
 public:
  void SetAxis(std::string_view name, float value);
  void ReleaseAxis(std::string_view name);
  void ReleaseAll();
  void PressKey(std::string_view key);
  float axis(std::string_view name) const;
  void Poll(InputState& state) override;

 private:
  std::unordered_map<std::string, float, StringHash, std::equal_to<>> axes_;
  std::vector<std::string> pressed_;
};

}  // namespace ws
