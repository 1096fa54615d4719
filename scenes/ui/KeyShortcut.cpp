#include "scenes/ui/KeyShortcut.h"

#include "platform/core/Engine.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/Button.h"

namespace ws {

void KeyShortcut::Update() {
  if (key.empty() || !TouchControls::Of(engine()).GetKeyDown(key)) return;
  for (const auto& blocker : blockers)
    if (blocker && blocker->activeInHierarchy()) return;
  // One click per press: the first button may bring up the next one.
  for (const auto& button : buttons)
    if (button && button->isActiveAndEnabled()) {
      button->Click();
      return;
    }
}

}  // namespace ws
