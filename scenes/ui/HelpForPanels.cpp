#include "scenes/ui/HelpForPanels.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/ControlsHelp.h"

namespace ws {

std::vector<std::string> HelpForPanels::Groups() const {
  std::vector<std::string> out;
  for (const Entry& e : entries)
    if (e.panel && e.panel->activeInHierarchy() && std::ranges::find(out, e.group) == out.end()) out.push_back(e.group);
  return out.empty() ? fallback : out;
}

void HelpForPanels::Update() {
  if (!help) {
    // The help lives in a kept object made by the first screens; a scene on its own has none.
    help = engine().FindObjectOfType<ControlsHelp>(true);
    set_ = false;
  }
  std::vector<std::string> groups = Groups();
  if (set_ && groups == shown_) return;
  set_ = true;
  shown_ = groups;
  if (ControlsHelp* h = help.get()) h->SetGroups(std::move(groups));
}

}  // namespace ws
