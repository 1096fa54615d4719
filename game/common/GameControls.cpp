#include "game/common/GameControls.h"

#include "game/common/ControlAxes.h"
#include "platform/input/Bindings.h"
#include "platform/input/ControlRegistry.h"

namespace ws {

namespace {

// One list for the excavator's arm and the magnet crane's: they share the arm panel.
std::vector<ControlAction> SwingBoomArm() {
  using namespace ArmAxis;
  return {{"Swing left", kBody, -1, {}}, {"Swing right", kBody, 1, {}}, {"Boom up", kArm, 1, {}},
          {"Boom down", kArm, -1, {}},   {"Arm out", kForeArm, 1, {}},  {"Arm in", kForeArm, -1, {}}};
}

// In the order the help lists them. The arm groups share the arm axes, so one
// binding serves every machine.
std::vector<ControlGroup> GameGroups() {
  using namespace ArmAxis;
  return {
      {"Driving",
       {{"Forward", DriveAxis::kThrottle, 1, {}},
        {"Reverse / brake", DriveAxis::kThrottle, -1, {}},
        {"Steer left", DriveAxis::kSteering, -1, {}},
        {"Steer right", DriveAxis::kSteering, 1, {}},
        {"Handbrake", DriveAxis::kHandbrake, 1, {}},
        {"Camera view", {}, 1, ControlKey::kCameraView}}},
      {"Excavator arm", SwingBoomArm()},
      {"Magnet crane arm", SwingBoomArm()},
      {"Bulldozer arm",
       {{"Arm up", kArm, 1, {}},
        {"Arm down", kArm, -1, {}},
        {"Piston out", kForeArm, 1, {}},
        {"Piston in", kForeArm, -1, {}},
        {"Hand up", kHand, 1, {}},
        {"Hand down", kHand, -1, {}}}},
      {"Magnet picker arm", {{"Arm up", kArm, 1, {}}, {"Arm down", kArm, -1, {}}}},
      {"Walking",
       {{"Walk forward", WalkAxis::kY, 1, {}},
        {"Walk back", WalkAxis::kY, -1, {}},
        {"Walk left", WalkAxis::kX, -1, {}},
        {"Walk right", WalkAxis::kX, 1, {}}}},
      // The worker's one tool button, whichever mission shows it.
      {"Site work", {{"Work / Hammer", {}, 1, ControlKey::kWork}}},
      {"Mission", {{"Briefing", {}, 1, ControlKey::kBriefing}, {"Start mission", {}, 1, ControlKey::kStart}}},
  };
}

}  // namespace

Bindings GameDefaultBindings() {
  using namespace ArmAxis;
  Bindings b;
  auto key = [&](const char* k, const char* axis, float v) { b.Add(Binding::KeyAxis(k, axis, v)); };
  // Driving and walking share the movement keys; only one of them is in use at a time.
  for (const char* axis : {DriveAxis::kThrottle, WalkAxis::kY}) {
    key("W", axis, 1);
    key("UpArrow", axis, 1);
    key("S", axis, -1);
    key("DownArrow", axis, -1);
  }
  for (const char* axis : {DriveAxis::kSteering, WalkAxis::kX}) {
    key("D", axis, 1);
    key("RightArrow", axis, 1);
    key("A", axis, -1);
    key("LeftArrow", axis, -1);
  }
  key("Space", DriveAxis::kHandbrake, 1);
  // The camera key, pressed by the pad's Y as well.
  b.Add(Binding::ButtonPress("Y", ControlKey::kCameraView));
  b.Add(Binding::ButtonPress("X", ControlKey::kWork));
  // The arm pairs sit in columns above and below each other: upper key is +1.
  key("E", kBody, 1);
  key("Q", kBody, -1);
  key("R", kArm, 1);
  key("F", kArm, -1);
  key("T", kForeArm, 1);
  key("G", kForeArm, -1);
  key("Y", kHand, 1);
  key("H", kHand, -1);

  // Devices report y down as +1; pushing a stick up means forward.
  b.Add(Binding::PadAxis("LeftX", DriveAxis::kSteering, 1));
  b.Add(Binding::PadAxis("LeftY", DriveAxis::kThrottle, -1));
  b.Add(Binding::PadAxis("LeftX", WalkAxis::kX, 1));
  b.Add(Binding::PadAxis("LeftY", WalkAxis::kY, -1));
  b.Add(Binding::ButtonAxis("A", DriveAxis::kHandbrake, 1));
  // The left trigger brakes as far as it is pressed (the bulldozer's hand
  // reads it only at full travel).
  b.Add(Binding::PadAxis("TriggerLeft", DriveAxis::kHandbrake, 1));
  // The arm controls move a joint only at exactly +-1: the sticks snap near full.
  b.Add(Binding::PadAxis("RightX", kBody, 1, true));
  b.Add(Binding::PadAxis("RightY", kArm, -1, true));
  b.Add(Binding::ButtonAxis("RightShoulder", kForeArm, 1));
  b.Add(Binding::ButtonAxis("LeftShoulder", kForeArm, -1));
  b.Add(Binding::PadAxis("TriggerRight", kHand, 1, true));
  b.Add(Binding::PadAxis("TriggerLeft", kHand, -1, true));
  return b;
}

void RegisterGameControls(Engine& engine) {
  ControlRegistry& registry = ControlRegistry::Of(engine);
  for (ControlGroup& g : GameGroups()) registry.AddGroup(std::move(g));
  registry.AddDefaults(GameDefaultBindings());
}

}  // namespace ws
