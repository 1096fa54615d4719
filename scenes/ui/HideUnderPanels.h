#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace ws {

// Hides HUD pieces drawn outside the canvases' order (the mini-map) and their
// companions while a modal panel (pause, briefing, result) is open, so nothing
// stays bright over the dimmed screen.
class HideUnderPanels : public Component {
 public:
  std::vector<Ref<GameObject>> panels;
  std::vector<Ref<Component>> components;  // disabled while a panel is open
  std::vector<Ref<GameObject>> objects;    // deactivated while a panel is open

  bool anyOpen() const;
  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

}  // namespace ws
