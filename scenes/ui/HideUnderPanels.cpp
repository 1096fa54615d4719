/*
 * Each Update forces the listed components and objects off while a listed panel is active in the
 * hierarchy, and on otherwise, overriding other switching.
 */
#include "scenes/ui/HideUnderPanels.h"

#include <algorithm>

namespace ws {

bool HideUnderPanels::anyOpen() const {
  return std::ranges::any_of(panels, [](const Ref<GameObject>& p) { return p && p->activeInHierarchy(); });
}

void HideUnderPanels::Update() {
  const bool show = !anyOpen();
  for (const Ref<Component>& c : components)
    if (c && c->enabled() != show) c->SetEnabled(show);
  for (const Ref<GameObject>& o : objects)
    if (o && o->activeSelf() != show) o->SetActive(show);
}

}  // namespace ws
