/*
 * Holds the fixed table of what the player can do, grouped by vehicle part or mode, and finds one
 * group by its name. The lookup walks the table that the first function returns, so a pointer it
 * gives out points into that table and stays valid until static destruction.
 */
#include "platform/input/ControlGroups.h"

namespace ws {

const std::vector<ControlGroup>& ControlGroups() {
  // Built on the first call and shared by reference afterwards. An entry names an axis or a key:
  // Steer left drives Steering below zero, while Pause has no axis and presses Escape.
  static const std::vector<ControlGroup> groups{
      {"Driving",
       {{"Forward", "Throttle", 1, {}},
        {"Reverse / brake", "Throttle", -1, {}},
        {"Steer left", "Steering", -1, {}},
        {"Steer right", "Steering", 1, {}},
        {"Handbrake", "Handbrake", 1, {}}}},
      {"Excavator arm",
       {{"Swing left", "ExcvatorBody", -1, {}},
        {"Swing right", "ExcvatorBody", 1, {}},
        {"Boom up", "ExcvatorArm", 1, {}},
        {"Boom down", "ExcvatorArm", -1, {}},
        {"Arm out", "ExcvatorForeArm", 1, {}},
        {"Arm in", "ExcvatorForeArm", -1, {}}}},
      {"Bulldozer arm",
       {{"Arm up", "ExcvatorArm", 1, {}},
        {"Arm down", "ExcvatorArm", -1, {}},
        {"Piston out", "ExcvatorForeArm", 1, {}},
        {"Piston in", "ExcvatorForeArm", -1, {}},
        {"Hand up", "ExcvatorHand", 1, {}},
        {"Hand down", "ExcvatorHand", -1, {}}}},
      {"Magnet picker arm", {{"Arm up", "ExcvatorArm", 1, {}}, {"Arm down", "ExcvatorArm", -1, {}}}},
      {"Walking",
       {{"Walk forward", "WalkY", 1, {}},
        {"Walk back", "WalkY", -1, {}},
        {"Walk left", "WalkX", -1, {}},
        {"Walk right", "WalkX", 1, {}}}},
      {"General", {{"Pause", {}, 1, "Escape"}, {"Controls help", {}, 1, "F1"}}},
  };
  return groups;
}

// The name must match exactly, case included; null when no group has it.
const ControlGroup* FindControlGroup(std::string_view name) {
  for (const ControlGroup& g : ControlGroups())
    if (g.name == name) return &g;
  return nullptr;
}

}  // namespace ws
