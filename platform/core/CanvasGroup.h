#pragma once
#include <memory>

#include "platform/core/Component.h"

namespace ws {

// Fades a whole UI subtree: alphas multiply down the tree. A subtree at alpha 0
// is not drawn and takes no clicks; `interactable` false keeps its buttons
// from reacting; `blocksRaycasts` false lets clicks through to what lies below.
// Plain data kept in core: the UI draws and hit-tests by it, and the
// Animator's fades (render) drive it, without the two layers including each other.
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

}  // namespace ws
