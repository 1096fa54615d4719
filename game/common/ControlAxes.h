#pragma once

namespace ws {

// The touch-control axes the game's panels, keys and pads drive, and its drivers read.

namespace DriveAxis {
inline constexpr const char* kThrottle = "Throttle";    // +1 forward, -1 reverse
inline constexpr const char* kSteering = "Steering";    // +1 right, -1 left
inline constexpr const char* kHandbrake = "Handbrake";  // 1 holds the vehicle
}  // namespace DriveAxis

namespace WalkAxis {
inline constexpr const char* kX = "WalkX";  // +1 right
inline constexpr const char* kY = "WalkY";  // +1 forward
}  // namespace WalkAxis

// Every arm shares these; each arm controller gives them its own joints.
namespace ArmAxis {
inline constexpr const char* kBody = "ExcvatorBody";
inline constexpr const char* kArm = "ExcvatorArm";
inline constexpr const char* kForeArm = "ExcvatorForeArm";
inline constexpr const char* kHand = "ExcvatorHand";
}  // namespace ArmAxis

// Keys the game reacts to by name (a pad button may press them too).
namespace ControlKey {
inline constexpr const char* kCameraView = "C";  // cycles the camera view
inline constexpr const char* kWork = "X";        // the Work and Hammer buttons, whichever shows
inline constexpr const char* kBriefing = "B";    // opens the mission's briefing again
inline constexpr const char* kStart = "Return";  // closes the briefing and starts the mission
}  // namespace ControlKey

}  // namespace ws
