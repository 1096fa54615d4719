#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"

namespace ws {

// A clickable UI element. The component's enabled flag is its interactable
// state: a disabled button ignores clicks.
class Button : public Component {
 public:
  void AddListener(std::function<void()> handler) { onClick_.push_back(std::move(handler)); }
  void RemoveAllListeners() { onClick_.clear(); }
  // A player's click: runs the handlers when the button is active and enabled.
  bool Click();
  bool pressed = false;  // held down this frame, for the pressed look
  int clickCount() const { return clickCount_; }
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

 private:
  std::vector<std::function<void()>> onClick_;
  int clickCount_ = 0;
};

}  // namespace ws
