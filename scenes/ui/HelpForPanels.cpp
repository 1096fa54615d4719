/*
 * Sends the controls help the groups that fit the panels now active, and only when that list
 * differs from the last one sent. Showing rebuilds a reused list of pointers, Groups turns it into
 * strings, and Update compares and sends. The order of entries decides the order of the groups.
 */
#include "scenes/ui/HelpForPanels.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/ControlsHelp.h"

namespace ws {

const std::vector<const std::string*>& HelpForPanels::Showing() const {
  // The pointers lead into entries, fallback and always, so the result holds only until one of
  // those changes or Showing runs again.
  showing_.clear();
  for (const Entry& e : entries)
    if (e.panel && e.panel->activeInHierarchy() &&
        std::ranges::none_of(showing_, [&](const std::string* g) { return *g == e.group; }))
      showing_.push_back(&e.group);
  if (showing_.empty())
    for (const std::string& g : fallback) showing_.push_back(&g);
  for (const std::string& g : always)
    if (std::ranges::none_of(showing_, [&](const std::string* s) { return *s == g; })) showing_.push_back(&g);
  return showing_;
}

std::vector<std::string> HelpForPanels::Groups() const {
  std::vector<std::string> out;
  for (const std::string* g : Showing()) out.push_back(*g);
  return out;
}

void HelpForPanels::Update() {
  if (!help) {
    // The help lives in a kept object made by the first screens; a scene on its own has none.
    help = engine().FindObjectOfType<ControlsHelp>(true);
    // A newly found help has been told nothing yet, so the next comparison must not count as
    // equal.
    set_ = false;
    if (!help) return;  // nobody to tell
  }
  const std::vector<const std::string*>& showing = Showing();
  if (set_ && std::ranges::equal(showing, shown_, [](const std::string* a, const std::string& b) { return *a == b; }))
    return;
  set_ = true;
  shown_ = Groups();
  if (ControlsHelp* h = help.get()) h->SetGroups(shown_);
}

}  // namespace ws
