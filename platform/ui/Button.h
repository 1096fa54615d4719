#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/PointerHandler.h"

namespace ws {

// A clickable UI element. The component's enabled flag is its interactable
// state: a disabled button ignores clicks. A press clicks when it is released
// over the same button; the button's own Image is drawn darker while held and
// faded while disabled.
class Button : public PointerHandler {
 public:
  void AddListener(std::function<void()> handler) { onClick_.push_back(std::move(handler)); }
  void RemoveAllListeners() { onClick_.clear(); }
  bool hasListeners() const { return !onClick_.empty(); }
  // A player's click: runs the handlers when the button is active and enabled.
  bool Click();
  // Held down by a pointer that is over it now, for the pressed look; kept by UiSystem.
  bool pressed = false;
  int clickCount() const { return clickCount_; }
  Vec4 pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
  Vec4 disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

  void OnPointerUp(Vec2 point, bool over) override;
  bool showsPressed() const override { return pressed; }
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

 private:
  std::vector<std::function<void()>> onClick_;
  int clickCount_ = 0;
};

}  // namespace ws
