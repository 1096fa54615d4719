/*
 * Keeps one engine's help groups and its default bindings. The constructor puts the General group
 * in first and later groups are inserted ahead of it, while the game's bindings gather in added_
 * and are joined with the generic ones on request.
 */
#include "platform/input/ControlRegistry.h"

#include <algorithm>
#include <utility>

#include "platform/core/Engine.h"

namespace ws {

ControlRegistry::ControlRegistry(Engine&) : groups_{GeneralGroup()} {}

ControlRegistry& ControlRegistry::Of(Engine& engine) { return engine.GetSubsystem<ControlRegistry>(); }

ControlGroup ControlRegistry::GeneralGroup() {
  return {kGeneral, {{"Pause", {}, 1, "Escape"}, {"Controls help", {}, 1, "F1"}}};
}

Bindings ControlRegistry::GenericBindings() {
  Bindings b;
  b.Add(Binding::ButtonPress("Start", "Escape"));
  b.Add(Binding::ButtonPress("Back", "F1"));
  return b;
}

void ControlRegistry::AddGroup(ControlGroup group) {
  auto same = std::find_if(groups_.begin(), groups_.end(), [&](const ControlGroup& g) { return g.name == group.name; });
  // Replacing in place keeps the group's position in the help.
  if (same != groups_.end()) {
    *same = std::move(group);
    return;
  }
  // The insertion may move the whole vector, so pointers from an earlier FindGroup must not be
  // used after it.
  auto general = std::find_if(groups_.begin(), groups_.end(), [](const ControlGroup& g) { return g.name == kGeneral; });
  groups_.insert(general, std::move(group));
}

const ControlGroup* ControlRegistry::FindGroup(std::string_view name) const {
  for (const ControlGroup& g : groups_)
    if (g.name == name) return &g;
  return nullptr;
}

void ControlRegistry::AddDefaults(const Bindings& bindings) {
  for (const Binding& b : bindings.all()) added_.Add(b);
}

Bindings ControlRegistry::defaults() const {
  // Works on a copy, so the generic bindings stay out of added_.
  Bindings out = added_;
  const Bindings generic = GenericBindings();
  for (const Binding& b : generic.all()) out.Add(b);
  return out;
}

}  // namespace ws
