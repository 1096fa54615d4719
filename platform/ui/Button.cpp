#include "platform/ui/Button.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiSystem.h"

namespace ws {

bool Button::Click() {
  if (!isActiveAndEnabled()) return false;
  ++clickCount_;
  // Copy: a handler may rebind the button or load a scene.
  auto handlers = onClick_;
  for (auto& h : handlers) h();
  // Through the engine, not the handlers: the handler may have destroyed the
  // button's scene, but it is still here until the frame ends.
  if (auto* ui = engine().FindSubsystem<UiSystem>()) ui->NotifyClick(*this);
  return true;
}

void Button::OnPointerUp(Vec2, bool over) {
  if (over) Click();
}

}  // namespace ws
