#include "PipeworkFixture.h"
#include "game/pipework/MagneticpickerControl.h"

namespace ws::test {
namespace {

class MagneticpickerControlTest : public PipeworkTest {
 protected:
  MagneticpickerControlTest() {
    GameObject& rig = Make("MagnetPicker");
    piston = &Make("Piston", &rig).transform();
    vehicle = &DrivenVehicle(rig);
    control = &rig.AddComponent<MagneticpickerControl>();
    control->Piston = piston;
    control->minPiston = 10;
    control->maxPiston = 45;
    control->value = Vec3(2, 0, 0);
    piston->SetLocalEulerAngles(Vec3(30, 0, 0));
  }
  float X() const { return piston->localEulerAngles().x; }

  Transform* piston;
  VehicleController* vehicle;
  MagneticpickerControl* control;
};

TEST_F(MagneticpickerControlTest, OnlyAFullDeflectionCommandsTheArm) {
  struct Case {
    float axis;
    int state;
    float x;
  };
  const Case cases[] = {{1.0f, 1, 32}, {-1.0f, -1, 28}, {0.99f, 0, 30}, {-0.99f, 0, 30}, {0.0f, 0, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis);
    // The case before may have moved the arm, so each one starts again from 30.
    piston->SetLocalEulerAngles(Vec3(30, 0, 0));
    // A marker value that no case would read from the arm. If it survives the step, the control
    // did not read the angle; after a command it holds 30, the angle before the move.
    control->angle = 7;
    input().SetAxis("ExcvatorArm", c.axis);
    Steps(1);
    EXPECT_EQ(control->StatePiston, c.state);
    EXPECT_FLOAT_EQ(X(), c.x);
    // A step without a command keeps the angle last read.
    EXPECT_FLOAT_EQ(control->angle, c.state == 0 ? 7.0f : 30.0f);
  }
}

TEST_F(MagneticpickerControlTest, LimitsAreStrictAndTheWholeIncrementIsApplied) {
  // At a limit exactly: no move in that direction.
  piston->SetLocalEulerAngles(Vec3(45, 0, 0));
  input().SetAxis("ExcvatorArm", 1);
  Steps(1);
  EXPECT_FLOAT_EQ(X(), 45);
  piston->SetLocalEulerAngles(Vec3(10, 0, 0));
  input().SetAxis("ExcvatorArm", -1);
  Steps(1);
  EXPECT_FLOAT_EQ(X(), 10);

  // One increment short of nothing: 44 + 2 ends at 46, past the limit, and stays there.
  piston->SetLocalEulerAngles(Vec3(44, 0, 0));
  input().SetAxis("ExcvatorArm", 1);
  Steps(1);
  EXPECT_FLOAT_EQ(X(), 46);
  // At 46 the upper test refuses further steps and does not pull the arm back to 45. The angle is
  // still read, hence 46.
  Steps(3);
  EXPECT_FLOAT_EQ(X(), 46);
  EXPECT_FLOAT_EQ(control->angle, 46);
  // The way back is judged against the lower limit alone: 46 is above 10, so the arm moves to 44.
  input().SetAxis("ExcvatorArm", -1);
  Steps(1);
  EXPECT_FLOAT_EQ(X(), 44);
}

TEST_F(MagneticpickerControlTest, TheAngleIsComparedUnfolded) {
  // 350 reads as 350, not -10: above the upper limit, so +1 is refused and -1 allowed.
  control->minPiston = 300;
  control->maxPiston = 355;
  piston->SetLocalEulerAngles(Vec3(356, 0, 0));
  input().SetAxis("ExcvatorArm", 1);
  Steps(1);
  EXPECT_FLOAT_EQ(X(), 356);
  // Back to the usual limits with the arm still at 356. That is above 10, so the downward step is
  // allowed and gives 354.
  control->minPiston = 10;
  control->maxPiston = 45;
  input().SetAxis("ExcvatorArm", -1);
  Steps(1);
  EXPECT_FLOAT_EQ(X(), 354) << "a folding control would read -4 and refuse";
}

TEST_F(MagneticpickerControlTest, AllThreeComponentsMoveWhileOnlyXIsTested) {
  control->value = Vec3(2, 3, 4);
  input().SetAxis("ExcvatorArm", 1);
  // Two steps of (2, 3, 4) from (30, 0, 0) give (34, 6, 8). Y and z have no limits of their own;
  // they move whenever x may.
  Steps(2);
  EXPECT_LT(glm::distance(piston->localEulerAngles(), Vec3(34, 6, 8)), 1e-3f);
  input().SetAxis("ExcvatorArm", -1);
  Steps(1);
  EXPECT_LT(glm::distance(piston->localEulerAngles(), Vec3(32, 3, 4)), 1e-3f);
}

TEST_F(MagneticpickerControlTest, OnlyWhileThePickerIsDriven) {
  // Parked (mission 4 before the hand-over), the shared axis works another machine.
  vehicle->SetDriverControl(false);
  input().SetAxis("ExcvatorArm", 1);
  Steps(3);
  EXPECT_FLOAT_EQ(X(), 30);
  EXPECT_EQ(control->StatePiston, 0);
  // The axis is still held, so the arm answers on the first step after control returns.
  vehicle->SetDriverControl(true);
  Steps(1);
  EXPECT_FLOAT_EQ(X(), 32);
}

TEST_F(MagneticpickerControlTest, PausedTheArmStandsStill) {
  input().SetAxis("ExcvatorArm", 1);
  engine.time().timeScale = 0.0f;
  Steps(10);
  EXPECT_FLOAT_EQ(X(), 30);
  // The ten paused steps are not made up for: one step after resuming gives 32.
  engine.time().timeScale = 1.0f;
  Steps(1);
  EXPECT_FLOAT_EQ(X(), 32);
}

TEST_F(MagneticpickerControlTest, ARampedArmStartsSmallReachesItsStepAndStopsWhenLetGo) {
  control->ramp = ArmRamp{.seconds = 0.4f, .startShare = 0.2f};
  control->maxPiston = 80;
  input().SetAxis("ExcvatorArm", 1);
  Steps(1);
  EXPECT_NEAR(X(), 30.4f, 1e-4f);
  Steps(23);
  const float before = X();
  Steps(1);
  EXPECT_NEAR(X() - before, 2.0f, 1e-4f);
  input().SetAxis("ExcvatorArm", 0);
  const float letGo = X();
  Steps(3);
  EXPECT_FLOAT_EQ(X(), letGo);
  // Parked, the axis reads 0: taking the picker over with the control held starts the ramp over.
  input().SetAxis("ExcvatorArm", -1);
  vehicle->SetDriverControl(false);
  Steps(2);
  vehicle->SetDriverControl(true);
  Steps(1);
  EXPECT_NEAR(X(), letGo - 0.4f, 1e-4f);
  // Held into the limit it passes by less than a step and is then refused.
  piston->SetLocalEulerAngles(Vec3(12, 0, 0));
  Steps(20);
  const float past = X();
  EXPECT_LT(past, 10);
  EXPECT_GT(past, 8);
  Steps(3);
  EXPECT_FLOAT_EQ(X(), past);
}

TEST_F(MagneticpickerControlTest, AMissingArmIsReportedOnce) {
  control->Piston = Ref<Transform>();
  input().SetAxis("ExcvatorArm", 1);
  // Five steps run with the command held, yet the missing arm is logged once and not on every
  // step.
  Steps(5);
  EXPECT_EQ(engine.log().Count("MagneticpickerControl on MagnetPicker: Piston is missing"), 1);
}

}  // namespace
}  // namespace ws::test
