#include "PhysicsFixture.h"

namespace ws::test {
namespace {

class VehicleTest : public PhysicsTest {
 protected:
  // The name doubles as the chassis tag. No command is given while the van settles, so a test
  // starts from rest.
  VehicleRig Drive(const std::string& name, const VehicleTuning& tuning = VanTuning(), float yaw = 0.0f) {
    VehicleRig rig = MakeVehicle(engine, name, Vec3(0, 0.5f, 0), name, tuning, yaw);
    rig.controller->SetDriverControl(true);
    StepSeconds(1.0);  // settle on the suspension
    return rig;
  }
  static float Yaw(const VehicleRig& rig) {
    const Vec3 f = rig.root->transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
};

TEST_F(VehicleTest, SettlesOnItsFourWheels) {
  VehicleRig van = Drive("Van");
  EXPECT_EQ(van.controller->wheelCount(), 4);
  EXPECT_EQ(van.controller->wheelsOnGround(), 4);
  EXPECT_NEAR(van.controller->speed(), 0.0f, 0.05f);
  EXPECT_EQ(van.body->mass, 1200.0f);  // from the tuning
  // Level, and the wheels where the layout put them, below the mounts.
  EXPECT_NEAR(glm::dot(van.root->transform().up(), Vec3(0, 1, 0)), 1.0f, 1e-3f);
  // Wheel 0 is the front left one, with left at -x; its centre rides one wheel radius above the
  // ground at y 0.
  const Vec3 frontLeft = van.controller->wheelPosition(0);
  EXPECT_NEAR(frontLeft.x, -0.8f, 0.02f);
  EXPECT_NEAR(frontLeft.z, 1.3f, 0.02f);
  EXPECT_NEAR(frontLeft.y, VanTuning().wheelRadius, 0.02f);
}

TEST_F(VehicleTest, WheelsStandAtTheirRestLengthAfterTheFirstStep) {
  VehicleRig van = MakeVehicle(engine, "Van", Vec3(0, 2.0f, 0), "Van");
  van.controller->SetDriverControl(true);
  Steps(1);
  // High above the ground: every wheel hangs the rest length below its mount,
  // in the chassis frame the step started from.
  ASSERT_EQ(van.controller->wheelCount(), 4);
  EXPECT_EQ(van.controller->wheelsOnGround(), 0);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // Measured from the start height of 2: the step's own fall is only about 4 mm (9.81 * 0.02 *
    // 0.02), within the tolerance of 1 cm.
    EXPECT_NEAR(van.controller->wheelPosition(i).y,
                2.0f + VanTuning().wheels[i].position.y - VanTuning().suspensionRestLength, 0.01f);
  }
}

TEST_F(VehicleTest, ThrottleDrivesForwardUpToTopSpeedAndBackOnReverse) {
  VehicleRig van = Drive("Van");
  van.controller->command.throttle = 1.0f;
  StepSeconds(1.0);
  EXPECT_GT(van.controller->speed(), 2.0f);
  EXPECT_GT(van.root->transform().position().z, 1.0f);
  StepSeconds(9.0);
  EXPECT_NEAR(van.controller->speed(), 12.0f, 0.6f);
  EXPECT_NEAR(van.root->transform().position().x, 0.0f, 0.2f);

  // Pulling back brakes first, then reverses.
  van.controller->command.throttle = -1.0f;
  // A single step, so the van is still rolling forward and the pull back has to show as brake
  // force with no engine force.
  Steps(1);
  EXPECT_GT(van.controller->lastWheelCommand().brakeForce, 0.0f);
  EXPECT_EQ(van.controller->lastWheelCommand().engineForce, 0.0f);
  engine.RunUntil([&] { return van.controller->speed() < -1.0f; }, 10.0);
  EXPECT_LT(van.controller->speed(), -1.0f);
  StepSeconds(5.0);
  EXPECT_NEAR(van.controller->speed(), -VanTuning().reverseSpeed, 0.4f);
}

TEST_F(VehicleTest, SteeringPlusOneTurnsToTheRight) {
  struct Case {
    float steer;
    float heading;  // where the vehicle starts pointing
  };
  // The third case starts facing +x, which shows that right is taken from the vehicle and not from
  // the world axes.
  for (Case c : {Case{1.0f, 0.0f}, Case{-1.0f, 0.0f}, Case{1.0f, 90.0f}}) {
    SCOPED_TRACE(testing::Message() << "steer " << c.steer << " heading " << c.heading);
    Engine e;
    PlaceGround(e);
    VehicleRig van = MakeVehicle(e, "Van", Vec3(0, 0.5f, 0), "Van", VanTuning(), c.heading);
    van.controller->SetDriverControl(true);
    van.controller->command = {.throttle = 0.6f, .steering = c.steer};
    e.RunFrames(100, 0.02);
    // The wide tolerance allows for the lock narrowing as the van gains speed.
    EXPECT_NEAR(van.controller->steeringAngle(), c.steer * VanTuning().maxSteeringAngle, 10.0f);
    const Vec3 f = van.root->transform().forward();
    // Multiplied by the steer below, a left turn passes the same check: -40 degrees times -1 is
    // 40.
    const float turned = DeltaAngle(c.heading, glm::degrees(std::atan2(f.x, f.z)));
    // Right is clockwise seen from above: the heading grows.
    EXPECT_GT(turned * c.steer, 20.0f);
    // The vehicle's right at the start: heading 90 turns (1, 0, 0) into (0, 0, -1), so that van
    // has to end over 1 m toward -z.
    const Vec3 start = Quat(glm::angleAxis(glm::radians(c.heading), Vec3(0, 1, 0))) * Vec3(1, 0, 0);
    EXPECT_GT(glm::dot(van.root->transform().position(), start) * c.steer, 1.0f);
  }
}

TEST_F(VehicleTest, SteeringMovesAtItsRateAndNarrowsWithSpeed) {
  VehicleRig van = Drive("Van");
  van.controller->command.steering = 1.0f;
  Steps(5);  // 0.1 s at 120 degrees per second
  EXPECT_NEAR(van.controller->steeringAngle(), 12.0f, 1e-3f);
  Steps(20);
  // 20 more steps could add 48 degrees to the 12, so the lock of 30 has to stop it.
  EXPECT_NEAR(van.controller->steeringAngle(), 30.0f, 1e-3f);
  van.controller->command.steering = 0.0f;
  van.controller->command.throttle = 1.0f;
  StepSeconds(10.0);
  van.controller->command.steering = 1.0f;
  // Half a second at 120 degrees per second could cover 60, so the narrowed lock decides the angle
  // here, not the rate.
  StepSeconds(0.5);
  // At about top speed only half the lock is left.
  EXPECT_NEAR(van.controller->steeringAngle(), 15.0f, 2.0f);
}

TEST_F(VehicleTest, DriverControlOffIgnoresTheCommandAndHoldsStill) {
  VehicleRig van = Drive("Van");
  van.controller->command.throttle = 1.0f;
  StepSeconds(3.0);
  ASSERT_GT(van.controller->speed(), 5.0f);
  van.controller->SetDriverControl(false);
  van.controller->command.steering = 1.0f;
  // The throttle stays at 1 throughout, so the van stops only if its command is really ignored.
  StepSeconds(3.0);
  EXPECT_NEAR(van.controller->speed(), 0.0f, 0.01f);
  EXPECT_EQ(van.controller->lastWheelCommand().engineForce, 0.0f);
  EXPECT_NEAR(van.controller->steeringAngle(), 0.0f, 1e-4f);
  const Vec3 parked = van.root->transform().position();
  StepSeconds(3.0);
  EXPECT_LT(glm::length(van.root->transform().position() - parked), 0.01f);
  // Back on, it answers again.
  van.controller->SetDriverControl(true);
  StepSeconds(1.0);
  EXPECT_GT(van.controller->speed(), 1.0f);
}

TEST_F(VehicleTest, BrakesHoldItOnASlope) {
  // A 10 degree ramp, climbing toward +z.
  GameObject& ramp = PlaceStaticBox(engine, "Ramp", Vec3(0, 0, 0), Vec3(20, 1, 60));
  ramp.transform().SetLocalEulerAngles(Vec3(-10, 0, 0));
  VehicleRig van = MakeVehicle(engine, "Van", Vec3(0, 1.8f, 0), "Van", VanTuning());
  van.root->transform().SetLocalEulerAngles(Vec3(-10, 0, 0));
  // Driver control has not been switched on yet, so this checks that a fresh vehicle holds its
  // brakes.
  StepSeconds(2.0);
  const Vec3 held = van.root->transform().position();
  StepSeconds(3.0);
  EXPECT_LT(glm::length(van.root->transform().position() - held), 0.02f);
  // With control on and nothing pressed it rolls back down.
  van.controller->SetDriverControl(true);
  StepSeconds(3.0);
  EXPECT_LT(van.root->transform().position().z, held.z - 0.5f);
  // The handbrake stops it again.
  van.controller->command.handbrake = 1.0f;
  StepSeconds(2.0);
  EXPECT_NEAR(van.controller->speed(), 0.0f, 0.05f);
}

// A parked vehicle (switch off) counts parkedMassScale times heavier: a
// driven one of the same make pushing it for seconds barely moves it, yet it
// stands on its wheels and holds on a slope as before. Scale 1 is the fault:
// the pushed van is shoved along like a toy.
TEST_F(VehicleTest, AParkedVehicleIsHeavyToPushAndStandsAsBefore) {
  struct Case {
    float scale;
    float movedAtMost, movedAtLeast;  // m, after five seconds of full throttle against it
  };
  for (Case c : {Case{1.0f, 100.0f, 0.5f}, Case{40.0f, 0.05f, 0.0f}}) {
    SCOPED_TRACE(testing::Message() << "parked mass scale " << c.scale);
    Engine e;
    PlaceGround(e);
    VehicleTuning t = VanTuning();
    t.parkedMassScale = c.scale;
    VehicleRig parked = MakeVehicle(e, "Parked", Vec3(0, 0.5f, 6.0f), "Van", t);
    VehicleRig pusher = MakeVehicle(e, "Pusher", Vec3(0, 0.5f, 0), "Van", t);
    pusher.controller->SetDriverControl(true);
    e.RunFrames(50, e.time().fixedDeltaTime);
    EXPECT_NEAR(parked.root->transform().position().y, pusher.root->transform().position().y, 0.01f)
        << "the heavier body rests as high on its springs";
    EXPECT_EQ(parked.body->mass, t.mass * c.scale);
    EXPECT_EQ(pusher.body->mass, t.mass);
    const Vec3 before = parked.root->transform().position();
    pusher.controller->command.throttle = 1.0f;
    e.RunFrames(250, e.time().fixedDeltaTime);
    const float moved = glm::distance(parked.root->transform().position(), before);
    EXPECT_LE(moved, c.movedAtMost);
    EXPECT_GE(moved, c.movedAtLeast);
    // Driven again, it is its own weight and drives off.
    parked.controller->SetDriverControl(true);
    parked.controller->command.throttle = 1.0f;
    e.RunFrames(50, e.time().fixedDeltaTime);
    EXPECT_EQ(parked.body->mass, t.mass);
    EXPECT_GT(parked.controller->speed(), 1.0f);
  }
}

TEST_F(VehicleTest, AHeavierParkedVehicleStillHoldsOnASlope) {
  GameObject& ramp = PlaceStaticBox(engine, "Ramp", Vec3(0, 0, 0), Vec3(20, 1, 60));
  ramp.transform().SetLocalEulerAngles(Vec3(-10, 0, 0));
  VehicleTuning t = VanTuning();
  t.parkedMassScale = 40.0f;
  VehicleRig van = MakeVehicle(engine, "Van", Vec3(0, 1.8f, 0), "Van", t);
  van.root->transform().SetLocalEulerAngles(Vec3(-10, 0, 0));
  StepSeconds(2.0);
  const Vec3 held = van.root->transform().position();
  StepSeconds(3.0);
  EXPECT_LT(glm::length(van.root->transform().position() - held), 0.02f);
}

// A solid reaching far out ahead (a loader's forks) blocks like the rest of
// the body; with addsInertia off the vehicle still turns as it did without it.
TEST_F(VehicleTest, APartThatAddsNoInertiaLeavesTheTurnAsItWas) {
  struct Case {
    bool withPart;
    bool addsInertia;
  };
  std::vector<float> yaws;
  for (Case c : {Case{false, true}, Case{true, false}, Case{true, true}}) {
    Engine e;
    PlaceGround(e);
    VehicleRig van = MakeVehicle(e, "Van", Vec3(0, 0.5f, 0), "Van", VanTuning());
    if (c.withPart) {
      GameObject& part = e.CreateObject("Forks", &van.chassis->transform());
      part.transform().SetLocalPosition(Vec3(0.0f, 0.5f, 5.0f));
      auto& box = part.AddComponent<BoxCollider>();
      box.size = Vec3(2.0f, 0.5f, 3.0f);
      box.addsInertia = c.addsInertia;
    }
    van.controller->SetDriverControl(true);
    e.RunFrames(50, e.time().fixedDeltaTime);
    van.controller->command.throttle = 1.0f;
    van.controller->command.steering = 1.0f;
    e.RunFrames(100, e.time().fixedDeltaTime);
    const Vec3 f = van.root->transform().forward();
    yaws.push_back(glm::degrees(std::atan2(f.x, f.z)));
  }
  EXPECT_NEAR(yaws[1], yaws[0], 0.5f) << "turns as without the part";
  EXPECT_LT(yaws[2], yaws[0] - 2.0f) << "the part counted in the inertia turns it slower";
}

TEST_F(VehicleTest, TuningSetsEachVehiclesCharacter) {
  VehicleTuning roller = VanTuning();
  roller.mass = 9000.0f;
  roller.engineForce = 30000.0f;
  roller.topSpeed = 3.0f;
  VehicleRig fast = MakeVehicle(engine, "Van", Vec3(-10, 0.5f, 0), "Van", VanTuning());
  VehicleRig slow = MakeVehicle(engine, "Roller", Vec3(10, 0.5f, 0), "Roller", roller);
  fast.controller->SetDriverControl(true);
  slow.controller->SetDriverControl(true);
  fast.controller->command.throttle = 1.0f;
  slow.controller->command.throttle = 1.0f;
  // 30000 N on 9000 kg is about 3.3 m/s per second, so even the heavy roller has ample time to
  // reach its 3 m/s.
  StepSeconds(8.0);
  EXPECT_NEAR(fast.controller->speed(), 12.0f, 0.6f);
  EXPECT_NEAR(slow.controller->speed(), 3.0f, 0.2f);
  EXPECT_EQ(slow.body->mass, 9000.0f);
}

TEST_F(VehicleTest, WheelsRollOverTriggerVolumesInsteadOfSinkingIntoThem) {
  // A highlighted place lying on the road, reaching above the wheel mounts.
  Volume("Highlight", Vec3(0, 0.5f, 12), Vec3(6, 1.0f, 6), "GravelPlace");
  VehicleRig van = Drive("Van");
  const float rideHeight = van.root->transform().position().y;
  van.controller->command.throttle = 0.5f;
  engine.RunUntil([&] { return van.root->transform().position().z > 12.0f; }, 10.0);
  // The volume spans z 9 to 15 and the wheels sit 1.3 m either side of the root, so all four are
  // over it here. Wheels that took its top as ground would lift the van toward y 1.
  EXPECT_EQ(van.controller->wheelsOnGround(), 4);
  EXPECT_NEAR(van.root->transform().position().y, rideHeight, 0.05f);
}

TEST_F(VehicleTest, DefaultWheelsSitUnderTheChassisCorners) {
  VehicleTuning t = VanTuning();
  // Without a wheel list the controller has to lay out four wheels from the chassis box.
  t.wheels.clear();
  VehicleRig van = Drive("Van", t);
  ASSERT_EQ(van.controller->wheelCount(), 4);
  EXPECT_EQ(van.controller->wheelsOnGround(), 4);
  // The 2 x 4 m chassis: wheels inside its footprint, front pair ahead.
  for (int i = 0; i < 4; ++i) {
    const Vec3 p = van.controller->wheelPosition(i);
    EXPECT_LE(std::abs(p.x), 1.0f);
    EXPECT_LE(std::abs(p.z), 2.0f);
  }
  EXPECT_GT(van.controller->wheelPosition(0).z, 0.0f);
  EXPECT_LT(van.controller->wheelPosition(3).z, 0.0f);
}

TEST_F(VehicleTest, ParkingSnapFreezesTheVehicleWhereverItWas) {
  VehicleRig van = Drive("Van");
  van.controller->command.throttle = 1.0f;
  StepSeconds(3.0);
  // The parking reaction: switch off, freeze, snap.
  van.controller->SetDriverControl(false);
  // Frozen before the snap, so the speed it drove in with is gone when the root is moved and
  // cannot carry it off the spot.
  van.body->SetConstraints(RigidbodyConstraints::FreezeAll);
  van.root->transform().SetLocalPosition(Vec3(30, 0.8f, 40));
  van.root->transform().SetLocalEulerAngles(Vec3(0, 180, 0));
  StepSeconds(3.0);
  EXPECT_EQ(van.root->transform().localPosition(), Vec3(30, 0.8f, 40));
  EXPECT_NEAR(van.root->transform().localEulerAngles().y, 180.0f, 1e-3f);
  EXPECT_EQ(van.body->velocity(), Vec3(0.0f));
  // Driver control back on with the body still frozen: the command does nothing.
  van.controller->SetDriverControl(true);
  StepSeconds(1.0);
  EXPECT_EQ(van.root->transform().localPosition(), Vec3(30, 0.8f, 40));
}

TEST_F(VehicleTest, WithoutARigidbodyItSaysSoOnceAndStaysInert) {
  GameObject& cart = engine.CreateObject("Cart");
  auto& vc = cart.AddComponent<VehicleController>();
  vc.SetDriverControl(true);
  Steps(5);
  // The five steps must produce the message once, not once per step.
  EXPECT_EQ(engine.log().Count("VehicleController on Cart needs a Rigidbody on the same object"), 1);
  EXPECT_EQ(vc.speed(), 0.0f);
  EXPECT_EQ(vc.wheelCount(), 0);
}

// The handbrake lever is a share of the handbrake's force: a half-pressed
// trigger stops the vehicle further on than a full one, and any of them sooner
// than letting the throttle go.
TEST_F(VehicleTest, TheHandbrakeBrakesInProportionToItsLever) {
  VehicleTuning t = VanTuning();
  t.handbrakeForce = 12000.0f;
  float last = 0.0f;
  for (float lever : {1.0f, 0.5f, 0.25f, 0.0f}) {
    SCOPED_TRACE(lever);
    Engine e;
    PlaceGround(e);
    VehicleRig van = MakeVehicle(e, "Van", Vec3(0, 0.5f, 0), "Van", t);
    van.controller->SetDriverControl(true);
    van.controller->command.throttle = 1.0f;
    e.RunFrames(200, e.time().fixedDeltaTime);
    const float from = van.root->transform().position().z;
    van.controller->command = {0.0f, 0.0f, lever};
    e.RunFrames(1, e.time().fixedDeltaTime);
    if (lever > 0.0f) {
      EXPECT_NEAR(van.controller->lastWheelCommand().brakeForce, lever * t.handbrakeForce, 1e-2f);
    }
    e.RunUntil([&] { return van.controller->speed() < 0.05f; }, 60.0);
    const float went = van.root->transform().position().z - from;
    EXPECT_GT(went, last * 1.3f) << "a lighter lever stops further on";
    last = went;
  }
}

// A skid-steered vehicle steered with the throttle let go turns about its
// centre at its spin rate, either way, and stops turning when let go; with
// the throttle on, the same steering steers.
TEST_F(VehicleTest, SkidSteerTurnsOnTheSpotWithTheThrottleLetGo) {
  VehicleTuning t = VanTuning();
  t.skidSteer = true;
  t.spinRate = 40.0f;
  t.rollingResistance = 3000.0f;
  for (float steer : {1.0f, -1.0f, 0.5f}) {
    SCOPED_TRACE(steer);
    Engine e;
    PlaceGround(e);
    VehicleRig rig = MakeVehicle(e, "Dozer", Vec3(0, 0.5f, 0), "Dozer", t);
    rig.controller->SetDriverControl(true);
    e.RunFrames(50, e.time().fixedDeltaTime);
    const Vec3 from = rig.root->transform().position();
    const auto yaw = [&] {
      const Vec3 f = rig.root->transform().forward();
      return glm::degrees(std::atan2(f.x, f.z));
    };
    rig.controller->command.steering = steer;
    e.RunFrames(50, e.time().fixedDeltaTime);  // up to its rate
    const float y0 = yaw();
    e.RunFrames(50, e.time().fixedDeltaTime);
    EXPECT_NEAR(yaw() - y0, steer * t.spinRate, 0.15f * t.spinRate) << "a second at the spin rate";
    EXPECT_GT(rig.controller->lastWheelCommand().spinForce * steer, 0.0f);
    EXPECT_LT(glm::length(rig.root->transform().position() - from), 0.3f) << "about its centre";
    rig.controller->command.steering = 0.0f;
    e.RunFrames(25, e.time().fixedDeltaTime);
    const float y1 = yaw();
    e.RunFrames(50, e.time().fixedDeltaTime);
    EXPECT_NEAR(yaw(), y1, 1.0f) << "stops turning when let go";
  }
  // Driving, it steers like any vehicle: no spin force.
  VehicleRig rig = MakeVehicle(engine, "Dozer", Vec3(0, 0.5f, 0), "Dozer", t);
  rig.controller->SetDriverControl(true);
  rig.controller->command = {1.0f, 1.0f, 0.0f};
  StepSeconds(2.0);
  EXPECT_EQ(rig.controller->lastWheelCommand().spinForce, 0.0f);
  EXPECT_GT(rig.controller->speed(), 2.0f);
  EXPECT_GT(rig.root->transform().position().x, 0.5f) << "a right turn";
}

}  // namespace
}  // namespace ws::test
