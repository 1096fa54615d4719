#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/input/InputSource.h"

namespace ws {

// Animation state machine parameters: triggers and bools. Clips that react to
// them are added by the rendering layer; the game only sets parameters.
class Animator : public Component {
 public:
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  // True while a trigger is set and not yet consumed by a clip.
  bool IsTriggerSet(std::string_view name) const;
  // How often a trigger was set since the animator was made.
  int TriggerCount(std::string_view name) const;
  // Consumes a set trigger; clips call this when they start.
  bool ConsumeTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

 private:
  std::unordered_map<std::string, bool, StringHash, std::equal_to<>> bools_;
  std::unordered_map<std::string, bool, StringHash, std::equal_to<>> triggers_;
  std::unordered_map<std::string, int, StringHash, std::equal_to<>> triggerCounts_;
};

}  // namespace ws
