#include <string>

#include "ExcavationFixture.h"
#include "game/common/Driving.h"
#include "game/excavation/ExcavatorControl.h"

namespace ws::test {
namespace {

class ExcavatorControlTest : public ExcavationTest {
 protected:
  // The swing adds 3 degrees about y per step, while boom and forearm share `value`, 2 degrees
  // about x. Every expected angle below is a multiple of these increments, so changing one here
  // changes the numbers in the tests.
  ExcavatorControlTest() {
    GameObject& rig = Make("Excavator");
    body = &Make("Body", &rig).transform();
    lBow = &Make("LBow", &body->gameObject()).transform();
    arm = &Make("Arm", &lBow->gameObject()).transform();
    hand = &Make("Hand", &arm->gameObject()).transform();
    vehicle = &DrivenVehicle(rig);
    control = &rig.AddComponent<ExcavatorControl>();
    control->body = body;
    control->lBow = lBow;
    control->arm = arm;
    control->hand = hand;
    control->minBody = -90;
    control->maxBody = 90;
    control->minLBow = -30;
    control->maxLBow = 30;
    control->minArm = -40;
    control->maxArm = 45;
    control->minHand = -50;
    control->maxHand = 50;
    control->value = Vec3(2, 0, 0);
    control->bodyvalue = Vec3(0, 3, 0);
  }

  Transform* body;
  Transform* lBow;
  Transform* arm;
  Transform* hand;
  VehicleController* vehicle;
  ExcavatorControl* control;
};

// Every arm reads the same axes, so an arm whose machine the player is not
// driving reads them as 0: no joint moves and no command is set.
TEST_F(ExcavatorControlTest, ReadsTheAxesOnlyWhileItsVehicleIsDriven) {
  struct Case {
    const char* what;
    bool driverControl;
    bool vehicleEnabled;
    bool destroyVehicle;
    // One increment from zero, or 0 when the arm must stay still; the expected command is derived
    // from it as well.
    float boomAfter;
  };
  // The vehicle goes last: it does not come back.
  const Case cases[] = {
      {"driven", true, true, false, 2},
      {"driver control off", false, true, false, 0},
      {"vehicle disabled, switch still on", true, false, false, 2},
      {"no vehicle on the arm's object", true, true, true, 0},
  };
  // The raw pointer cannot tell that the component was destroyed. The Ref can, and the last check
  // relies on it.
  Ref<VehicleController> v(vehicle);
  input().SetAxis("ExcvatorArm", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(v);
    v->SetDriverControl(c.driverControl);
    v->SetEnabled(c.vehicleEnabled);
    if (c.destroyVehicle) engine.Destroy(*v);
    Steps(1);  // the vehicle goes at the end of this frame
    // The step before this one may still have moved the boom under the old state, so the boom is
    // zeroed and only the next step is measured.
    lBow->SetLocalEulerAngles(Vec3(0));
    Steps(1);
    EXPECT_EQ(control->StateLBow, c.boomAfter != 0 ? 1 : 0);
    EXPECT_FLOAT_EQ(lBow->localEulerAngles().x, c.boomAfter);
  }
  EXPECT_FALSE(v);
}

TEST_F(ExcavatorControlTest, OnlyAFullDeflectionCommandsAJoint) {
  struct Case {
    float axis;
    int command;
    float boomAfter;
  };
  // An axis of 0.99 gives command 0, so there is no partial speed. At -1 the boom goes from 0 to
  // -2, which reads as 358.
  const Case cases[] = {{0.99f, 0, 0}, {1.0f, 1, 2}, {-0.99f, 0, 0}, {-1.0f, -1, 358}, {0.5f, 0, 0}, {0.0f, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis);
    lBow->SetLocalEulerAngles(Vec3(0));
    input().SetAxis("ExcvatorArm", c.axis);
    Steps(1);
    EXPECT_EQ(control->StateLBow, c.command);
    EXPECT_FLOAT_EQ(lBow->localEulerAngles().x, c.boomAfter);
  }
}

TEST_F(ExcavatorControlTest, LimitsAreStrictOnTheAngleBeforeTheMoveAndNeverClamp) {
  // At the limit: refused going on, accepted going back.
  lBow->SetLocalEulerAngles(Vec3(30, 0, 0));
  // The test is angle below maximum, made before the increment is added. 30 is not below 30, so
  // the boom holds, while the way back is open and gives 28.
  input().SetAxis("ExcvatorArm", 1);
  Steps(1);
  EXPECT_FLOAT_EQ(lBow->localEulerAngles().x, 30);
  input().SetAxis("ExcvatorArm", -1);
  Steps(1);
  EXPECT_FLOAT_EQ(lBow->localEulerAngles().x, 28);

  // One below the limit: the step overshoots by one increment, then stops.
  lBow->SetLocalEulerAngles(Vec3(29, 0, 0));
  input().SetAxis("ExcvatorArm", 1);
  // 29 is below 30, so the full 2 degrees are added and the boom stands at 31. From there three
  // more steps are refused, and nothing pulls it back to 30.
  Steps(1);
  EXPECT_FLOAT_EQ(lBow->localEulerAngles().x, 31);
  Steps(3);
  EXPECT_FLOAT_EQ(lBow->localEulerAngles().x, 31);
  EXPECT_FLOAT_EQ(control->lastAngle(), 31);
  input().SetAxis("ExcvatorArm", -1);
  Steps(1);
  EXPECT_FLOAT_EQ(lBow->localEulerAngles().x, 29);
}

TEST_F(ExcavatorControlTest, ReadingsAbove180AreFoldedBelowZero) {
  // 350 reads as -10: below a max of 0 (so +1 moves) and at a min of -10 (so -1 is refused).
  control->maxLBow = 0;
  control->minLBow = -10;
  lBow->SetLocalEulerAngles(Vec3(350, 0, 0));
  input().SetAxis("ExcvatorArm", -1);
  Steps(1);
  EXPECT_FLOAT_EQ(lBow->localEulerAngles().x, 350);
  EXPECT_FLOAT_EQ(control->lastAngle(), -10);
  // The folded reading -10 is below the maximum of 0, so the step is taken: 350 + 2 = 352.
  input().SetAxis("ExcvatorArm", 1);
  Steps(1);
  EXPECT_FLOAT_EQ(lBow->localEulerAngles().x, 352);

  // Exactly 180 stays 180.
  control->maxArm = 180;
  // With a maximum of 180 the strict test refuses the move. Had 180 been folded to -180 it would
  // have passed, and the arm would have ended at 182.
  arm->SetLocalEulerAngles(Vec3(180, 0, 0));
  input().SetAxis("ExcvatorArm", 0);
  input().SetAxis("ExcvatorForeArm", 1);
  Steps(1);
  EXPECT_FLOAT_EQ(control->lastAngle(), 180);
  EXPECT_FLOAT_EQ(arm->localEulerAngles().x, 180);
}

TEST_F(ExcavatorControlTest, SwingBoomAndArmMoveInTheSameStep) {
  input().SetAxis("ExcvatorBody", 1);
  input().SetAxis("ExcvatorArm", 1);
  input().SetAxis("ExcvatorForeArm", -1);
  Steps(1);
  EXPECT_FLOAT_EQ(body->localEulerAngles().y, 3);
  EXPECT_FLOAT_EQ(lBow->localEulerAngles().x, 2);
  EXPECT_FLOAT_EQ(arm->localEulerAngles().x, 358);
}

TEST_F(ExcavatorControlTest, SwingTestsYButAddsTheWholeIncrement) {
  control->bodyvalue = Vec3(1, 3, 2);
  // The x reading is far outside the swing limits; only y counts.
  body->SetLocalEulerAngles(Vec3(120, 10, 0));
  input().SetAxis("ExcvatorBody", 1);
  Steps(1);
  EXPECT_FLOAT_EQ(body->localEulerAngles().x, 121);
  EXPECT_FLOAT_EQ(body->localEulerAngles().y, 13);
  EXPECT_FLOAT_EQ(body->localEulerAngles().z, 2);
  // At y = 90 the swing is at its maximum, so the whole increment is refused, not just its y part.
  body->SetLocalEulerAngles(Vec3(0, 90, 0));
  Steps(1);
  EXPECT_FLOAT_EQ(body->localEulerAngles().y, 90);
}

// The axis still sets the command to 1 or -1, but no joint angle follows from it.
TEST_F(ExcavatorControlTest, TheHandAxisMovesNothing) {
  for (float v : {1.0f, -1.0f}) {
    input().SetAxis("ExcvatorHand", v);
    Steps(1);
    EXPECT_EQ(control->StateHand, static_cast<int>(v));
    for (Transform* t : {body, lBow, arm, hand}) {
      EXPECT_EQ(t->localEulerAngles(), Vec3(0));
    }
  }
}

TEST_F(ExcavatorControlTest, IncrementsArePerPhysicsStepAndStopWhilePaused) {
  input().SetAxis("ExcvatorArm", 1);
  // 0.1 s holds five steps of 0.02 s, and 5 times 2 degrees gives 10. With the time scale at 0 no
  // physics step runs, so the angle stays.
  engine.RunFrame(0.1);  // five physics steps in one frame
  EXPECT_FLOAT_EQ(lBow->localEulerAngles().x, 10);
  engine.time().timeScale = 0;
  Steps(10);
  EXPECT_FLOAT_EQ(lBow->localEulerAngles().x, 10);
}

// With the rigs' ramp (a fifth of the increment at first, the whole after 0.4 s).
TEST_F(ExcavatorControlTest, RampedJointsMoveLittleOnATapReachFullSpeedHeldAndStopWhenLetGo) {
  control->ramp = ArmRamp{.seconds = 0.4f, .startShare = 0.2f};
  control->minLBow = control->minArm = -90;
  control->maxLBow = control->maxArm = 90;
  struct Joint {
    const char* axis;
    Transform* t;
    int component;
    float increment;
    const int* state;
  };
  const Joint joints[] = {{"ExcvatorBody", body, 1, 3, &control->StateBody},
                          {"ExcvatorArm", lBow, 0, 2, &control->StateLBow},
                          {"ExcvatorForeArm", arm, 0, 2, &control->StateArm}};
  const auto read = [](const Joint& j) { return driving::FoldAngle(j.t->localEulerAngles()[j.component]); };
  for (const Joint& j : joints) {
    for (float dir : {1.0f, -1.0f}) {
      SCOPED_TRACE(std::string(j.axis) + (dir > 0 ? " +1" : " -1"));
      j.t->SetLocalEulerAngles(Vec3(0));
      // A tap of a tenth of a second: five steps, one and a half increments at most.
      input().SetAxis(j.axis, dir);
      Steps(5);
      input().SetAxis(j.axis, 0);
      Steps(1);
      EXPECT_EQ(*j.state, 0);
      const float tapped = dir * read(j);
      EXPECT_GT(tapped, 0.0f);
      EXPECT_LE(tapped, 1.5f * j.increment + 1e-3f);
      Steps(5);
      EXPECT_FLOAT_EQ(dir * read(j), tapped) << "no coasting after the tap";

      // Held: the whole increment a step by half a second.
      j.t->SetLocalEulerAngles(Vec3(0));
      input().SetAxis(j.axis, dir);
      Steps(24);
      const float before = read(j);
      Steps(1);
      EXPECT_NEAR(dir * (read(j) - before), j.increment, 1e-3f);
      input().SetAxis(j.axis, 0);
      const float letGo = read(j);
      Steps(3);
      EXPECT_FLOAT_EQ(read(j), letGo) << "stops dead when let go";
    }
  }
}

TEST_F(ExcavatorControlTest, RampedJointsKeepStrictUnclampedLimitsAndFullDeflectionOnly) {
  control->ramp = ArmRamp{.seconds = 0.4f, .startShare = 0.2f};
  // Held into the limit of 30: it passes by less than a whole increment, is then refused, and comes back.
  lBow->SetLocalEulerAngles(Vec3(20, 0, 0));
  input().SetAxis("ExcvatorArm", 1);
  Steps(40);
  const float past = lBow->localEulerAngles().x;
  EXPECT_GT(past, 30.0f) << "not clamped";
  EXPECT_LT(past, 32.0f);
  Steps(5);
  EXPECT_FLOAT_EQ(lBow->localEulerAngles().x, past);
  EXPECT_EQ(control->StateLBow, 1);
  input().SetAxis("ExcvatorArm", -1);
  Steps(1);
  EXPECT_FLOAT_EQ(lBow->localEulerAngles().x, past - 0.4f) << "back, from the start of the ramp";

  // At the limit exactly, a ramped step is refused too.
  lBow->SetLocalEulerAngles(Vec3(30, 0, 0));
  input().SetAxis("ExcvatorArm", 1);
  Steps(3);
  EXPECT_FLOAT_EQ(lBow->localEulerAngles().x, 30);

  // 0.99 is no command: nothing moves and the next full press starts its ramp over.
  lBow->SetLocalEulerAngles(Vec3(0));
  input().SetAxis("ExcvatorArm", -1);
  Steps(10);
  input().SetAxis("ExcvatorArm", -0.99f);
  const float held = lBow->localEulerAngles().x;
  Steps(3);
  EXPECT_EQ(control->StateLBow, 0);
  EXPECT_FLOAT_EQ(lBow->localEulerAngles().x, held);
  input().SetAxis("ExcvatorArm", -1);
  Steps(1);
  EXPECT_NEAR(lBow->localEulerAngles().x, held - 0.4f, 1e-3f);
}

TEST_F(ExcavatorControlTest, AMissingJointIsReportedOnceAndTheOthersStillWork) {
  control->body = nullptr;
  input().SetAxis("ExcvatorBody", 1);
  input().SetAxis("ExcvatorArm", 1);
  // The boom covers 3 times 2 degrees while the body is missing in each of the three steps, yet
  // the message is logged once.
  Steps(3);
  EXPECT_FLOAT_EQ(lBow->localEulerAngles().x, 6);
  EXPECT_EQ(engine.log().Count("ExcavatorControl on Excavator: body is missing"), 1);

  // A joint destroyed in play reads as missing too.
  engine.Destroy(arm->gameObject());
  // This step lets the destruction finish before the forearm is commanded.
  Steps(1);
  input().SetAxis("ExcvatorForeArm", 1);
  Steps(2);
  EXPECT_EQ(engine.log().Count("ExcavatorControl on Excavator: arm is missing"), 1);
}

}  // namespace
}  // namespace ws::test
