/*
 * Builds each vehicle rig on flat ground, feeds it scripted axis values, steps the engine and
 * checks the hierarchy, driving, coasting and arm motion that result. The checks shared by several
 * vehicles loop over one table of builders and see only the shell; the arm tests build a concrete
 * rig, since they need its joints and control component. The usual order is build, settle for a
 * few frames, set an axis, give driver control, step, then read transforms. Joint rates and limits
 * are taken from the rigs' own components, while tolerances in metres and degrees are fixed here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "game/common/ControlAxes.h"
#include "game/excavation/BuildozerControl.h"
#include "game/excavation/BuldozerHandMechanim.h"
#include "game/excavation/BuldozerWorker.h"
#include "game/excavation/Digging.h"
#include "game/excavation/ExcavatorControl.h"
#include "game/pipework/MagneticpickerControl.h"
#include "platform/input/TouchControls.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/StaticScenery.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/Animator.h"
#include "platform/render/FollowCamera.h"
#include "scenes/gameplay/BulldozerRig.h"
#include "scenes/gameplay/ExcavatorRig.h"
#include "scenes/gameplay/RigParts.h"
#include "scenes/gameplay/VehicleRigs.h"

namespace ws {
namespace {

// The same height goes to the ground and to each builder, so the two cannot drift apart.
constexpr float kGround = -2.55f;

// Rigs on flat ground in an otherwise empty world.
class RigTest : public test::EngineTest {
 protected:
  RigTest() { PlaceGround(engine, kGround); }
  // At 0.02 s a frame, Steps(25) is half a second and Steps(150) three seconds.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(0.02);
  }
  // The scripted axes belong to the engine and not to a rig, so a value holds over later steps,
  // and for rigs built afterwards, until it is set again or released.
  ScriptedInput& input() { return TouchControls::Of(engine).scripted(); }
  // Brings an angle in 0..360 to -180..180, so a joint crossing zero reads as a small change: 350
  // becomes -10, while 180 stays 180. It unwraps one turn only.
  static float Folded(float a) { return a > 180.0f ? a - 360.0f : a; }
};

struct RigCase {
  const char* name;
  std::function<VehicleShell(Engine&)> build;
  const char* tag;
  int depth;
};
// With this pose ahead is +z and right is +x, which the driving and swing checks take for granted.
const scene::Pose kAt{Vec3(0.0f), 0.0f};
// The crane shares the excavator's tag and depth, so the tag alone does not tell those two apart.
// Each builder here keeps only the shell of its rig.
const std::vector<RigCase> kRigs{
    {"Excavator", [](Engine& e) { return BuildExcavator(e, kAt, kGround).shell; }, "Excavator", 3},
    {"MobileMagnetCrane", [](Engine& e) { return BuildMagnetCrane(e, kAt, kGround).shell; }, "Excavator", 3},
    {"Buldozer", [](Engine& e) { return BuildBulldozer(e, kAt, kGround).shell; }, "Buldozer", 2},
    {"MagnetPicker", [](Engine& e) { return BuildMagnetPicker(e, kAt, kGround).shell; }, "MagnetPicker", 2},
    {"Van", [](Engine& e) { return BuildVan(e, kAt, kGround).shell; }, "Van", 2},
    {"Loader", [](Engine& e) { return BuildLoader(e, kAt, kGround).shell; }, "Loader", 2},
    {"Mixture", [](Engine& e) { return BuildMixer(e, kAt, kGround).shell; }, "Mixture", 2},
    {"Roller", [](Engine& e) { return BuildRoller(e, kAt, kGround).shell; }, "Roller", 2},
};

// What the triggers rely on: one solid collider with the vehicle's tag exactly
// as many levels below an unparented root as the parking walk goes up.
TEST_F(RigTest, EachVehicleCarriesItsTagAtTheDepthItsTriggersWalkUp) {
  for (const RigCase& c : kRigs) {
    SCOPED_TRACE(c.name);
    VehicleShell shell = c.build(engine);
    GameObject& root = *shell.root;
    EXPECT_EQ(root.name, c.name);
    EXPECT_EQ(root.transform().parent(), nullptr);
    ASSERT_TRUE(root.GetComponent<Rigidbody>());
    ASSERT_TRUE(root.GetComponent<VehicleController>());
    EXPECT_FALSE(shell.controller->driverControl());
    std::vector<Collider*> tagged;
    for (Collider* col : root.GetComponentsInChildren<Collider>(true))
      if (col->gameObject().tag == c.tag) tagged.push_back(col);
    // Fatal, because the first element is read next.
    ASSERT_EQ(tagged.size(), 1u);
    EXPECT_FALSE(tagged[0]->isTrigger);
    const Transform* up = &tagged[0]->transform();
    // For depth 3 the third parent must be the root itself. One level more in the hierarchy ends
    // on a child of the root, one level fewer ends on null, and both fail the comparison.
    for (int i = 0; i < c.depth; ++i) up = up->parent();
    EXPECT_EQ(up, &root.transform());
    EXPECT_EQ(std::string(c.name) + "Cam", shell.camera->name);
    EXPECT_FALSE(shell.camera->activeSelf());
    EXPECT_TRUE(shell.camera->GetComponent<FollowCamera>()->target);
    engine.Destroy(root);
    // The next vehicle is built at the same pose, so the engine gets a frame to finish removing
    // this one.
    Steps(1);
  }
}

// Every rig drives: full throttle moves it ahead on its wheels, upright.
TEST_F(RigTest, EachVehicleDrivesForwardWhenTheDriverHasIt) {
  // Set before any vehicle exists, so each one also spends its undriven time under full throttle;
  // without that the check for standing still would prove nothing.
  input().SetAxis(DriveAxis::kThrottle, 1.0f);
  for (const RigCase& c : kRigs) {
    SCOPED_TRACE(c.name);
    VehicleShell shell = c.build(engine);
    // Lets the rig settle on its wheels first, so that settling does not count towards the 0.05 m
    // it may move.
    Steps(25);
    const Vec3 start = shell.root->transform().position();
    Steps(50);
    EXPECT_LT(glm::distance(start, shell.root->transform().position()), 0.05f) << "not driven without the switch";
    shell.controller->SetDriverControl(true);
    Steps(150);
    const Vec3 moved = shell.root->transform().position() - start;
    EXPECT_GT(moved.z, 3.0f);
    EXPECT_LT(std::abs(moved.x), 0.3f);
    EXPECT_EQ(shell.controller->wheelsOnGround(), shell.controller->wheelCount());
    // An up.y of 0.99 is a tilt of about 8 degrees, the most that passes.
    EXPECT_GT(shell.root->transform().up().y, 0.99f);
    engine.Destroy(*shell.root);
    Steps(1);
  }
}

// The tracked machines stop within about a metre of letting go at full speed, so
// a player lines the bucket up by driving, not by guessing the coast.
TEST_F(RigTest, TrackedMachinesStopWithinAboutAMetreOfLettingGo) {
  for (const RigCase& c : kRigs) {
    // Chosen by name, as the tag would let in the magnet crane too.
    if (std::string(c.name) != "Excavator" && std::string(c.name) != "Buldozer") continue;
    SCOPED_TRACE(c.name);
    VehicleShell shell = c.build(engine);
    shell.controller->SetDriverControl(true);
    // Set inside the loop because each pass ends with the throttle at zero.
    input().SetAxis(DriveAxis::kThrottle, 1.0f);
    Steps(300);  // at top speed
    const Vec3 letGo = shell.root->transform().position();
    input().SetAxis(DriveAxis::kThrottle, 0.0f);
    Steps(10);
    EXPECT_GT(glm::distance(letGo, shell.root->transform().position()), 0.05f)
        << "not yet stopped in a fifth of a second";
    // With the 10 steps above this makes 5 s since release. The distance is still taken from
    // letGo, so a machine that keeps creeping fails as well.
    Steps(240);
    const float coast = glm::distance(letGo, shell.root->transform().position());
    EXPECT_LT(coast, 1.3f);
    EXPECT_GT(coast, 0.2f) << "it slows, it does not stop dead";
    engine.Destroy(*shell.root);
    Steps(1);
  }
}

// A joint's range must end more than one step short of the seam at 180 degrees. Past it a folded
// angle changes sign: 179 plus a step of 2 reads as -179, which looks like the opposite limit.
TEST_F(RigTest, ExcavatorArmLimitsStayOffTheSeamAndItsBucketIsReadyForDigging) {
  ExcavatorRig rig = BuildExcavator(engine, kAt, kGround);
  const ExcavatorControl& c = *rig.control;
  struct Joint {
    float min, max, start, step;
  };
  const ExcavatorRigValues& v = kExcavatorRig;
  for (const Joint& j :
       {Joint{c.minBody, c.maxBody, 0.0f, c.bodyvalue.y}, Joint{c.minLBow, c.maxLBow, v.boomStart, c.value.x},
        Joint{c.minArm, c.maxArm, v.armStart, c.value.x}}) {
    EXPECT_GT(j.step, 0.0f) << "the strict limit tests need a positive increment";
    EXPECT_GT(j.min, -180.0f + j.step);
    EXPECT_LT(j.max, 180.0f - j.step);
    EXPECT_GT(j.start, j.min);
    EXPECT_LT(j.start, j.max);
  }
  Transform& bucket = *rig.hand;
  // The children are found by index, so their order is part of the contract: load first, dust
  // second, both hidden at the start.
  ASSERT_GE(bucket.childCount(), 2);
  EXPECT_FALSE(bucket.GetChild(0)->gameObject().activeSelf()) << "load";
  EXPECT_FALSE(bucket.GetChild(1)->gameObject().activeSelf()) << "dust";
  EXPECT_TRUE(rig.bucketTrigger->isTrigger);
  // The walk up to the root only works from the one tagged collider, so the bucket must not carry
  // that tag.
  EXPECT_NE(bucket.gameObject().tag, "Excavator");
  EXPECT_EQ(rig.digging->Excavator.get(), rig.shell.root.get());
}

// The arm works only while the player drives the excavator, and each axis at +1
// moves the bucket the way the controls say: swing right, boom up, arm out.
TEST_F(RigTest, ExcavatorArmFollowsTheAxesOnlyWhileDriven) {
  ExcavatorRig rig = BuildExcavator(engine, kAt, kGround);
  Steps(25);
  struct Case {
    const char* axis;
    std::function<float(Vec3 from, Vec3 to)> gain;  // > 0 when the bucket went the named way
  };
  // The cases run one after another on the same rig. Reach is the horizontal distance from the
  // origin, where the rig stands, so it still holds after the first case has swung the body.
  const std::vector<Case> cases{
      {"ExcvatorBody", [](Vec3 a, Vec3 b) { return b.x - a.x; }},
      {"ExcvatorArm", [](Vec3 a, Vec3 b) { return b.y - a.y; }},
      {"ExcvatorForeArm", [](Vec3 a, Vec3 b) { return glm::length(Vec2(b.x, b.z)) - glm::length(Vec2(a.x, a.z)); }},
  };
  // Local angles are compared exactly; world positions could still stir with the chassis on its
  // wheels.
  const auto pose = [&] {
    return std::vector<Vec3>{rig.body->localEulerAngles(), rig.lBow->localEulerAngles(), rig.arm->localEulerAngles()};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis);
    input().SetAxis(c.axis, 1.0f);
    const auto joints = pose();
    Steps(10);
    EXPECT_EQ(pose(), joints) << "parked: the arm reads no axis";
    const Vec3 before = BucketCenter(rig);
    rig.shell.controller->SetDriverControl(true);
    Steps(25);  // half a second: the ramp is through
    EXPECT_GT(c.gain(before, BucketCenter(rig)), 0.2f);
    rig.shell.controller->SetDriverControl(false);
    input().ReleaseAll();
    Steps(1);
  }
  // A control proportional to the axis would move the boom at 99% of its rate here.
  input().SetAxis("ExcvatorArm", 0.99f);
  rig.shell.controller->SetDriverControl(true);
  const float boom = rig.lBow->localEulerAngles().x;
  Steps(10);
  EXPECT_EQ(rig.lBow->localEulerAngles().x, boom) << "only a full deflection commands";
}

// The jib's limits are held against the seam at 0/360, unlike the excavator's at 180. One step of
// room is needed at either end: 359.5 plus a step of 1 would read as 0.5, near the lower limit.
TEST_F(RigTest, BulldozerArmKeepsOffTheSeamAndItsBasketCarriesTheHammeringWorker) {
  BulldozerRig rig = BuildBulldozer(engine, kAt, kGround);
  const BuildozerControl& c = *rig.control;
  const BulldozerRigValues& v = kBulldozerRig;
  EXPECT_GT(c.value.x, 0.0f);
  EXPECT_GE(c.minPiston, c.value.x);
  EXPECT_LT(c.maxPiston, 360.0f - c.value.x);
  EXPECT_GT(v.jibStart, c.minPiston);
  EXPECT_LT(v.jibStart, c.maxPiston);
  EXPECT_GT(v.handStart, c.minHand);
  EXPECT_LT(v.handStart, c.maxHand);
  EXPECT_EQ(rig.pistonChild->parent(), rig.piston.get());
  EXPECT_EQ(rig.pistonChild->localPosition(), Vec3(0.0f)) << "slides along the jib's own y";

  Transform& hand = *rig.hand;
  ASSERT_GE(hand.childCount(), 2);
  EXPECT_EQ(&hand.GetChild(0)->gameObject(), rig.rider.get());
  EXPECT_FALSE(rig.rider->activeSelf());
  EXPECT_TRUE(rig.rider->GetComponent<BuldozerWorker>());
  EXPECT_TRUE(hand.GetChild(1)->gameObject().activeSelf());
  EXPECT_TRUE(hand.gameObject().GetComponent<BoxCollider>()->isTrigger);
  EXPECT_TRUE(hand.gameObject().GetComponent<BuldozerHandMechanim>());
  EXPECT_NE(hand.gameObject().tag, "Buldozer");
  // Low enough at rest for the worker to step in.
  EXPECT_LT(hand.position().y, kGround + 0.3f);
  // No step has run yet, so this is the pose as built: between -2.55 and -2.25.
  EXPECT_GT(hand.position().y, kGround);

  // "HitHammer" swings the hammer arm up and back down again.
  rig.rider->SetActive(true);
  Transform& hammerArm = *rig.rider->transform().Find("RightArm");
  const Vec3 rest = hammerArm.localEulerAngles();
  rig.riderAnimator->SetTrigger("HitHammer");
  // Samples the swing 0.3 s after the trigger and again at 0.9 s, so a change to the clip's timing
  // shifts what both checks see.
  Steps(15);
  EXPECT_GT(std::abs(DeltaAngle(rest.x, hammerArm.localEulerAngles().x)), 60.0f);
  Steps(30);
  EXPECT_NEAR(DeltaAngle(rest.x, hammerArm.localEulerAngles().x), 0.0f, 1e-3f);
}

TEST_F(RigTest, BulldozerArmMovesOnlyWhileDriven) {
  BulldozerRig rig = BuildBulldozer(engine, kAt, kGround);
  Steps(25);
  input().SetAxis("ExcvatorArm", -1.0f);
  const float jib = rig.piston->localEulerAngles().x;
  Steps(10);
  EXPECT_EQ(rig.piston->localEulerAngles().x, jib) << "waiting for its driver";
  rig.shell.controller->SetDriverControl(true);
  Steps(1);  // from the very first step, at the start of its ramp
  // The axis was already held for 10 steps while parked, and that must not have advanced the ramp.
  // With a share of 0.2 and a top rate of 1, the first driven step would be 0.2 degrees.
  EXPECT_NEAR(rig.piston->localEulerAngles().x, jib - rig.control->ramp.startShare * rig.control->value.x, 1e-3f);
}

// Every joint the player works, on the real rigs: a tap of a tenth of a second
// and one of 0.16 s move it only a little, a hold reaches the joint's top rate
// within half a second, and letting go stops it at once.
TEST_F(RigTest, EveryArmJointMovesALittleOnATapAndReachesItsTopRateWithinHalfASecond) {
  // The four machines share one world, set well apart, and several answer to the same axis names.
  // That is why only the row's own vehicle has driver control at a time.
  ExcavatorRig excavator = BuildExcavator(engine, {Vec3(0.0f), 0.0f}, kGround);
  MagnetCraneRig crane = BuildMagnetCrane(engine, {Vec3(20.0f, 0.0f, 0.0f), 0.0f}, kGround);
  BulldozerRig dozer = BuildBulldozer(engine, {Vec3(-20.0f, 0.0f, 0.0f), 0.0f}, kGround);
  MagnetPickerRig picker = BuildMagnetPicker(engine, {Vec3(0.0f, 0.0f, 25.0f), 0.0f}, kGround);
  Steps(25);
  const auto angle = [](const Ref<Transform>& t, int c) { return [t, c] { return Folded(t->localEulerAngles()[c]); }; };
  struct Row {
    const char* what;
    VehicleController* vehicle;
    const char* axis;
    float dir;  // the way with room for the whole test
    std::function<float()> read;
    float top;     // per physics step
    float tapMax;  // moved by the longer tap: degrees, metres for the slide
  };
  const ExcavatorControl& e = *excavator.control;
  const ExcavatorControl& c = *crane.control;
  // Top rates come from each rig's control, except the ram's, which is a constant in metres
  // because that joint slides.
  const std::vector<Row> rows{
      {"excavator swing", excavator.shell.controller.get(), "ExcvatorBody", 1, angle(excavator.body, 1), e.bodyvalue.y,
       3.0f},
      {"excavator boom", excavator.shell.controller.get(), "ExcvatorArm", -1, angle(excavator.lBow, 0), e.value.x,
       3.0f},
      {"excavator arm", excavator.shell.controller.get(), "ExcvatorForeArm", 1, angle(excavator.arm, 0), e.value.x,
       3.0f},
      {"crane swing", crane.shell.controller.get(), "ExcvatorBody", 1, angle(crane.body, 1), c.bodyvalue.y, 3.0f},
      {"crane boom", crane.shell.controller.get(), "ExcvatorArm", 1, angle(crane.lBow, 0), c.value.x, 3.0f},
      {"crane jib", crane.shell.controller.get(), "ExcvatorForeArm", 1, angle(crane.arm, 0), c.value.x, 3.0f},
      {"bulldozer arm", dozer.shell.controller.get(), "ExcvatorArm", -1, angle(dozer.piston, 0), dozer.control->value.x,
       3.0f},
      {"bulldozer basket", dozer.shell.controller.get(), "ExcvatorHand", 1, angle(dozer.hand, 0),
       dozer.control->value.x, 3.0f},
      {"bulldozer ram", dozer.shell.controller.get(), "ExcvatorForeArm", -1,
       [&dozer] { return dozer.pistonChild->localPosition().y; }, BuildozerControl::kSlideStep, 0.1f},
      {"picker arm", picker.shell.controller.get(), "ExcvatorArm", 1, angle(picker.piston, 0), picker.control->value.x,
       3.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    r.vehicle->SetDriverControl(true);
    for (int tap : {5, 8}) {
      const float from = r.read();
      input().SetAxis(r.axis, r.dir);
      Steps(tap);
      input().SetAxis(r.axis, 0.0f);
      Steps(1);
      // Multiplying by dir makes motion in the commanded direction positive: with dir -1, a
      // reading that goes from 30 to 28 gives 2.
      const float moved = r.dir * (r.read() - from);
      EXPECT_GT(moved, 0.0f);
      // The 0.1 s tap may cover 70% of the longer tap's limit: 2.1 of 3 degrees, or 0.07 of 0.1 m
      // for the ram.
      EXPECT_LE(moved, tap == 5 ? 0.7f * r.tapMax : r.tapMax) << tap << " steps";
      Steps(10);
      EXPECT_NEAR(r.dir * (r.read() - from), moved, 1e-4f) << "stops when let go";
    }
    input().SetAxis(r.axis, r.dir);
    // After 24 steps the next one is the 25th, which completes the half second; its movement alone
    // is the rate compared with the top.
    Steps(24);
    const float before = r.read();
    Steps(1);
    EXPECT_NEAR(r.dir * (r.read() - before), r.top, 1e-3f) << "top rate by half a second";
    input().SetAxis(r.axis, 0.0f);
    const float letGo = r.read();
    Steps(5);
    EXPECT_NEAR(r.read(), letGo, 1e-4f);
    // Without this the vehicle would go on answering the axis in later rows that use the same
    // name.
    r.vehicle->SetDriverControl(false);
  }
}

// The crane's long boom, held up at full rate from level, takes at least two
// seconds to its upper limit, so a load at the jib's end can be placed.
TEST_F(RigTest, TheCranesBoomTakesAtLeastTwoSecondsFromLevelToItsTop) {
  MagnetCraneRig rig = BuildMagnetCrane(engine, kAt, kGround);
  rig.arm->SetLocalEulerAngles(Vec3(0.0f));  // the jib straight out, the magnet well clear of the ground
  rig.lBow->SetLocalEulerAngles(Vec3(0.0f, 180.0f, 0.0f));
  Steps(5);
  // Measured from the two pivots' positions and not from the joint's Euler angles, so it is the
  // boom's true slope: a pivot 1 m higher on a 2 m boom gives 30 degrees.
  const auto elevation = [&] {
    const Vec3 d = rig.arm->position() - rig.lBow->position();
    return glm::degrees(std::asin(d.y / glm::length(d)));
  };
  ASSERT_NEAR(elevation(), 0.0f, 1.0f) << "level";
  rig.shell.controller->SetDriverControl(true);
  input().SetAxis("ExcvatorArm", 1.0f);
  // Driver control hands over the wheels as well, so the handbrake keeps the crane in place.
  input().SetAxis(DriveAxis::kHandbrake, 1.0f);
  int steps = 0;
  // Runs until a step leaves the angle unchanged; the -1 only lets the first pass in. That last
  // step moved nothing, hence steps - 1 below: 120 moving steps end with steps at 121 and give 2.4
  // s. A boom still moving at the cap of 500 fails the upper bound.
  for (float last = -1.0f; steps < 500 && Folded(rig.lBow->localEulerAngles().x) != last; ++steps) {
    last = Folded(rig.lBow->localEulerAngles().x);
    Steps(1);
  }
  const float seconds = 0.02f * static_cast<float>(steps - 1);
  EXPECT_GE(seconds, 2.0f);
  EXPECT_LE(seconds, 4.0f) << "and not a chore";
  // The boom stops on the first step that reaches or passes its limit, so it may end slightly
  // beyond it.
  EXPECT_GE(Folded(rig.lBow->localEulerAngles().x), rig.control->maxLBow);
  EXPECT_GT(elevation(), 60.0f) << "nearly upright at the top";
}

}  // namespace
}  // namespace ws
