#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"

namespace ws {

bool Button::Click() {
  if (!isActiveAndEnabled()) return false;
  ++clickCount_;
  // Copy: a handler may rebind the button or load a scene.
  auto handlers = onClick_;
  for (auto& h : handlers) h();
  return true;
}

void Button::OnPointerUp(Vec2, bool over) {
  if (over) Click();
}

}  // namespace ws
