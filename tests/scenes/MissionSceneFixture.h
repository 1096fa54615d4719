#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "SceneTestFixture.h"
#include "game/common/ControlAxes.h"
#include "game/common/WorkerDriver.h"
#include "game/flow/MissionUI.h"
#include "platform/core/Engine.h"
#include "platform/input/TouchControls.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WalkingCharacter.h"
#include "platform/ui/Graphics.h"
#include "scenes/gameplay/MapLayout.h"

namespace ws::test {

// "GamePlay" started on a mission with its briefing closed, advanced one physics
// step per frame, worked through the touch axes as a player would.
class MissionSceneTest : public GameScenesTest {
 protected:
  static constexpr double kStep = 0.02;

  void StartMission(int level) {
    prefs().SetLevelUnlock(10);
    prefs().SetLevel(level);
    Load("GamePlay");
    if (auto* briefing = engine.FindObjectOfType<MissionUI>()) briefing->btnCloseBriefing();
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kStep);
  }
  void StepSeconds(double s) { Steps(static_cast<int>(std::lround(s / kStep))); }
  // Steps until `done` holds; false after `maxSeconds` of game time.
  bool StepUntil(const std::function<bool()>& done, double maxSeconds) {
    for (int i = 0; i < static_cast<int>(maxSeconds / kStep); ++i) {
      if (done()) return true;
      engine.RunFrame(kStep);
    }
    return done();
  }

  ScriptedInput& input() { return TouchControls::Of(engine).scripted(); }
  void Hold(const char* axis, float value) { input().SetAxis(axis, value); }
  void Release() { input().ReleaseAll(); }

  // The instruction on show, or "" while the panel is hidden.
  std::string Instruction() {
    Transform* line = Obj("RuntimeInstruct").transform().GetChild(0);
    return line->gameObject().activeSelf() ? line->gameObject().GetComponent<Text>()->text : "";
  }
  bool Active(const std::string& name) { return Obj(name).activeInHierarchy(); }
  VehicleController& Drive(const std::string& vehicle) { return *Obj(vehicle).GetComponent<VehicleController>(); }

  // Puts a vehicle at a pose (root height as given) and lets it settle on its wheels.
  void Place(const std::string& vehicle, const scene::Pose& pose) {
    Obj(vehicle).transform().SetPositionAndRotation(pose.position, QuatFromEuler(pose.euler()));
    StepSeconds(1.0);
  }
  // A joint's folded x (or y) angle as the arm controllers read it.
  static float Folded(float a) { return a > 180.0f ? a - 360.0f : a; }

  // Holds an axis at `value` until `done`, then lets go; false on time-out.
  bool HoldUntil(const char* axis, float value, const std::function<bool()>& done, double maxSeconds) {
    Hold(axis, value);
    const bool ok = StepUntil(done, maxSeconds);
    input().ReleaseAxis(axis);
    return ok;
  }
  // Turns a joint with its axis until its folded angle reaches `target`.
  bool MoveJoint(const char* axis, const std::function<float()>& angle, float target, double maxSeconds = 8.0) {
    const float dir = target > angle() ? 1.0f : -1.0f;
    return HoldUntil(
        axis, dir, [&] { return dir > 0.0f ? angle() >= target : angle() <= target; }, maxSeconds);
  }

  // Walks the worker towards a point on the ground, in the frame of the camera
  // his walking axes are read in, until `done`.
  bool WalkToward(GameObject& worker, Vec2 target, const std::function<bool()>& done, double maxSeconds) {
    auto* driver = worker.GetComponent<WorkerDriver>();
    const bool ok = StepUntil(
        [&] {
          if (done()) return true;
          const Vec3 at = worker.transform().position();
          Vec2 d = target - Vec2(at.x, at.z);
          if (glm::length(d) > 1e-3f) d = glm::normalize(d);
          float viewYaw = 0.0f;
          if (Transform* view = driver ? driver->viewReference.get() : nullptr) {
            const Vec3 f = view->forward();
            viewYaw = std::atan2(f.x, f.z);
          }
          // World direction into the view's frame: turn back by the view's heading.
          const float c = std::cos(viewYaw), s = std::sin(viewYaw);
          Hold(WalkAxis::kX, c * d.x - s * d.y);
          Hold(WalkAxis::kY, s * d.x + c * d.y);
          return false;
        },
        maxSeconds);
    input().ReleaseAxis(WalkAxis::kX);
    input().ReleaseAxis(WalkAxis::kY);
    return ok;
  }

  // Drives a vehicle at full throttle (+1 or -1) steering towards a point, until `done`.
  bool DriveToward(GameObject& vehicle, Vec2 target, float throttle, const std::function<bool()>& done,
                   double maxSeconds) {
    const bool ok = StepUntil(
        [&] {
          if (done()) return true;
          const Transform& t = vehicle.transform();
          const Vec3 at = t.position();
          const Vec3 f = t.forward();
          const float heading = std::atan2(f.x, f.z);
          // Backing up, the vehicle's tail points the way it goes.
          const Vec2 way = throttle > 0.0f ? target - Vec2(at.x, at.z) : Vec2(at.x, at.z) - target;
          const float want = std::atan2(way.x, way.y);
          float err = glm::degrees(want - heading);
          err = DeltaAngle(0.0f, err);
          Hold(DriveAxis::kThrottle, throttle);
          Hold(DriveAxis::kSteering, std::clamp(err / 15.0f, -1.0f, 1.0f) * (throttle > 0.0f ? 1.0f : -1.0f));
          return false;
        },
        maxSeconds);
    input().ReleaseAxis(DriveAxis::kThrottle);
    input().ReleaseAxis(DriveAxis::kSteering);
    return ok;
  }
};

}  // namespace ws::test
