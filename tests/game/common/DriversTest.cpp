/*
 * Scripted input axes drive two vehicles and a walking worker, and the tests check what reaches
 * the physics side. Each test sets axes, runs fixed steps of 0.02 s and then reads the command,
 * speed or position that came out. Axis values stay set until they are changed, so later steps
 * build on earlier ones. Both tests end by disabling the driver component while axes are still
 * held.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineFixture.h"
#include "game/common/ControlAxes.h"
#include "game/common/VehicleDriver.h"
#include "game/common/WorkerDriver.h"
#include "platform/core/Engine.h"
#include "platform/input/TouchControls.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/StaticScenery.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WalkingCharacter.h"

namespace ws::test {
namespace {

class DriversTest : public EngineTest {
 protected:
  static constexpr double kStep = 0.02;  // one physics step per frame

  DriversTest() { PlaceGround(engine); }
  ScriptedInput& input() { return TouchControls::Of(engine).scripted(); }
  void Steps(int n) { engine.RunFrames(n, kStep); }

  // The root holds the body, controller and driver, while the collider sits on a child. With the
  // child 0.9 up and a box 1 high, the hull spans 0.4 to 1.4 above the root.
  VehicleController& Truck(const std::string& name, Vec3 at) {
    GameObject& root = engine.CreateObject(name);
    root.transform().SetPosition(at);
    root.AddComponent<Rigidbody>();
    auto& vc = root.AddComponent<VehicleController>();
    vc.tuning.wheels = VehicleTuning::FourWheels(0.8f, 1.3f, -1.3f, 0.3f);
    root.AddComponent<VehicleDriver>();
    GameObject& chassis = engine.CreateObject(name + "Chassis", &root.transform());
    chassis.transform().SetLocalPosition(Vec3(0.0f, 0.9f, 0.0f));
    chassis.AddComponent<BoxCollider>().size = Vec3(2.0f, 1.0f, 4.0f);
    return vc;
  }

  WalkingCharacter& Worker() {
    GameObject& w = engine.CreateObject("Worker");
    auto& walker = w.AddComponent<WalkingCharacter>();
    driver = &w.AddComponent<WorkerDriver>();
    return walker;
  }

  WorkerDriver* driver = nullptr;
};

// Two vehicles on the same axes: only the one whose switch is on gets them,
// in the same physics step; the other is handed a command with every lever let go.
TEST_F(DriversTest, TheVehicleDriverHandsOverTheAxesOnlyWhileItsVehicleIsDriven) {
  VehicleController& driven = Truck("Van", Vec3(-5.0f, 0.5f, 0.0f));
  VehicleController& parked = Truck("Loader", Vec3(5.0f, 0.5f, 0.0f));
  driven.SetDriverControl(true);
  // Half a second (25 x 0.02) without any axis set gives the trucks, placed at height 0.5, time to
  // come to rest on the ground.
  Steps(25);
  input().SetAxis(DriveAxis::kThrottle, 1.0f);
  input().SetAxis(DriveAxis::kSteering, -0.5f);
  input().SetAxis(DriveAxis::kHandbrake, 0.25f);
  Steps(1);
  EXPECT_EQ(driven.command, (VehicleCommand{1.0f, -0.5f, 0.25f}));
  EXPECT_EQ(parked.command, VehicleCommand{});
  EXPECT_NEAR(driven.lastWheelCommand().brakeForce, 0.25f * driven.tuning.handbrakeForce, 1e-3f)
      << "answered in the same step";
  // Throttle and steering stay held, so the truck can gain speed now, and the swap below expects
  // 1, -0.5 and 0.
  input().SetAxis(DriveAxis::kHandbrake, 0.0f);
  Steps(50);
  EXPECT_GT(driven.speed(), 1.0f);
  EXPECT_NEAR(parked.speed(), 0.0f, 0.01f);

  // Switched over: the roles swap at the next step.
  driven.SetDriverControl(false);
  parked.SetDriverControl(true);
  Steps(1);
  EXPECT_EQ(driven.command, VehicleCommand{});
  EXPECT_EQ(parked.command, (VehicleCommand{1.0f, -0.5f, 0.0f}));

  // A driver switched off lets go of its vehicle.
  parked.gameObject().GetComponent<VehicleDriver>()->SetEnabled(false);
  // Checked before a step runs: disabling clears the command at once. The step after it shows that
  // the command is not filled again although driver control is still on.
  EXPECT_EQ(parked.command, VehicleCommand{});
  Steps(1);
  EXPECT_EQ(parked.command, VehicleCommand{});
}

TEST_F(DriversTest, TheWorkerDriverWalksByTheAxesInTheViewsFrame) {
  WalkingCharacter& walker = Worker();
  Transform& worker = walker.transform();
  Steps(10);
  struct Case {
    const char* what;
    float viewYaw;  // < 0: no view
    float x, y;
    Vec3 way;
  };
  const Case cases[] = {
      {"no view: forward is the world's +z", -1.0f, 0.0f, 1.0f, Vec3(0, 0, 1)},
      {"no view: right is +x", -1.0f, 1.0f, 0.0f, Vec3(1, 0, 0)},
      {"view toward +x: forward is +x", 90.0f, 0.0f, 1.0f, Vec3(1, 0, 0)},
      {"view toward +x: right is -z", 90.0f, 1.0f, 0.0f, Vec3(0, 0, -1)},
      {"a diagonal is no faster", -1.0f, 1.0f, 1.0f, glm::normalize(Vec3(1, 0, 1))},
  };
  GameObject& cam = engine.CreateObject("WorkerCam");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cam.transform().SetLocalEulerAngles(Vec3(30.0f, c.viewYaw, 0.0f));  // pitched down, as the camera is
    driver->viewReference = c.viewYaw < 0.0f ? nullptr : &cam.transform();
    input().SetAxis(WalkAxis::kX, c.x);
    input().SetAxis(WalkAxis::kY, c.y);
    const Vec3 start = worker.position();
    Steps(50);
    const Vec3 moved = worker.position() - start;
    // 50 steps of 0.02 s make one second, so the distance equals the speed. Axes of (1, 1) have
    // length 1.41 and would carry the worker 1.41 times as far if they were not limited.
    EXPECT_NEAR(glm::length(moved), walker.walkSpeed, 0.1f);
    EXPECT_GT(glm::dot(glm::normalize(moved), c.way), 0.99f);
  }

  // Disabled, the driver stops the worker whatever the axes say.
  driver->SetEnabled(false);
  // The axes still hold (1, 1) from the last case, and no step has run since the driver was
  // disabled.
  EXPECT_EQ(walker.walkDirection, Vec3(0.0f));
  const Vec3 stopped = worker.position();
  Steps(20);
  EXPECT_LT(glm::length(worker.position() - stopped), 1e-3f);
}

}  // namespace
}  // namespace ws::test
