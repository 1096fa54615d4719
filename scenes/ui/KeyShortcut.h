#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace ws {

class Button;

// A keyboard or gamepad way to a screen button: when `key` goes down, clicks
// the first of `buttons` a player could click now, unless a blocker (a dialog
// over them) is showing.
class KeyShortcut : public Component {
 public:
  std::string key;
  std::vector<Ref<Button>> buttons;
  std::vector<Ref<GameObject>> blockers;

  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

}  // namespace ws
