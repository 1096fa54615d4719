#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EngineSubsystem.h"
#include "platform/input/Bindings.h"

namespace ws {

class Engine;

// One thing the player can do, as the help lists it: drive `axis` toward the
// sign of `direction`, or press the key `press`.
struct ControlAction {
  std::string label;
  std::string axis;
  float direction = 1.0f;
  std::string press;
  bool operator==(const ControlAction&) const = default;
};

// The controls of one part or mode of the game, under a heading of the help.
struct ControlGroup {
  std::string name;
  std::vector<ControlAction> actions;
  bool operator==(const ControlGroup&) const = default;
};

// The controls one engine knows: the groups the help can list and the default
// bindings (what a first run gets, and what an unusable controls file falls
// back to). The engine ships only its generic ones: the "General" group
// (pause on Escape, the help on F1), always listed last, and a pad's Start and
// Back pressing Escape and F1. The game adds its own at start-up.
class ControlRegistry : public EngineSubsystem {
 public:
  static constexpr const char* kGeneral = "General";

  explicit ControlRegistry(Engine& engine);
  static ControlRegistry& Of(Engine& engine);

  // A group of the same name is replaced, so registering twice changes nothing;
  // new groups are listed in the order they come, before "General".
  void AddGroup(ControlGroup group);
  // In the help's order, "General" last.
  const std::vector<ControlGroup>& groups() const { return groups_; }
  const ControlGroup* FindGroup(std::string_view name) const;

  // Adds every binding of `bindings` to the defaults (an identical one is kept once).
  void AddDefaults(const Bindings& bindings);
  // The game's defaults, then the engine's generic ones.
  Bindings defaults() const;

  // What the engine ships on its own.
  static ControlGroup GeneralGroup();
  static Bindings GenericBindings();

 private:
  std::vector<ControlGroup> groups_;
  Bindings added_;
};

}  // namespace ws
