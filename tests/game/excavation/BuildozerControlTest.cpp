/*
 * Drives a three-joint arm through scripted axes and checks each joint after a known number of
 * physics steps. The fixture builds the joints as a chain, puts the controller on a driven vehicle
 * and sets small limits and increments, so expected angles can be worked out by hand. The tests
 * place a joint, hold an axis, step, then read the local transform, the controller's state fields
 * or its last compared reading. An axis stays held until it is changed or released.
 */
#include <functional>
#include <utility>

#include "ExcavationFixture.h"
#include "game/excavation/BuildozerControl.h"

namespace ws::test {
namespace {

class BuildozerControlTest : public ExcavationTest {
 protected:
  // Each joint is the child of the one before, so turning the piston carries the others along. The
  // tests therefore read local angles and positions, which stay put when only a parent moves.
  BuildozerControlTest() {
    GameObject& rig = Make("Buldozer");
    piston = &Make("Piston", &rig).transform();
    pistonChild = &Make("PistonChild", &piston->gameObject()).transform();
    hand = &Make("Hand", &pistonChild->gameObject()).transform();
    DrivenVehicle(rig);
    control = &rig.AddComponent<BuildozerControl>();
    control->Piston = piston;
    control->hand = hand;
    control->PistonChild = pistonChild;
    // The hinge limits are in reported degrees from 0 to 360, while the hand limits below are
    // signed, because the hand's reading is folded around zero before it is compared.
    control->minPiston = 300;
    control->maxPiston = 355;
    control->minPistonPos = -1;
    control->maxPistonPos = 1;
    control->minHand = -20;
    control->maxHand = 40;
    control->value = Vec3(2, 0, 0);
  }

  Transform* piston;
  Transform* pistonChild;
  Transform* hand;
  BuildozerControl* control;
};

TEST_F(BuildozerControlTest, EachAxisWorksItsOwnJoint) {
  enum Joint { kHinge, kHand, kSlide };
  const std::pair<const char*, Joint> cases[] = {
      {"ExcvatorArm", kHinge}, {"ExcvatorHand", kHand}, {"ExcvatorForeArm", kSlide}};
  piston->SetLocalEulerAngles(Vec3(320, 0, 0));
  for (const auto& [axis, joint] : cases) {
    SCOPED_TRACE(axis);
    const Vec3 hingeBefore = piston->localEulerAngles();
    const Vec3 handBefore = hand->localEulerAngles();
    const Vec3 slideBefore = pistonChild->localPosition();
    // Without this the axis of the previous case would still be held and its joint would move as
    // well.
    input().ReleaseAll();
    input().SetAxis(axis, 1);
    Steps(1);
    EXPECT_EQ(piston->localEulerAngles() != hingeBefore, joint == kHinge);
    EXPECT_EQ(hand->localEulerAngles() != handBefore, joint == kHand);
    EXPECT_EQ(pistonChild->localPosition() != slideBefore, joint == kSlide);
  }
  // The slide's axis is the last one held, so its state is 1, and the other two have returned to 0
  // with their axes released.
  EXPECT_EQ(control->StatePiston, 0);
  EXPECT_EQ(control->StateHand, 0);
  EXPECT_EQ(control->StatePistonMov, 1);
}

TEST_F(BuildozerControlTest, TheSlideStepsBy003AndOvershootsByLessThanAStep) {
  pistonChild->SetLocalPosition(Vec3(0, 1, 0));
  input().SetAxis("ExcvatorForeArm", 1);
  Steps(1);
  // The limit is strict: a slide already at the maximum of 1 is refused.
  EXPECT_FLOAT_EQ(pistonChild->localPosition().y, 1);

  pistonChild->SetLocalPosition(Vec3(0, 0.99f, 0));
  // 0.99 is below 1, so the whole 0.03 is added and the slide ends at 1.02. The next three steps
  // start above the limit and are refused.
  Steps(1);
  EXPECT_NEAR(pistonChild->localPosition().y, 1.02f, 1e-5);
  Steps(3);
  EXPECT_NEAR(pistonChild->localPosition().y, 1.02f, 1e-5);
  EXPECT_NEAR(control->lastAngle(), 1.02f, 1e-5);

  input().SetAxis("ExcvatorForeArm", -1);
  Steps(1);
  // A slide beyond its maximum can still come back, since going down is tested against the
  // minimum: 1.02 - 0.03 = 0.99.
  EXPECT_NEAR(pistonChild->localPosition().y, 0.99f, 1e-5);
}

TEST_F(BuildozerControlTest, TheHingeIsComparedAsReportedWithoutFolding) {
  input().SetAxis("ExcvatorArm", 1);
  piston->SetLocalEulerAngles(Vec3(350, 0, 0));
  Steps(1);
  EXPECT_FLOAT_EQ(piston->localEulerAngles().x, 352);
  // The last reading is the one compared before the move, so it stays at 350 while the joint is
  // already at 352.
  EXPECT_FLOAT_EQ(control->lastAngle(), 350);

  // 2 degrees is below a minimum of 300: going down is refused.
  piston->SetLocalEulerAngles(Vec3(2, 0, 0));
  input().SetAxis("ExcvatorArm", -1);
  Steps(1);
  EXPECT_FLOAT_EQ(piston->localEulerAngles().x, 2);
}

TEST_F(BuildozerControlTest, TheHandIsFoldedAndStrictlyLimited) {
  hand->SetLocalEulerAngles(Vec3(350, 0, 0));
  input().SetAxis("ExcvatorHand", -1);
  Steps(1);
  EXPECT_FLOAT_EQ(control->lastAngle(), -10);
  // 350 folds to -10, which is above the minimum of -20, so the step of 2 down is accepted.
  EXPECT_FLOAT_EQ(hand->localEulerAngles().x, 348);

  hand->SetLocalEulerAngles(Vec3(39, 0, 0));
  input().SetAxis("ExcvatorHand", 1);
  // The first step starts at 39, below 40, and goes to 41. The second finds 41 and is refused.
  Steps(2);
  EXPECT_FLOAT_EQ(hand->localEulerAngles().x, 41);
}

TEST_F(BuildozerControlTest, TheProjectorFollowsItsPointOnlyWhileBothAreSet) {
  GameObject& projector = Make("Projector");
  GameObject& point = Make("Point");
  point.transform().SetPosition(Vec3(4, 5, 6));
  control->projector = &projector.transform();
  control->pos = &point.transform();
  Steps(1);
  EXPECT_EQ(projector.transform().position(), Vec3(4, 5, 6));

  control->pos = nullptr;
  point.transform().SetPosition(Vec3(9, 9, 9));
  input().SetAxis("ExcvatorHand", 1);
  Steps(1);
  // With one of the two references empty the projector keeps its last place, and the hand still
  // takes its step of 2 degrees in the same frame.
  EXPECT_EQ(projector.transform().position(), Vec3(4, 5, 6));
  EXPECT_FLOAT_EQ(hand->localEulerAngles().x, 2);

  // A point destroyed in play reads as empty.
  control->pos = &point.transform();
  Steps(1);
  EXPECT_EQ(projector.transform().position(), Vec3(9, 9, 9));
  engine.Destroy(point);
  // The frame lets the destroy take effect, so the projector placed by hand afterwards must stay
  // where it was put.
  Steps(1);
  projector.transform().SetPosition(Vec3(1, 1, 1));
  Steps(2);
  EXPECT_EQ(projector.transform().position(), Vec3(1, 1, 1));
}

// With a ramp each joint starts at its share of the step, reaches the whole
// step within half a second of holding and stops when let go; limits stay strict.
TEST_F(BuildozerControlTest, RampedJointsStartSmallReachTheirStepAndStopWhenLetGo) {
  // At 0.02 s a step, 0.4 s is 20 steps, so the 25th step measured below is past the ramp.
  control->ramp = ArmRamp{.seconds = 0.4f, .startShare = 0.2f};
  // Wider limits keep the joints from being refused mid-ramp: 25 steps of 2 degrees turn the hand
  // by 50 at most.
  control->minHand = -90;
  control->maxHand = 90;
  control->minPistonPos = -5;
  control->maxPistonPos = 5;
  piston->SetLocalEulerAngles(Vec3(320, 0, 0));
  struct Case {
    const char* axis;
    std::function<float()> read;
    float step;
  };
  const Case cases[] = {
      {"ExcvatorArm", [&] { return piston->localEulerAngles().x; }, 2},
      {"ExcvatorHand", [&] { return hand->localEulerAngles().x; }, 2},
      {"ExcvatorForeArm", [&] { return pistonChild->localPosition().y; }, BuildozerControl::kSlideStep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis);
    input().ReleaseAll();
    const float start = c.read();
    input().SetAxis(c.axis, 1);
    Steps(1);
    // A fifth of the step: 0.4 degrees for the hinge and the hand, 0.006 for the slide.
    EXPECT_NEAR(c.read() - start, 0.2f * c.step, 1e-4f);
    Steps(23);
    const float before = c.read();
    Steps(1);
    EXPECT_NEAR(c.read() - before, c.step, 1e-4f);
    input().SetAxis(c.axis, 0);
    const float letGo = c.read();
    Steps(3);
    EXPECT_FLOAT_EQ(c.read(), letGo);
  }
  // The hinge held into its limit passes it by less than a step and is then refused.
  control->maxPiston = 321;
  piston->SetLocalEulerAngles(Vec3(320, 0, 0));
  input().SetAxis("ExcvatorArm", 1);
  Steps(30);
  const float past = piston->localEulerAngles().x;
  EXPECT_GT(past, 321);
  // The last accepted step starts below 321 and adds at most 2, so the hinge must end below 323.
  EXPECT_LT(past, 323);
  Steps(5);
  EXPECT_FLOAT_EQ(piston->localEulerAngles().x, past);
}

TEST_F(BuildozerControlTest, MissingJointsAreReportedOnce) {
  control->Piston = nullptr;
  control->PistonChild = nullptr;
  input().SetAxis("ExcvatorArm", 1);
  input().SetAxis("ExcvatorForeArm", 1);
  input().SetAxis("ExcvatorHand", 1);
  Steps(4);
  EXPECT_EQ(engine.log().Count("BuildozerControl on Buldozer: Piston is missing"), 1);
  EXPECT_EQ(engine.log().Count("BuildozerControl on Buldozer: PistonChild is missing"), 1);
  // Four steps of 2 degrees: the missing joints do not hold up the hand.
  EXPECT_FLOAT_EQ(hand->localEulerAngles().x, 8);
}

}  // namespace
}  // namespace ws::test
