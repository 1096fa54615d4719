#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "autoplay/Task.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ws {

class GameObject;
class Transform;

namespace autoplay {

// Clicks a button once it is on screen, active and enabled, as a player's click.
class PressButton : public Task {
 public:
  explicit PressButton(std::string objectName, double timeout = 15.0);
  // The name is looked up when the task begins (e.g. a field of a scene component).
  PressButton(std::string label, std::function<std::string()> objectName, double timeout = 15.0);

 protected:
  void Begin(BotContext& ctx) override;
  TaskResult Step(BotContext& ctx) override;
  std::string Status(const BotContext& ctx) const override;

 private:
  std::function<std::string()> nameOf_;
  std::string name_;
};

// Holds touch axes at fixed values until a condition holds, then lets go.
class HoldAxes : public Task {
 public:
  HoldAxes(std::string label, std::vector<std::pair<std::string, float>> axes, std::function<bool(BotContext&)> until,
           double timeout);

 protected:
  TaskResult Step(BotContext& ctx) override;
  void End(BotContext& ctx) override;

 private:
  std::vector<std::pair<std::string, float>> axes_;
  std::function<bool(BotContext&)> until_;
};

// One joint of an arm as the player works it: a touch axis that, held at
// exactly +1 or -1, turns the joint by up to `step` (local Euler degrees) per
// physics step (less while a press ramps up), while the joint's folded angle
// component is inside its limits.
struct ArmJoint {
  std::string axis;
  Ref<Transform> joint;
  Vec3 step{0.0f};
  int component = 0;  // Euler component the limits are tested on: 0 x, 1 y, 2 z
  float min = -180.0f;
  float max = 180.0f;
};

// Works the joints of an arm so that a point on it (the bucket) goes where a
// cost is lowest: every frame each joint is held at the full deflection that
// lowers the cost most, or let go when neither does. Ends when `until` holds;
// fails when the arm settles (no joint helps) without it, unless `settleIsDone`.
struct ArmGoal {
  std::vector<ArmJoint> joints;
  std::function<std::optional<Vec3>()> tool;            // world point on the arm; empty: gone
  std::function<std::optional<float>(Vec3 tool)> cost;  // empty: the target is gone
  std::function<bool(BotContext&)> until;               // the task is done
  bool settleIsDone = false;
  // Axes held meanwhile (e.g. the handbrake, so the vehicle stays put).
  std::vector<std::pair<std::string, float>> alsoHold;
  // Frames with no joint moving before the arm counts as settled.
  int settleFrames = 20;
  std::function<std::string()> describe;  // what the goal looks like now, for failures
};

class MoveArm : public Task {
 public:
  MoveArm(std::string label, ArmGoal goal, double timeout);

 protected:
  TaskResult Step(BotContext& ctx) override;
  void End(BotContext& ctx) override;
  std::string Status(const BotContext& ctx) const override;

 private:
  ArmGoal goal_;
  int stillFrames_ = 0;
};

// Folded angle of one Euler component, in (-180, 180], as arm controllers compare it.
float FoldedAngle(const Transform& joint, int component);

// Drives a vehicle with the throttle, steering and handbrake axes until a point
// is reached: steers toward the target from the vehicle's pose, slows down near
// it, turns around in reverse when the target is behind and close, backs out
// when stuck, and stops within the tolerance.
struct DriveGoal {
  std::function<GameObject*()> vehicle;         // the root carrying the VehicleController
  std::function<std::optional<Vec3>()> target;  // world point; empty: the target is gone
  // Arrive at this horizontal distance from the target (0: on it), e.g. an arm's reach.
  float standOff = 0.0f;
  float tolerance = 1.0f;
  // Arrive only with the target at most this far off the heading (degrees),
  // e.g. inside the arm's swing.
  float maxBearing = 180.0f;
  // The vehicle point that must come within reach (default: the root's position).
  std::function<Vec3()> reference;
  float cruiseSpeed = 6.0f;       // m/s
  float approachSpeed = 1.2f;     // m/s at the end
  float slowDownPerMetre = 0.5f;  // m/s of allowed speed per metre still to go
  bool stop = true;               // brake to a standstill on arrival
  // Ends the drive at once when it holds (e.g. the parking place took the vehicle).
  std::function<bool(BotContext&)> doneWhen;
  int maxUnstick = 8;
};

class DriveTo : public Task {
 public:
  DriveTo(std::string label, DriveGoal goal, double timeout);

 protected:
  TaskResult Step(BotContext& ctx) override;
  void End(BotContext& ctx) override;
  std::string Status(const BotContext& ctx) const override;

 private:
  enum class Mode { Forward, Reverse, Turning, Unstick, Detour, Braking };
  void Command(BotContext& ctx, float throttle, float steering, float handbrake);

  DriveGoal goal_;
  Mode mode_ = Mode::Forward;
  double modeSince_ = 0.0;
  double slowSince_ = -1.0;
  int unstickCount_ = 0;
  float unstickThrottle_ = -1.0f;
  float detourSide_ = 1.0f;
};

// Walks a character with the walking axes ("WalkX" +1 right, "WalkY" +1
// forward, in the frame of the view the player sees) to a point.
struct WalkGoal {
  std::function<GameObject*()> walker;
  std::function<std::optional<Vec3>()> target;
  float tolerance = 0.4f;
  std::function<bool(BotContext&)> doneWhen;
  // Yaw of the frame the walking axes are read in; default: the rendering camera's.
  std::function<float(const BotContext&)> frameYaw;
};

class WalkTo : public Task {
 public:
  WalkTo(std::string label, WalkGoal goal, double timeout);

 protected:
  TaskResult Step(BotContext& ctx) override;
  void End(BotContext& ctx) override;
  std::string Status(const BotContext& ctx) const override;

 private:
  WalkGoal goal_;
  Vec3 lastPosition_{0.0f};
  double checkedAt_ = -1.0;
  double sidestepUntil_ = -1.0;
  float sidestepSign_ = 1.0f;
};

namespace Axis {
inline constexpr const char* kWalkX = "WalkX";
inline constexpr const char* kWalkY = "WalkY";
}  // namespace Axis

}  // namespace autoplay
}  // namespace ws
