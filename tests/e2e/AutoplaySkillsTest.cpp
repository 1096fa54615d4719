// The autoplay's skills in small scenes of their own: a real Bullet world, a
// vehicle on a ground plane, an arm worked by the game's own arm controller,
// a walking worker and a few buttons.
#include <gtest/gtest.h>

#include <cmath>

#include "EngineFixture.h"
#include "TaskRun.h"
#include "autoplay/BotSteps.h"
#include "autoplay/SceneQuery.h"
#include "autoplay/Skills.h"
#include "autoplay/Task.h"
#include "game/common/ControlAxes.h"
#include "game/common/VehicleDriver.h"
#include "game/common/WorkerDriver.h"
#include "game/excavation/ExcavatorControl.h"
#include "platform/core/Engine.h"
#include "platform/input/TouchControls.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/StaticScenery.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WalkingCharacter.h"
#include "platform/ui/Button.h"

namespace ws::autoplay {
namespace {

// Base of the driving, arm and walking tests. The ground is placed in the constructor, so it is
// there before a derived fixture or a test body creates a machine. The context lives as long as
// the test, so one task can be run in several stretches with the engine changed in between.
class AutoplaySkillsTest : public test::EngineTest {
 protected:
  AutoplaySkillsTest() { PlaceGround(engine); }

  // A task that has not ended after maxSeconds comes back as Running and can be run on with
  // another call. To see a task fail by its own time-out, maxSeconds must leave room for it.
  TaskResult Run(Task& task, double maxSeconds) { return test::RunTask(task, ctx, engine, maxSeconds, kFrame); }

  // Builds a drivable truck facing +z at yaw 0 and +x at yaw 90. Physics and driving sit on the
  // root, while the collider and the "Truck" tag sit two levels down on the chassis, so code that
  // meets the collider has to climb to find the vehicle.
  GameObject& Vehicle(Vec3 position, float yaw = 0.0f) {
    GameObject& root = engine.CreateObject("Truck");
    root.transform().SetPosition(position);
    root.transform().SetLocalEulerAngles(Vec3(0.0f, yaw, 0.0f));
    root.AddComponent<Rigidbody>();
    auto& vc = root.AddComponent<VehicleController>();
    vc.tuning.mass = 1500.0f;
    vc.tuning.topSpeed = 10.0f;
    vc.tuning.wheels = VehicleTuning::FourWheels(0.8f, 1.3f, -1.3f, 0.3f);
    vc.SetDriverControl(true);
    root.AddComponent<VehicleDriver>();
    GameObject& model = engine.CreateObject("TruckModel", &root.transform());
    GameObject& chassis = engine.CreateObject("TruckChassis", &model.transform());
    chassis.tag = "Truck";
    chassis.transform().SetLocalPosition(Vec3(0.0f, 0.9f, 0.0f));
    // The box is 4 m long and centred over the root, so the nose is 2 m ahead of the truck's
    // position. Its height of 1 m around 0.9 m puts the underside 0.4 m above the root. The wall
    // distances in the tests below count on this size.
    chassis.AddComponent<BoxCollider>().size = Vec3(2.0f, 1.0f, 4.0f);
    return root;
  }

  // The goal holds a Ref, not a plain reference, so its vehicle function can return null once the
  // truck is destroyed; DrivingFailsWhenTheVehicleGoes depends on that. The target is copied and
  // stays fixed. Tolerance, stand-off and the rest keep their defaults unless a test sets them
  // before handing the goal to DriveTo.
  DriveGoal DriveGoalTo(GameObject& vehicle, Vec3 target) {
    DriveGoal g;
    Ref<GameObject> v(vehicle);
    g.vehicle = [v] { return v.get(); };
    g.target = [target]() -> std::optional<Vec3> { return target; };
    return g;
  }

  float Speed(GameObject& vehicle) { return vehicle.GetComponent<VehicleController>()->speed(); }

  BotContext ctx{engine};
};

// ------------------------------------------------------------------- driving

TEST_F(AutoplaySkillsTest, DrivesToAPointAheadAndStopsWithinTheTolerance) {
  GameObject& truck = Vehicle(Vec3(0.0f, 0.5f, 0.0f));
  const Vec3 target(8.0f, 0.0f, 40.0f);
  DriveTo drive("drive", DriveGoalTo(truck, target), 60.0);

  const TaskResult r = Run(drive, 60.0);
  ASSERT_EQ(r.state, TaskState::Done) << r.reason;
  EXPECT_LT(FlatDistance(truck.transform().position(), target), 1.0f + 0.5f);
  EXPECT_LT(std::abs(Speed(truck)), 0.2f);
  // Its controls are let go: the truck stays where it stopped.
  EXPECT_EQ(TouchControls::Of(engine).scripted().axis(DriveAxis::kThrottle), 0.0f);
  // The place is noted after the drive has ended, and nothing ticks the task during the next 2 s.
  // An axis left held, or a stop that still had speed in it, would show as drift.
  const Vec3 stoppedAt = truck.transform().position();
  Seconds(2.0);
  EXPECT_LT(FlatDistance(truck.transform().position(), stoppedAt), 0.3f);
}

TEST_F(AutoplaySkillsTest, TurnsAroundForATargetCloseBehind) {
  GameObject& truck = Vehicle(Vec3(0.0f, 0.5f, 0.0f));
  // The truck faces +z, so this point is about 10.4 m away and some 163 degrees round to the
  // right, almost straight behind.
  const Vec3 target(3.0f, 0.0f, -10.0f);
  DriveTo drive("drive", DriveGoalTo(truck, target), 60.0);

  const TaskResult r = Run(drive, 60.0);
  ASSERT_EQ(r.state, TaskState::Done) << r.reason;
  EXPECT_LT(FlatDistance(truck.transform().position(), target), 1.5f);
}

TEST_F(AutoplaySkillsTest, BacksStraightOntoATargetBehind) {
  GameObject& truck = Vehicle(Vec3(0.0f, 0.5f, 0.0f), 90.0f);
  // At yaw 90 the truck faces +x, so the target is 12 m behind it and 1.5 m to one side, only
  // about 7 degrees off the line of its tail. That is near enough to straight for reversing to be
  // the short way.
  const Vec3 target(-12.0f, 0.0f, 1.5f);
  DriveGoal g = DriveGoalTo(truck, target);
  g.tolerance = 0.4f;
  DriveTo drive("drive", std::move(g), 60.0);

  // The task is ticked by hand here instead of through Run, because the heading has to be sampled
  // after each frame; the end position alone would not tell backing from turning round and driving
  // up forwards.
  float worstHeading = 0.0f;
  TaskResult r = TaskResult::Running();
  for (int i = 0; i < 3600 && r.state == TaskState::Running; ++i) {
    r = drive.Tick(ctx);
    Frames(1);
    // DeltaAngle gives the shortest turn between two headings, so the measure does not jump where
    // yaw wraps from 360 to 0. Turning to drive there nose first would bring it close to 180
    // degrees, far over the limit of 25.
    worstHeading = std::max(worstHeading, std::abs(DeltaAngle(90.0f, YawOf(truck.transform().forward()))));
  }
  ASSERT_EQ(r.state, TaskState::Done) << r.reason;
  // The bound is the 0.4 m tolerance plus 0.3 m, since the loop runs one more frame after the tick
  // that returned Done and the truck may still move in it.
  EXPECT_LT(FlatDistance(truck.transform().position(), target), 0.4f + 0.3f);
  // It never turned round: still facing the way it started.
  EXPECT_LT(worstHeading, 25.0f);
}

TEST_F(AutoplaySkillsTest, StopsAtTheStandOffDistanceFacingTheTarget) {
  GameObject& truck = Vehicle(Vec3(0.0f, 0.5f, 0.0f), 90.0f);
  // The target bears about 11 degrees left of +z while the truck faces +x, so it has to swing left
  // by roughly 101 degrees on the way.
  const Vec3 target(-5.0f, 0.0f, 25.0f);
  DriveGoal g = DriveGoalTo(truck, target);
  g.standOff = 6.0f;
  g.tolerance = 0.5f;
  DriveTo drive("drive", std::move(g), 60.0);

  const TaskResult r = Run(drive, 60.0);
  ASSERT_EQ(r.state, TaskState::Done) << r.reason;
  const Transform& t = truck.transform();
  // The check is two-sided: with a stand-off of 6 m the truck must end between 5 m and 7 m away,
  // so driving right up to the target fails just as stopping short does.
  EXPECT_NEAR(FlatDistance(t.position(), target), 6.0f, 0.5f + 0.5f);
  EXPECT_LT(std::abs(BearingError(YawOf(t.forward()), t.position(), target)), 20.0f);
}

TEST_F(AutoplaySkillsTest, TurnsOnTheSpotWhenAtTheStandOffButFacingAway) {
  // Already 6 m from the target, but with it behind: it must come round to face it.
  GameObject& truck = Vehicle(Vec3(0.0f, 0.5f, 0.0f));
  // The distance is about 6.08 m, already inside 6 m give or take 1 m, but the bearing is some 170
  // degrees off. Distance alone would end the drive at once; the maxBearing of 40 set below is
  // what makes the truck move.
  const Vec3 target(1.0f, 0.0f, -6.0f);
  DriveGoal g = DriveGoalTo(truck, target);
  g.standOff = 6.0f;
  g.tolerance = 1.0f;
  g.maxBearing = 40.0f;
  DriveTo drive("drive", std::move(g), 60.0);

  const TaskResult r = Run(drive, 60.0);
  ASSERT_EQ(r.state, TaskState::Done) << r.reason;
  const Transform& t = truck.transform();
  EXPECT_NEAR(FlatDistance(t.position(), target), 6.0f, 1.0f + 0.5f);
  EXPECT_LE(std::abs(BearingError(YawOf(t.forward()), t.position(), target)), 40.0f);
}

TEST_F(AutoplaySkillsTest, BacksOutWhenPushingAgainstAWall) {
  // Nose to a wall that is wider than the truck's turning circle; the target is behind it.
  GameObject& truck = Vehicle(Vec3(0.0f, 0.5f, 0.0f));
  // The near face of the wall is at z = 3.2 - 0.25 = 2.95 and the nose at 2.0, which leaves under
  // a metre to go forward. The wall spans x from -4 to 4.
  PlaceStaticBox(engine, "Wall", Vec3(0.0f, 1.5f, 3.2f), Vec3(8.0f, 3.0f, 0.5f));
  const Vec3 target(0.0f, 0.0f, 14.0f);
  DriveGoal g = DriveGoalTo(truck, target);
  g.tolerance = 1.5f;
  DriveTo drive("drive", std::move(g), 90.0);

  const TaskResult r = Run(drive, 90.0);
  ASSERT_EQ(r.state, TaskState::Done) << r.reason;
  EXPECT_LT(FlatDistance(truck.transform().position(), target), 2.0f);
  // Reaching the target does not prove how it was done. The log line shows that the drive noticed
  // it was stuck and backed out, rather than steering round the wall by luck.
  EXPECT_TRUE(engine.log().Contains("autoplay: drive: stuck, backing out"));
}

TEST_F(AutoplaySkillsTest, EndsAtOnceWhenItsConditionHolds) {
  GameObject& truck = Vehicle(Vec3(0.0f, 0.5f, 0.0f));
  bool reached = false;
  // The point is 100 m off, so within this run the drive cannot be Done by arriving; only doneWhen
  // can end it.
  DriveGoal g = DriveGoalTo(truck, Vec3(0.0f, 0.0f, 100.0f));
  Ref<GameObject> t(truck);
  // The assignment is intended: it stores the result in `reached` and returns it. `reached` is
  // captured by reference, so it is declared before the drive that calls this function. The last
  // check allows the truck up to 8 m past the 12 m line.
  g.doneWhen = [t, &reached](BotContext&) { return reached = t->transform().position().z > 12.0f; };
  DriveTo drive("drive", std::move(g), 60.0);

  const TaskResult r = Run(drive, 60.0);
  ASSERT_EQ(r.state, TaskState::Done) << r.reason;
  EXPECT_TRUE(reached);
  EXPECT_LT(truck.transform().position().z, 20.0f);
}

TEST_F(AutoplaySkillsTest, FailsWithTheVehiclesPlaceWhenTheTargetCannotBeReached) {
  GameObject& truck = Vehicle(Vec3(0.0f, 0.5f, 0.0f));
  // Boxed in on every side.
  PlaceStaticBox(engine, "N", Vec3(0.0f, 1.5f, 4.0f), Vec3(8.0f, 3.0f, 0.5f));
  PlaceStaticBox(engine, "S", Vec3(0.0f, 1.5f, -4.0f), Vec3(8.0f, 3.0f, 0.5f));
  PlaceStaticBox(engine, "E", Vec3(3.0f, 1.5f, 0.0f), Vec3(0.5f, 3.0f, 8.0f));
  PlaceStaticBox(engine, "W", Vec3(-3.0f, 1.5f, 0.0f), Vec3(0.5f, 3.0f, 8.0f));
  DriveGoal g = DriveGoalTo(truck, Vec3(0.0f, 0.0f, 30.0f));
  // Set far above the number of tries that fit into 20 s, so that the time-out ends the drive and
  // not a used-up count of attempts to get free. The run below is given 30 s, which leaves the
  // task time to report that itself.
  g.maxUnstick = 1000;
  DriveTo drive("drive", std::move(g), 20.0);

  const TaskResult r = Run(drive, 30.0);
  ASSERT_EQ(r.state, TaskState::Failed);
  EXPECT_NE(r.reason.find("timed out after 20.0 s"), std::string::npos) << r.reason;
  EXPECT_NE(r.reason.find("Truck"), std::string::npos) << r.reason;
  EXPECT_NE(r.reason.find("m from the target"), std::string::npos) << r.reason;
  // A failed drive must let go of its controls just as a finished one does, or the throttle would
  // stay pressed for whatever runs next.
  EXPECT_EQ(TouchControls::Of(engine).scripted().axis(DriveAxis::kThrottle), 0.0f);
}

TEST_F(AutoplaySkillsTest, DrivingFailsWhenTheVehicleGoes) {
  GameObject& truck = Vehicle(Vec3(0.0f, 0.5f, 0.0f));
  DriveTo drive("drive", DriveGoalTo(truck, Vec3(0.0f, 0.0f, 50.0f)), 60.0);
  // The first second gets the drive under way with a live vehicle, so the test covers losing the
  // truck in the middle of a drive and not a goal that never had one.
  ASSERT_EQ(Run(drive, 1.0).state, TaskState::Running);
  engine.Destroy(truck);
  Frames(1);
  const TaskResult r = Run(drive, 1.0);
  ASSERT_EQ(r.state, TaskState::Failed);
  EXPECT_EQ(r.reason, "the vehicle is gone");
}

// A parking place is taken when its trigger goes off; standing on its centre
// is not enough, and a place that never takes the vehicle fails the park by name.
TEST_F(AutoplaySkillsTest, ParksOnlyWhenThePlaceTakesTheVehicle) {
  struct Case {
    const char* name;
    bool takes;
  };
  for (const Case c : {Case{"a place that takes it", true}, Case{"a place lined up too far off", false}}) {
    SCOPED_TRACE(c.name);
    GameObject& truck = Vehicle(Vec3(0.0f, 0.5f, 0.0f));
    GameObject& place = engine.CreateObject("Place");
    place.transform().SetPosition(Vec3(0.0f, 0.05f, 20.0f));
    place.AddComponent<BoxCollider>().isTrigger = true;
    Ref<GameObject> p(place);
    Ref<GameObject> t(truck);
    const bool takes = c.takes;
    // Stands in for the place's own logic: once the truck is within 1 m of the centre it switches
    // the trigger off, which ParkingTaken then reports as taken. In the second case the trigger
    // stays on, so the truck can stand in the right spot and still not be parked.
    const auto parked = [p, t, takes](BotContext&) {
      if (takes && FlatDistance(t->transform().position(), p->transform().position()) < 1.0f)
        p->GetComponent<BoxCollider>()->SetEnabled(false);
      return ParkingTaken(p);
    };
    TaskPtr park = ParkOn(
        "the place", [t] { return t.get(); }, [p] { return ParkingTarget(p); }, parked, 60.0);

    const TaskResult r = Run(*park, 60.0);
    if (takes) {
      EXPECT_EQ(r.state, TaskState::Done) << r.reason;
    } else {
      ASSERT_EQ(r.state, TaskState::Failed);
      EXPECT_NE(r.reason.find("wait for the place to take the vehicle"), std::string::npos) << r.reason;
      // The truck did get there, so the failure comes from the place not taking it and not from
      // the driving.
      EXPECT_LT(FlatDistance(truck.transform().position(), place.transform().position()), 1.0f);
    }
    // Both cases use the same spots, so the first truck and place have to be gone before the
    // second pair is created.
    engine.Destroy(truck);
    engine.Destroy(place);
    Frames(1);
  }
}

TEST_F(AutoplaySkillsTest, APlacesEntryIsTheMiddleOfItsNearEdgeOnItsAxis) {
  // Facing west, 10 m long: entered from its east end.
  GameObject& place = engine.CreateObject("Place");
  place.transform().SetPosition(Vec3(113.0f, 0.05f, 86.2f));
  place.transform().SetLocalEulerAngles(Vec3(0.0f, 270.0f, 0.0f));
  place.transform().SetLocalScale(Vec3(4.2f, 0.1f, 10.0f));
  place.AddComponent<BoxCollider>().isTrigger = true;
  const Ref<GameObject> p(place);
  const std::optional<Vec3> entry = PlaceEntry(p);
  ASSERT_TRUE(entry);
  // At yaw 270 the place faces -x, and its length is the z scale of 10. Half of that back from the
  // centre, against the facing, gives x = 113 + 5 = 118, while z stays on the axis at 86.2.
  EXPECT_NEAR(entry->x, 118.0f, 0.01f);
  EXPECT_NEAR(entry->z, 86.2f, 0.01f);
  // A taken place has no way in.
  place.GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_FALSE(PlaceEntry(p));
}

// ---------------------------------------------------------------------- arm

// An arm like the excavator's, worked by the game's ExcavatorControl: a swing
// joint, a boom 3 m up and a stick; the bucket point at the stick's end.
class AutoplayArmTest : public AutoplaySkillsTest {
 protected:
  AutoplayArmTest() {
    GameObject& root = engine.CreateObject("Digger");
    // The arm reads the axes only while its machine is driven.
    root.AddComponent<Rigidbody>().isKinematic = true;
    root.AddComponent<VehicleController>().SetDriverControl(true);
    control = &root.AddComponent<ExcavatorControl>();
    GameObject& body = engine.CreateObject("Body", &root.transform());
    GameObject& boom = engine.CreateObject("Boom", &body.transform());
    // With all joints at zero the arm lies straight along +z: 0.5 to the boom, 4 more to the stick
    // and 3 more to the bucket, so the bucket starts at (0, 3, 7.5).
    boom.transform().SetLocalPosition(Vec3(0.0f, 3.0f, 0.5f));
    GameObject& stick = engine.CreateObject("Stick", &boom.transform());
    stick.transform().SetLocalPosition(Vec3(0.0f, 0.0f, 4.0f));
    GameObject& bucket = engine.CreateObject("Bucket", &stick.transform());
    bucket.transform().SetLocalPosition(Vec3(0.0f, 0.0f, 3.0f));
    control->body = body.transform();
    control->lBow = boom.transform();
    control->arm = stick.transform();
    control->hand = bucket.transform();
    control->minBody = -90.0f;
    control->maxBody = 90.0f;
    control->minLBow = -30.0f;
    control->maxLBow = 50.0f;
    control->minArm = 0.0f;
    control->maxArm = 100.0f;
    // These are degrees per physics step at full axis: 0.6 about x for the boom and the stick,
    // which share the value, and 0.8 about y for the swing. The boom's whole range of 80 degrees
    // thus takes about 134 steps.
    control->value = Vec3(0.6f, 0.0f, 0.0f);
    control->bodyvalue = Vec3(0.0f, 0.8f, 0.0f);
    // The local reference hides the member of the same name, so `this->` is needed to store the
    // bucket for the tests.
    this->bucket = bucket;
  }

  // Describes the arm to the autoplay from the controller's own fields, so steps and limits cannot
  // drift apart from what the controller does. The number after the step is the Euler axis the
  // joint turns about: 1 is y for the swing, 0 is x for the boom and the stick.
  std::vector<ArmJoint> Joints() const {
    return {{"ExcvatorBody", control->body, control->bodyvalue, 1, control->minBody, control->maxBody},
            {"ExcvatorArm", control->lBow, control->value, 0, control->minLBow, control->maxLBow},
            {"ExcvatorForeArm", control->arm, control->value, 0, control->minArm, control->maxArm}};
  }

  // The arm is steered by the cost, the squared distance from bucket to target, and ends when
  // `until` finds the plain distance below `within`. `tool` copes with a bucket that is gone, but
  // `until` does not check, so the bucket has to live as long as the task is ticked.
  ArmGoal ReachFor(Vec3 target, float within) {
    ArmGoal g;
    g.joints = Joints();
    Ref<GameObject> b = bucket;
    g.tool = [b]() -> std::optional<Vec3> {
      if (!b) return std::nullopt;
      return b->transform().position();
    };
    g.cost = [target](Vec3 p) -> std::optional<float> { return glm::dot(p - target, p - target); };
    g.until = [b, target, within](BotContext&) { return glm::distance(b->transform().position(), target) < within; };
    return g;
  }

  ExcavatorControl* control = nullptr;
  Ref<GameObject> bucket;
};

TEST_F(AutoplayArmTest, BringsTheBucketToAPointBelowAndToTheSide) {
  const Vec3 target(4.0f, 0.5f, 3.5f);
  // The bucket starts about 6.2 m from the target, so the reach cannot succeed on its first tick
  // without moving anything.
  ASSERT_GT(glm::distance(bucket->transform().position(), target), 4.0f);
  MoveArm move("reach", ReachFor(target, 0.3f), 30.0);

  const TaskResult r = Run(move, 30.0);
  ASSERT_EQ(r.state, TaskState::Done) << r.reason;
  EXPECT_LT(glm::distance(bucket->transform().position(), target), 0.3f);
  // The swing turned right, toward +x.
  EXPECT_GT(FoldedAngle(*control->body, 1), 20.0f);
  auto& in = TouchControls::Of(engine).scripted();
  EXPECT_EQ(in.axis("ExcvatorBody"), 0.0f);
  EXPECT_EQ(in.axis("ExcvatorArm"), 0.0f);
}

TEST_F(AutoplayArmTest, SettlesAndFailsWhenTheTargetIsOutOfReach) {
  // Behind the swing's limits and far below the boom's.
  MoveArm move("reach", ReachFor(Vec3(0.0f, -20.0f, -6.0f), 0.3f), 60.0);

  const TaskResult r = Run(move, 60.0);
  ASSERT_EQ(r.state, TaskState::Failed);
  // The reason has to say that the arm settled, not that time ran out, and to give the joint
  // angles, so a failed mission's log shows which joint was at its limit.
  EXPECT_NE(r.reason.find("settled"), std::string::npos) << r.reason;
  EXPECT_NE(r.reason.find("ExcvatorArm at"), std::string::npos) << r.reason;
  // It gave up long before the time-out, at the limits it cannot pass.
  EXPECT_LT(engine.time().unscaledTime, 30.0);
  // The boom may stand up to one step past its limit: 50 + 0.6 = 50.6 degrees.
  EXPECT_LE(FoldedAngle(*control->lBow, 0), control->maxLBow + control->value.x);
}

TEST_F(AutoplayArmTest, HoldsAJointAxisUntilTheJointReachesAnAngle) {
  Ref<Transform> boom = control->lBow;
  HoldAxes hold(
      "boom to 20", {{"ExcvatorArm", 1.0f}}, [boom](BotContext&) { return FoldedAngle(*boom, 0) >= 20.0f; }, 10.0);

  const TaskResult r = Run(hold, 10.0);
  ASSERT_EQ(r.state, TaskState::Done) << r.reason;
  // Stopped within one frame's physics steps of the angle.
  EXPECT_GE(FoldedAngle(*boom, 0), 20.0f);
  // Allows two physics steps of 0.6 degrees after the condition first holds, so the boom must stop
  // below about 21.2 degrees; the 1e-3 is for rounding.
  EXPECT_LT(FoldedAngle(*boom, 0), 20.0f + 2.0f * control->value.x + 1e-3f);
  const float at = FoldedAngle(*boom, 0);
  Seconds(1.0);
  EXPECT_FLOAT_EQ(FoldedAngle(*boom, 0), at);
}

TEST_F(AutoplayArmTest, ThePredictedMoveIsWhereTheControllerPutsTheBucket) {
  const Vec3 before = bucket->transform().position();
  // The prediction is made before the axis is set, from the untouched pose. The bucket is 7 m from
  // the boom's pivot, so one step of 0.6 degrees moves it about 7 cm, and agreement within 0.1 mm
  // is a real test of the direction and size of the step.
  const Vec3 predicted = PredictJointMove(*control->lBow, control->value, before);
  TouchControls::Of(engine).scripted().SetAxis("ExcvatorArm", 1.0f);
  // Exactly one physics step.
  engine.RunFrames(1, engine.time().fixedDeltaTime);
  EXPECT_LT(glm::distance(bucket->transform().position(), predicted), 1e-4f);
  EXPECT_LT(bucket->transform().position().y, before.y);
}

// ------------------------------------------------------------------ walking

class AutoplayWalkTest : public AutoplaySkillsTest {
 protected:
  // The capsule's centre is raised by 0.9 m so that the object's position is at the worker's feet,
  // on the ground. The "Player" tag is what the boarding trigger further down looks for.
  GameObject& Worker(Vec3 at) {
    GameObject& w = engine.CreateObject("Worker");
    w.transform().SetPosition(at);
    w.AddComponent<WalkingCharacter>();
    w.AddComponent<WorkerDriver>();
    w.tag = "Player";
    w.AddComponent<CapsuleCollider>().center = Vec3(0.0f, 0.9f, 0.0f);
    return w;
  }
  WalkGoal WalkGoalTo(GameObject& worker, Vec3 target) {
    WalkGoal g;
    Ref<GameObject> w(worker);
    g.walker = [w] { return w.get(); };
    g.target = [target]() -> std::optional<Vec3> { return target; };
    return g;
  }
};

TEST_F(AutoplayWalkTest, WalksToAPointInTheWorldFrame) {
  GameObject& worker = Worker(Vec3(0.0f, 0.0f, 0.0f));
  // A distance of 10 m, to the left and ahead. The worker has no view reference here, so the
  // stick's directions are those of the world.
  const Vec3 target(-6.0f, 0.0f, 8.0f);
  WalkTo walk("walk", WalkGoalTo(worker, target), 20.0);
  const TaskResult r = Run(walk, 20.0);
  ASSERT_EQ(r.state, TaskState::Done) << r.reason;
  EXPECT_LT(FlatDistance(worker.transform().position(), target), 0.5f);
}

TEST_F(AutoplayWalkTest, WalksInTheFrameOfItsView) {
  // The camera looks along +x: "forward" on the stick walks toward +x.
  GameObject& camera = engine.CreateObject("WorkerCam");
  camera.transform().SetLocalEulerAngles(Vec3(20.0f, 90.0f, 0.0f));
  GameObject& worker = Worker(Vec3(0.0f, 0.0f, 0.0f));
  worker.GetComponent<WorkerDriver>()->viewReference = camera.transform();
  // With the view along +x, its right is -z, so the walk needs 5 m of forward and 7 m of right on
  // the stick. A walk that took the axes as the world's would set off in the wrong direction.
  const Vec3 target(5.0f, 0.0f, -7.0f);
  WalkTo walk("walk", WalkGoalTo(worker, target), 20.0);
  const TaskResult r = Run(walk, 20.0);
  ASSERT_EQ(r.state, TaskState::Done) << r.reason;
  EXPECT_LT(FlatDistance(worker.transform().position(), target), 0.5f);
  // Straight there, no detour: about 8.6 m at 3 m/s.
  EXPECT_LT(engine.time().unscaledTime, 4.5);
}

TEST_F(AutoplayWalkTest, WalksIntoATriggerAndEndsWhenTheWalkerIsTakenAway) {
  GameObject& worker = Worker(Vec3(0.0f, 0.0f, 0.0f));
  GameObject& hand = PlaceTriggerBox(engine, "Hand", Vec3(0.0f, 0.5f, 6.0f), Vec3(1.0f, 1.0f, 1.0f));
  // The hand takes the worker in, as boarding does: the walker's object goes inactive.
  struct Boarding : Component {
    void OnTriggerEnter(Collider& other) override {
      if (other.gameObject().CompareTag("Player")) other.gameObject().SetActive(false);
    }
  };
  hand.AddComponent<Boarding>();
  WalkGoal g = WalkGoalTo(worker, CenterOf(hand));
  Ref<GameObject> w(worker);
  // Kept very small so that arriving does not end the walk first. The trigger begins at z = 5.5,
  // half a metre before its centre, so the worker is taken in while still walking.
  g.tolerance = 0.05f;
  // Being taken in only makes the worker inactive, it is not destroyed, so the Ref can still be
  // read here.
  g.doneWhen = [w](BotContext&) { return !w->activeInHierarchy(); };
  WalkTo walk("walk", std::move(g), 20.0);
  const TaskResult r = Run(walk, 20.0);
  ASSERT_EQ(r.state, TaskState::Done) << r.reason;
  EXPECT_FALSE(worker.activeSelf());
}

// ------------------------------------------- buttons, waits and sequences

class AutoplayFlowTest : public test::EngineTest {
 protected:
  TaskResult Run(Task& task, double maxSeconds) { return test::RunTask(task, ctx, engine, maxSeconds, kFrame); }
  // The listener keeps the pointer, so the counter has to outlive the last click on the button.
  Button& MakeButton(const std::string& name, int* clicks) {
    GameObject& go = engine.CreateObject(name);
    auto& b = go.AddComponent<Button>();
    b.AddListener([clicks] { ++*clicks; });
    return b;
  }
  BotContext ctx{engine};
};

TEST_F(AutoplayFlowTest, PressesAButtonOnceItIsShownAndEnabled) {
  int clicks = 0;
  Button& button = MakeButton("GoButton", &clicks);
  button.gameObject().SetActive(false);
  // One task is carried through all three stretches: object inactive, then active but disabled,
  // then enabled. Its limit of 10 s covers them together, so it is still waiting when the button
  // becomes usable.
  PressButton press("GoButton", 10.0);

  EXPECT_EQ(Run(press, 1.0).state, TaskState::Running);
  button.gameObject().SetActive(true);
  button.SetEnabled(false);
  EXPECT_EQ(Run(press, 1.0).state, TaskState::Running);
  EXPECT_EQ(clicks, 0);
  button.SetEnabled(true);
  EXPECT_EQ(Run(press, 1.0).state, TaskState::Done);
  EXPECT_EQ(clicks, 1);
}

TEST_F(AutoplayFlowTest, AButtonThatNeverShowsFailsWithWhy) {
  int clicks = 0;
  MakeButton("LockedButton", &clicks).SetEnabled(false);
  // The limit of 2 s lies within the 5 s of the run, so the task itself fails and can say what it
  // was waiting for: a disabled button here, a name that matches no object below.
  PressButton locked("LockedButton", 2.0);
  TaskResult r = Run(locked, 5.0);
  ASSERT_EQ(r.state, TaskState::Failed);
  EXPECT_EQ(r.reason, "timed out after 2.0 s; 'LockedButton' is disabled");

  PressButton missing("NoSuchButton", 1.0);
  r = Run(missing, 5.0);
  ASSERT_EQ(r.state, TaskState::Failed);
  EXPECT_EQ(r.reason, "timed out after 1.0 s; no object named 'NoSuchButton'");
  EXPECT_EQ(clicks, 0);
}

TEST_F(AutoplayFlowTest, WaitsForALogLineWrittenAfterItBegan) {
  engine.log().Write("Level Complete");  // before: does not count
  WaitForLog wait("Level Complete", 10.0);
  EXPECT_EQ(Run(wait, 1.0).state, TaskState::Running);
  // The whole line has to match; a longer line that merely starts with the same words must not end
  // the wait.
  engine.log().Write("Level Complete Fun");
  EXPECT_EQ(Run(wait, 0.1).state, TaskState::Running);
  engine.log().Write("Level Complete");
  EXPECT_EQ(Run(wait, 0.1).state, TaskState::Done);

  // With seenBefore set, lines already in the log count too, so this wait is over without anything
  // new being written.
  WaitForLog seen("Level Complete", 1.0, /*seenBefore=*/true);
  EXPECT_EQ(Run(seen, 0.1).state, TaskState::Done);
}

TEST_F(AutoplayFlowTest, ASequenceRunsItsStepsInOrderAndNamesTheOneThatFailed) {
  std::vector<std::string> order;
  Sequence seq("mission");
  // The hold's condition is never true, so it must fail at its own limit of 0.5 s, about 1.5 s in,
  // and the last action must not run. `class Pause` names the type even where something else
  // called Pause would hide it.
  seq.Then(Make<Action>("first", [&](BotContext&) { order.push_back("first"); }))
      .Then(Make<class Pause>(1.0))
      .Then(Make<HoldAxes>(
          "hold", std::vector<std::pair<std::string, float>>{{"Throttle", 1.0f}}, [](BotContext&) { return false; },
          0.5))
      .Then(Make<Action>("never", [&](BotContext&) { order.push_back("never"); }));

  // Not yet: the pause holds the sequence at 0.9 s.
  EXPECT_EQ(Run(seq, 0.9).state, TaskState::Running);
  EXPECT_EQ(seq.CurrentPath(), "pause");
  const TaskResult r = Run(seq, 5.0);
  ASSERT_EQ(r.state, TaskState::Failed);
  // The sequence passes on the reason of the failed step with the step's name in front. The checks
  // after it show that no later step ran and that the held throttle was released.
  EXPECT_EQ(r.reason, "hold: timed out after 0.5 s");
  EXPECT_EQ(order, std::vector<std::string>{"first"});
  EXPECT_EQ(TouchControls::Of(engine).scripted().axis("Throttle"), 0.0f);
  EXPECT_TRUE(engine.log().Contains("autoplay: mission: hold"));
}

TEST_F(AutoplayFlowTest, ABotThatIsStoppedLetsGoOfEverything) {
  // The hold's condition is never true, so the bot is still Running when it is stopped from
  // outside. Stop then has to release the axis and leave the bot Failed with the reason "stopped".
  Bot bot("test", Make<HoldAxes>(
                      "hold", std::vector<std::pair<std::string, float>>{{"WalkY", 1.0f}},
                      [](BotContext&) { return false; }, 0.0));
  EXPECT_EQ(bot.Tick(ctx), TaskState::Running);
  Frames(1);
  // Reads the axis through GetAxis, as opposed to the scripted value the other tests look at, and
  // runs a frame after each change before reading it.
  EXPECT_EQ(TouchControls::Of(engine).GetAxis("WalkY"), 1.0f);
  bot.Stop(ctx);
  Frames(1);
  EXPECT_EQ(TouchControls::Of(engine).GetAxis("WalkY"), 0.0f);
  EXPECT_EQ(bot.state(), TaskState::Failed);
  EXPECT_EQ(bot.failure(), "stopped");
}

}  // namespace
}  // namespace ws::autoplay
