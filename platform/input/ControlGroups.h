#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ws {

// One thing the player can do, as the help lists it: drive `axis` toward the
// sign of `direction`, or press the key `press`.
struct ControlAction {
  std::string label;
  std::string axis;
  float direction = 1.0f;
  std::string press;
};

// The controls of one vehicle part or mode ("Driving", "Excavator arm", ...).
// The arm groups share the touch axes, so one binding serves every vehicle.
struct ControlGroup {
  std::string name;
  std::vector<ControlAction> actions;
};

// Every group, in the order the help shows them; "General" is always shown.
const std::vector<ControlGroup>& ControlGroups();
const ControlGroup* FindControlGroup(std::string_view name);

}  // namespace ws
