/*
 * Plays the game through its controls: clicks a button, holds axes, works an arm, drives a vehicle
 * or walks a character. A task's Step reads the scene afresh, mostly through the goal's callbacks,
 * so targets may move or vanish between frames. It ends with Done or Fail when a condition decides
 * it, and otherwise sets this frame's axes and returns Running. Members carry what must last
 * between frames, such as the drive's mode and its timers. Axes are given back in End, which the
 * base class calls on success, failure and abort alike.
 */
#include "autoplay/Skills.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "autoplay/SceneQuery.h"
#include "game/common/ControlAxes.h"
#include "game/common/WorkerDriver.h"
#include "platform/core/Engine.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WalkingCharacter.h"
#include "platform/ui/Button.h"

namespace ws::autoplay {

namespace {

std::string Format(const char* fmt, double a, double b = 0.0, double c = 0.0) {
  char text[160];
  std::snprintf(text, sizeof text, fmt, a, b, c);
  return text;
}

// Zero counts as positive, so a turn gets a side even with the target dead ahead.
float Sign(float v) { return v < 0.0f ? -1.0f : 1.0f; }

}  // namespace

// ---------------------------------------------------------------- PressButton

PressButton::PressButton(std::string objectName, double timeout)
    : Task("press " + objectName), nameOf_([objectName] { return objectName; }) {
  SetTimeout(timeout);
}

PressButton::PressButton(std::string label, std::function<std::string()> objectName, double timeout)
    : Task(std::move(label)), nameOf_(std::move(objectName)) {
  SetTimeout(timeout);
}

void PressButton::Begin(BotContext&) { name_ = nameOf_ ? nameOf_() : std::string(); }

TaskResult PressButton::Step(BotContext& ctx) {
  if (name_.empty()) return TaskResult::Fail("no button to press");
  Button* button = FindClickableButton(ctx.engine(), name_);
  // Not clickable yet is no failure: the task waits, and a time-out then reports the reason from
  // Status.
  if (!button) return TaskResult::Running();
  if (!button->Click()) return TaskResult::Fail("'" + name_ + "' refused the click");
  return TaskResult::Done();
}

std::string PressButton::Status(const BotContext& ctx) const { return WhyNotClickable(ctx.engine(), name_); }

// ------------------------------------------------------------------- HoldAxes

HoldAxes::HoldAxes(std::string label, std::vector<std::pair<std::string, float>> axes,
                   std::function<bool(BotContext&)> until, double timeout)
    : Task(std::move(label)), axes_(std::move(axes)), until_(std::move(until)) {
  SetTimeout(timeout);
}

TaskResult HoldAxes::Step(BotContext& ctx) {
  // Asked before the axes are touched, so a condition that already holds ends the task without a
  // frame of input.
  if (until_ && until_(ctx)) return TaskResult::Done();
  for (const auto& [axis, value] : axes_) ctx.input().SetAxis(axis, value);
  return TaskResult::Running();
}

void HoldAxes::End(BotContext& ctx) {
  for (const auto& [axis, value] : axes_) ctx.input().ReleaseAxis(axis);
}

// -------------------------------------------------------------------- MoveArm

float FoldedAngle(const Transform& joint, int component) {
  const float a = joint.localEulerAngles()[component];
  // A reading of 350 becomes -10, so limits such as -30 to 45 work with plain comparisons.
  return a > 180.0f ? a - 360.0f : a;
}

MoveArm::MoveArm(std::string label, ArmGoal goal, double timeout) : Task(std::move(label)), goal_(std::move(goal)) {
  SetTimeout(timeout);
}

// The joints are judged one by one, from the tool point and cost read at the start of the frame.
// How their moves add up shows only on the next frame, when both are read again.
TaskResult MoveArm::Step(BotContext& ctx) {
  if (goal_.until && goal_.until(ctx)) return TaskResult::Done();
  const std::optional<Vec3> tool = goal_.tool ? goal_.tool() : std::nullopt;
  if (!tool) return TaskResult::Fail("the arm's tool is gone");
  const std::optional<float> now = goal_.cost(*tool);
  if (!now) return TaskResult::Fail("the arm's target is gone");

  // A move must buy a little, or the arm would twitch around its best pose.
  constexpr float kWorthIt = 1e-5f;
  bool moving = false;
  for (const ArmJoint& j : goal_.joints) {
    const Transform* joint = j.joint.get();
    if (!joint) return TaskResult::Fail("joint '" + j.axis + "' is gone");
    const float angle = FoldedAngle(*joint, j.component);
    float best = 0.0f;
    // Letting go is the starting choice, and a direction must beat it by kWorthIt. The second
    // direction must also beat the first, as bestCost drops with a choice taken.
    float bestCost = *now - kWorthIt;
    for (const float command : {1.0f, -1.0f}) {
      // The controller refuses a move from a limit; do not wait on one it will refuse.
      if (command > 0.0f && !(angle < j.max)) continue;
      if (command < 0.0f && !(angle > j.min)) continue;
      // Costs one step of this joint alone. An empty answer only rules out this direction; it does
      // not fail the task.
      const std::optional<float> c = goal_.cost(PredictJointMove(*joint, j.step * command, *tool));
      if (c && *c < bestCost) {
        best = command;
        bestCost = *c;
      }
    }
    ctx.input().SetAxis(j.axis, best);
    moving = moving || best != 0.0f;
  }
  for (const auto& [axis, value] : goal_.alsoHold) ctx.input().SetAxis(axis, value);

  // Counts quiet frames in a row, so one moving joint starts it again. With settleFrames at 20,
  // the twentieth ends the task.
  stillFrames_ = moving ? 0 : stillFrames_ + 1;
  if (stillFrames_ >= goal_.settleFrames) {
    if (goal_.settleIsDone) return TaskResult::Done();
    return TaskResult::Fail("the arm settled without reaching its goal; " + Status(ctx));
  }
  return TaskResult::Running();
}

void MoveArm::End(BotContext& ctx) {
  for (const ArmJoint& j : goal_.joints) ctx.input().ReleaseAxis(j.axis);
  for (const auto& [axis, value] : goal_.alsoHold) ctx.input().ReleaseAxis(axis);
}

std::string MoveArm::Status(const BotContext&) const {
  std::string s = goal_.describe ? goal_.describe() : std::string();
  for (const ArmJoint& j : goal_.joints)
    if (const Transform* joint = j.joint.get())
      s += (s.empty() ? "" : ", ") + j.axis + Format(" at %.1f deg", FoldedAngle(*joint, j.component));
  return s;
}

// -------------------------------------------------------------------- DriveTo

namespace {

// How the drive behaves; tuned on the game's vehicles (top speeds 5 to 14 m/s).
struct DriveTuning {
  float steerPerDegree = 1.0f / 20.0f;  // full lock from 20 degrees off
  float speedGain = 0.6f;               // throttle per m/s short of the wanted speed
  float turnAroundAngle = 100.0f;       // target this far behind and close: turn on the spot
  // Far below the 100 degrees that start a turn, so small changes of bearing do not switch the
  // mode back and forth.
  float turnAroundDone = 35.0f;
  float turnAroundRadius = 18.0f;
  float turnAroundSpeed = 2.0f;
  double turnLegSeconds = 2.5;
  int turnLegs = 10;
  // At the stand-off but facing too far off: turn on the spot within this band.
  float faceBand = 3.0f;
  // A target nearly straight behind and not far: back straight onto it.
  float reverseAngle = 150.0f;
  float reverseDone = 120.0f;
  float reverseRadius = 30.0f;
  float reverseSpeed = 1.5f;
  float sharpTurnAngle = 45.0f;  // slow down in sharp turns
  float sharpTurnSpeed = 2.5f;
  float backOffSpeed = 1.2f;  // when closer than the stand-off
  float stuckSpeed = 0.25f;
  double stuckSeconds = 2.0;
  double unstickSeconds = 1.5;
  // After backing out, head this far off the target's bearing for a while, so
  // that an obstacle straight ahead is gone round instead of hit again.
  float detourAngle = 70.0f;
  double detourSeconds = 2.5;
  float stoppedSpeed = 0.1f;
  double brakeMaxSeconds = 4.0;
};
constexpr DriveTuning kDrive;

}  // namespace

DriveTo::DriveTo(std::string label, DriveGoal goal, double timeout) : Task(std::move(label)), goal_(std::move(goal)) {
  SetTimeout(timeout);
}

// The clamp lets callers pass a plain product: 60 degrees off gives 60 / 20 = 3, which becomes
// full lock at 1.
void DriveTo::Command(BotContext& ctx, float throttle, float steering, float handbrake) {
  ScriptedInput& in = ctx.input();
  in.SetAxis(DriveAxis::kThrottle, std::clamp(throttle, -1.0f, 1.0f));
  in.SetAxis(DriveAxis::kSteering, std::clamp(steering, -1.0f, 1.0f));
  in.SetAxis(DriveAxis::kHandbrake, handbrake);
}

// A small state machine. Arrival is tested before the other driving modes get their turn, so a
// vehicle that comes within reach while backing out still counts as arrived. After that the mode
// is settled, it gives a wanted speed and a steering value, and a shared throttle rule and stuck
// test close the frame.
TaskResult DriveTo::Step(BotContext& ctx) {
  if (goal_.doneWhen && goal_.doneWhen(ctx)) return TaskResult::Done();
  GameObject* vehicle = goal_.vehicle ? goal_.vehicle() : nullptr;
  if (!vehicle) return TaskResult::Fail("the vehicle is gone");
  const VehicleController* controller = vehicle->GetComponent<VehicleController>();
  if (!controller) return TaskResult::Fail("'" + vehicle->name + "' has no vehicle controller");
  const std::optional<Vec3> target = goal_.target ? goal_.target() : std::nullopt;
  if (!target) return TaskResult::Fail("the target is gone");

  const Transform& t = vehicle->transform();
  const Vec3 pos = t.position();
  const Vec3 ref = goal_.reference ? goal_.reference() : pos;
  const float speed = controller->speed();
  // Negative means too close: 4 m away with a stand-off of 5 gives -1. The bearing below is taken
  // from the root instead.
  const float remaining = FlatDistance(ref, *target) - goal_.standOff;
  const float err = BearingError(YawOf(t.forward()), pos, *target);
  const double now = ctx.now();
  const auto enter = [&](Mode m) {
    mode_ = m;
    modeSince_ = now;
  };

  // Braking is final: distance is not tested again, so rolling a little out of tolerance does not
  // restart the drive.
  if (mode_ == Mode::Braking) {
    Command(ctx, 0.0f, 0.0f, 1.0f);
    if (std::abs(speed) < kDrive.stoppedSpeed || now - modeSince_ > kDrive.brakeMaxSeconds) return TaskResult::Done();
    return TaskResult::Running();
  }
  if (std::abs(remaining) <= goal_.tolerance && std::abs(err) <= goal_.maxBearing) {
    if (!goal_.stop) return TaskResult::Done();
    enter(Mode::Braking);
    Command(ctx, 0.0f, 0.0f, 1.0f);
    return TaskResult::Running();
  }
  if (mode_ == Mode::Unstick) {
    if (now - modeSince_ < kDrive.unstickSeconds) {
      // In reverse, steering away from a side turns the nose toward it.
      Command(ctx, unstickThrottle_, -detourSide_, 0.0f);
      return TaskResult::Running();
    }
    enter(Mode::Detour);
    // The stuck clock was not touched while backing out. Left at its old start, it would call the
    // vehicle stuck again on the first slow frame of the detour.
    slowSince_ = -1.0;
  }
  if (mode_ == Mode::Detour && now - modeSince_ >= kDrive.detourSeconds) enter(Mode::Forward);

  const float flatToTarget = FlatDistance(pos, *target);
  const bool mustFace = goal_.maxBearing < kDrive.reverseAngle;
  // Reversing is tested first because its angles also pass the turn test. With no bearing limit,
  // 170 degrees off at 10 m reverses, while 120 degrees off turns. The last case is a vehicle near
  // its stand-off but outside maxBearing.
  if (mode_ == Mode::Forward) {
    if (!mustFace && std::abs(err) > kDrive.reverseAngle && flatToTarget < kDrive.reverseRadius)
      enter(Mode::Reverse);
    else if (std::abs(err) > kDrive.turnAroundAngle && flatToTarget < kDrive.turnAroundRadius)
      enter(Mode::Turning);
    else if (std::abs(err) > goal_.maxBearing && remaining < goal_.tolerance + kDrive.faceBand)
      enter(Mode::Turning);
  }
  if (mode_ == Mode::Reverse && std::abs(err) < kDrive.reverseDone) enter(Mode::Forward);
  // A tight goal needs a tighter finish: a maxBearing of 20 ends the turn below 10 degrees instead
  // of 35. Failing that, 10 legs of 2.5 s end it after 25 s.
  if (mode_ == Mode::Turning && (std::abs(err) < std::min(kDrive.turnAroundDone, 0.5f * goal_.maxBearing) ||
                                 now - modeSince_ > kDrive.turnLegSeconds * kDrive.turnLegs))
    enter(Mode::Forward);

  float wanted = 0.0f;
  float steering = 0.0f;
  if (mode_ == Mode::Turning) {
    // A turn on the spot in legs: back with opposite lock, then forward with
    // lock, each swinging the nose toward the target.
    const bool back = static_cast<int>((now - modeSince_) / kDrive.turnLegSeconds) % 2 == 0;
    // The leg index is the time in this mode over 2.5 s: at 1 s it is 0, so back; at 3 s it is 1,
    // so forward.
    wanted = back ? -kDrive.turnAroundSpeed : kDrive.turnAroundSpeed;
    steering = back ? -Sign(err) : Sign(err);
  } else if (mode_ == Mode::Detour) {
    wanted = kDrive.sharpTurnSpeed;
    // Aims to bring the target 70 degrees off the nose, on the side opposite detourSide_. With err
    // 10 and side 1, (10 + 70) / 20 = 4 is clamped to full lock.
    steering = (err + detourSide_ * kDrive.detourAngle) * kDrive.steerPerDegree;
  } else if (remaining < 0.0f) {
    // Closer than the stand-off: back away, nose kept toward the target
    // (in reverse, steering right turns the nose left).
    if (std::abs(err) < 90.0f) {
      wanted = -kDrive.backOffSpeed;
      steering = -err * kDrive.steerPerDegree;
    } else {
      wanted = kDrive.backOffSpeed;
      steering = err * kDrive.steerPerDegree;
    }
  } else if (mode_ == Mode::Reverse) {
    // Tail on the target. In reverse the body turns against the steering.
    const float tailErr = DeltaAngle(0.0f, err - 180.0f);
    // At 4 m and 0.5 per metre the product is 2, capped at 1.5. std::clamp needs ordered bounds,
    // so approachSpeed must not exceed reverseSpeed here.
    wanted = -std::clamp(remaining * goal_.slowDownPerMetre, goal_.approachSpeed, kDrive.reverseSpeed);
    steering = -tailErr * kDrive.steerPerDegree;
  } else {
    // With the defaults, 20 m to go allows 10 and is capped at 6, 8 m allows 4, and 1 m allows
    // 0.5, raised to 1.2 to keep the vehicle moving.
    wanted = std::clamp(remaining * goal_.slowDownPerMetre, goal_.approachSpeed, goal_.cruiseSpeed);
    if (std::abs(err) > kDrive.sharpTurnAngle) wanted = std::min(wanted, kDrive.sharpTurnSpeed);
    steering = err * kDrive.steerPerDegree;
  }
  // The second term keeps some throttle at the right speed: wanting 6 at 6 m/s still gives 0.6,
  // where the gain alone gives 0.
  const float throttle = std::clamp((wanted - speed) * kDrive.speedGain + wanted * 0.1f, -1.0f, 1.0f);
  Command(ctx, throttle, steering, 0.0f);

  // Pushing without moving: back out the other way for a moment.
  if (std::abs(throttle) > 0.4f && std::abs(speed) < kDrive.stuckSpeed) {
    if (slowSince_ < 0.0) slowSince_ = now;
    if (now - slowSince_ > kDrive.stuckSeconds) {
      // The count covers the whole drive and is not cleared by getting free: with maxUnstick at 8,
      // the ninth time fails.
      if (++unstickCount_ > goal_.maxUnstick) return TaskResult::Fail("stuck; " + Status(ctx));
      unstickThrottle_ = wanted > 0.0f ? -0.8f : 0.8f;
      // Try the side the target leans to first, then the other, in turn.
      detourSide_ = unstickCount_ == 1 ? Sign(err) : -detourSide_;
      enter(Mode::Unstick);
      ctx.Trace(label() + ": stuck, backing out");
    }
  } else {
    slowSince_ = -1.0;
  }
  return TaskResult::Running();
}

void DriveTo::End(BotContext& ctx) {
  ScriptedInput& in = ctx.input();
  in.ReleaseAxis(DriveAxis::kThrottle);
  in.ReleaseAxis(DriveAxis::kSteering);
  in.ReleaseAxis(DriveAxis::kHandbrake);
}

std::string DriveTo::Status(const BotContext&) const {
  GameObject* vehicle = goal_.vehicle ? goal_.vehicle() : nullptr;
  const std::optional<Vec3> target = goal_.target ? goal_.target() : std::nullopt;
  if (!vehicle || !target) return {};
  const Vec3 pos = vehicle->transform().position();
  const Vec3 ref = goal_.reference ? goal_.reference() : pos;
  const VehicleController* controller = vehicle->GetComponent<VehicleController>();
  return vehicle->name + Format(" %.1f m from the target (wanted %.1f), speed %.1f m/s", FlatDistance(ref, *target),
                                goal_.standOff, controller ? controller->speed() : 0.0f);
}

// --------------------------------------------------------------------- WalkTo

namespace {

struct WalkTuning {
  float fullSpeedFrom = 1.0f;  // metres: nearer than this, walk slower
  float slowest = 0.35f;
  double checkEvery = 1.0;
  float minProgress = 0.3f;  // metres per check, else sidestep
  double sidestepSeconds = 0.8;
};
constexpr WalkTuning kWalk;

}  // namespace

WalkTo::WalkTo(std::string label, WalkGoal goal, double timeout) : Task(std::move(label)), goal_(std::move(goal)) {
  SetTimeout(timeout);
}

TaskResult WalkTo::Step(BotContext& ctx) {
  // Comes before the walker test, so an arrival that takes the walker out of the scene ends as
  // done, not as a failure.
  if (goal_.doneWhen && goal_.doneWhen(ctx)) return TaskResult::Done();
  GameObject* walker = goal_.walker ? goal_.walker() : nullptr;
  if (!walker || !walker->activeInHierarchy()) return TaskResult::Fail("the walker is gone");
  const std::optional<Vec3> target = goal_.target ? goal_.target() : std::nullopt;
  if (!target) return TaskResult::Fail("the target is gone");

  const Vec3 pos = walker->transform().position();
  const float d = FlatDistance(pos, *target);
  // Also keeps a zero vector from the normalize below, given a tolerance of 0 or more.
  if (d <= goal_.tolerance) return TaskResult::Done();

  const double now = ctx.now();
  if (checkedAt_ < 0.0 || now - checkedAt_ >= kWalk.checkEvery) {
    // The first pass has no earlier position and only records one. Later, under 0.3 m between
    // checks means blocked.
    if (checkedAt_ >= 0.0 && FlatDistance(lastPosition_, pos) < kWalk.minProgress && now >= sidestepUntil_) {
      sidestepUntil_ = now + kWalk.sidestepSeconds;
      // Flipped before use, so the first sidestep goes left of the way to the target and the next
      // one right.
      sidestepSign_ = -sidestepSign_;
    }
    checkedAt_ = now;
    lastPosition_ = pos;
  }

  Vec3 dir = glm::normalize(Flat(*target - pos));
  if (now < sidestepUntil_) dir = Vec3(dir.z, 0.0f, -dir.x) * sidestepSign_;

  float yaw = 0.0f;
  if (goal_.frameYaw) {
    yaw = goal_.frameYaw(ctx);
  } else if (const auto* driver = walker->GetComponent<WorkerDriver>()) {
    // The driver reads the axes in its view's yaw frame, or the world's.
    if (const Transform* view = driver->viewReference.get()) yaw = YawOf(view->forward());
  }
  const float r = glm::radians(yaw);
  // Yaw runs from +Z toward +X: at 90 degrees forward is (1, 0, 0) and right is (0, 0, -1).
  const Vec3 forward(std::sin(r), 0.0f, std::cos(r));
  const Vec3 right(std::cos(r), 0.0f, -std::sin(r));
  const float amount = std::clamp(d / kWalk.fullSpeedFrom, kWalk.slowest, 1.0f);
  ctx.input().SetAxis(Axis::kWalkX, glm::dot(dir, right) * amount);
  ctx.input().SetAxis(Axis::kWalkY, glm::dot(dir, forward) * amount);
  return TaskResult::Running();
}

void WalkTo::End(BotContext& ctx) {
  ctx.input().ReleaseAxis(Axis::kWalkX);
  ctx.input().ReleaseAxis(Axis::kWalkY);
}

std::string WalkTo::Status(const BotContext&) const {
  GameObject* walker = goal_.walker ? goal_.walker() : nullptr;
  const std::optional<Vec3> target = goal_.target ? goal_.target() : std::nullopt;
  if (!walker || !target) return {};
  return walker->name + Format(" %.1f m from the target", FlatDistance(walker->transform().position(), *target));
}

}  // namespace ws::autoplay
