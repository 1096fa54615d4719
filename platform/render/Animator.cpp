#include "platform/render/Animator.h"

namespace ws {

void Animator::SetTrigger(std::string_view name) {
  triggers_[std::string(name)] = true;
  ++triggerCounts_[std::string(name)];
}

void Animator::ResetTrigger(std::string_view name) { triggers_[std::string(name)] = false; }

bool Animator::IsTriggerSet(std::string_view name) const {
  auto it = triggers_.find(name);
  return it != triggers_.end() && it->second;
}

int Animator::TriggerCount(std::string_view name) const {
  auto it = triggerCounts_.find(name);
  return it == triggerCounts_.end() ? 0 : it->second;
}

bool Animator::ConsumeTrigger(std::string_view name) {
  auto it = triggers_.find(name);
  if (it == triggers_.end() || !it->second) return false;
  it->second = false;
  return true;
}

void Animator::SetBool(std::string_view name, bool value) { bools_[std::string(name)] = value; }

bool Animator::GetBool(std::string_view name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

}  // namespace ws
