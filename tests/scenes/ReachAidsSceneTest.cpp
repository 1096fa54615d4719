#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MissionSceneFixture.h"
#include "game/common/CameraDirector.h"
#include "game/common/DropMark.h"
#include "game/common/ParkingGuide.h"
#include "game/common/StepHints.h"
#include "game/excavation/Digging.h"
#include "game/excavation/ExcavatorControl.h"
#include "game/flow/ControlHighlight.h"
#include "game/flow/MissionObjective.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Graphics.h"
#include "scenes/gameplay/RigParts.h"
#include "scenes/gameplay/SceneKit.h"
#include "scenes/gameplay/VehicleRigs.h"

namespace ws {
namespace {

using Hint = StepHints::Hint;

// Open country south of the map: flat ground, nothing in the way for a long drive.
constexpr Vec2 kOpen{125.0f, -120.0f};

// The hints on the objective line, the drop marks and the highlighted
// controls, on the real missions' scenes and physics.
class ReachAidsSceneTest : public test::MissionSceneTest {
 protected:
  StepHints& Hints() { return *engine.FindObjectOfType<StepHints>(); }
  DropMark& Mark() { return *engine.FindObjectOfType<DropMark>(); }
  MissionObjective& Objective() { return *engine.FindObjectOfType<MissionObjective>(); }
  const ControlHighlight& Glow() { return *engine.FindObjectOfType<ControlHighlight>(); }
  int Machine(const std::string& name) {
    const auto& ms = Hints().machines;
    for (size_t i = 0; i < ms.size(); ++i)
      if (ms[i].vehicle && ms[i].vehicle->gameObject().name == name) return static_cast<int>(i);
    ADD_FAILURE() << name;
    return 0;
  }
  const HintMachine& Of(const std::string& name) { return Hints().machines[static_cast<size_t>(Machine(name))]; }

  // Puts a machine's root at (x, z) facing `yawDegrees`, at the height it stands, and lets it settle.
  void Stand(const std::string& machine, Vec2 at, float yawDegrees) {
    const float y = Obj(machine).transform().position().y;
    if (auto* body = Obj(machine).GetComponent<Rigidbody>()) {  // no speed carried over
      body->SetVelocity(Vec3(0.0f));
      body->SetAngularVelocity(Vec3(0.0f));
    }
    Place(machine, scene::Pose{Vec3(at.x, y + 0.05f, at.y), yawDegrees});
  }
  // Stands a machine so that its swing axis is `metres` from the place, facing it (turned by `turn`).
  void StandOff(const std::string& machine, const GameObject& place, float metres, float turn = 0.0f) {
    const HintMachine& m = Of(machine);
    const Vec3 p = place.transform().position();
    Transform& root = Obj(machine).transform();
    Vec2 away = Vec2(root.position().x - p.x, root.position().z - p.z);
    away = glm::length(away) > 0.1f ? glm::normalize(away) : Vec2(0.0f, -1.0f);
    const float yaw = glm::degrees(std::atan2(-away.x, -away.y)) + turn;
    for (int pass = 0; pass < 2; ++pass) {  // the swing axis sits off the root's centre
      const Vec3 base = m.swingBase->position(), at = root.position();
      const Vec2 offset(base.x - at.x, base.z - at.z);
      const Vec2 want = Vec2(p.x, p.z) + metres * away - offset;
      Stand(machine, want, yaw);
    }
  }
  // How far the machine's solid parts (those reaching lower than `below`) reach ahead of its root.
  float FrontOf(const std::string& machine, float below = 1e9f) {
    const Transform& t = Obj(machine).transform();
    const Vec3 f = t.forward();
    float front = 0.0f;
    for (const BoxCollider* c : Obj(machine).GetComponentsInChildren<BoxCollider>()) {
      if (c->isTrigger || !c->enabled()) continue;
      float ahead = -1e9f, low = 1e9f;
      for (int i = 0; i < 8; ++i) {
        const Vec3 h = 0.5f * c->size;
        const Vec3 corner((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        const Vec3 p = c->transform().TransformPoint(c->center + corner);
        ahead = std::max(ahead, glm::dot(p - t.position(), f));
        low = std::min(low, p.y);
      }
      if (low < below) front = std::max(front, ahead);
    }
    return front;
  }
  // A wall across the way `metres` ahead of the machine's solid front.
  GameObject& WallAhead(const std::string& machine, float metres) {
    const Transform& t = Obj(machine).transform();
    const Vec3 f = t.forward();
    const float front = FrontOf(machine);
    const Vec3 at = t.position() + f * (front + metres + 1.0f);  // the wall is 2 m thick
    GameObject& wall = scene::Node(engine, "TestWall", nullptr, Vec3(at.x, kMap.groundTop + 2.0f, at.z),
                                   Vec3(0.0f, glm::degrees(std::atan2(f.x, f.z)), 0.0f));
    scene::Solid(wall, Vec3(12.0f, 4.0f, 2.0f));
    return wall;
  }
  bool Highlights(const std::string& control) { return Glow().Needed(Obj(control)); }
};

struct Driven {
  int mission;
  const char* machine;
};
const std::vector<Driven> kFirstMachines{{1, "Excavator"}, {2, "MobileMagnetCrane"}, {3, "Van"},
                                         {4, "Loader"},    {5, "MagnetPicker"},      {10, "Mixture"}};

// Held against a wall with the throttle on, every machine gets "Blocked" after
// about a second, with the driving highlighted, and it goes as soon as the
// machine backs away; never while it drives off freely, nor with no throttle.
TEST_F(ReachAidsSceneTest, BlockedIsSaidAfterASecondOfThrottleAgainstAWallForEveryMachine) {
  for (const Driven& d : kFirstMachines) {
    SCOPED_TRACE(d.machine);
    StartMission(d.mission);
    Steps(2);
    Stand(d.machine, kOpen, 0.0f);
    StepSeconds(3.0);
    EXPECT_EQ(Hints().hint(), Hint::None) << "standing without throttle";

    const Vec3 from = Obj(d.machine).transform().position();
    Hold(DriveAxis::kThrottle, 1.0f);
    for (int i = 0; i < 150; ++i) {
      Steps(1);
      ASSERT_NE(Hints().hint(), Hint::Blocked) << "driving off freely, after " << (i + 1) * kStep << " s";
    }
    EXPECT_GT(glm::length(Obj(d.machine).transform().position() - from), 2.0f);
    // Throttle the other way brakes first: stopping and then backing off is no blockage.
    Hold(DriveAxis::kThrottle, -1.0f);
    for (int i = 0; i < 150; ++i) {
      Steps(1);
      ASSERT_NE(Hints().hint(), Hint::Blocked) << "braking into reverse, after " << (i + 1) * kStep << " s";
    }
    Release();

    Stand(d.machine, kOpen, 0.0f);
    GameObject& wall = WallAhead(d.machine, 0.2f);
    Hold(DriveAxis::kHandbrake, 1.0f);
    Hold(DriveAxis::kThrottle, 1.0f);
    StepSeconds(2.0);
    EXPECT_EQ(Hints().hint(), Hint::None) << "held on the brake on purpose";
    input().ReleaseAxis(DriveAxis::kHandbrake);
    StepSeconds(0.6);
    EXPECT_EQ(Hints().hint(), Hint::None) << "not yet";
    StepSeconds(1.4);
    EXPECT_EQ(Hints().hint(), Hint::Blocked);
    EXPECT_EQ(Objective().ShownText(),
              Objective().LineText().substr(0, Objective().LineText().find(':') + 2) + StepHints::kBlocked);
    EXPECT_TRUE(Highlights("DriveStick"));
    Hold(DriveAxis::kThrottle, -1.0f);
    EXPECT_TRUE(StepUntil([&] { return Hints().hint() == Hint::None; }, 3.0)) << "backing away clears it";
    Release();
    engine.Destroy(wall);

    // Backed into a wall, the way out is forward.
    Stand(d.machine, kOpen, 180.0f);
    GameObject& behind = WallAhead(d.machine, 0.2f);
    Stand(d.machine, kOpen, 0.0f);
    Hold(DriveAxis::kThrottle, -1.0f);
    EXPECT_TRUE(StepUntil([&] { return Hints().hint() == Hint::Blocked; }, 4.0));
    EXPECT_NE(Objective().ShownText().find(StepHints::kBlockedBacking), std::string::npos);
    Release();
    engine.Destroy(behind);
  }
}

struct ReachCase {
  int mission;
  const char* machine;
  float metres;  // from the swing axis to the place
  Hint hint;
  bool drive;         // the driving is highlighted, else the arm
  bool stick;         // the stick too: the step names it, or the boom alone cannot get there from its pose
  float turn = 0.0f;  // degrees the machine stands turned away from facing the place
};

// On a step that works the arm, the line says whether the place can be reached
// from where the machine stands, and only what to do about it is highlighted.
TEST_F(ReachAidsSceneTest, ArmStepsSayWhetherThePlaceIsInReach) {
  const std::vector<ReachCase> cases{
      {1, "Excavator", 0.2f, Hint::TooClose, true, false},
      {1, "Excavator", 1.0f, Hint::None, false, true},
      {1, "Excavator", 6.0f, Hint::None, false, false},
      {1, "Excavator", 15.0f, Hint::OutOfReach, true, false},
      {1, "Excavator", 30.0f, Hint::None, true, false},
      {7, "MobileMagnetCrane", 0.3f, Hint::TooClose, true, false},
      {7, "MobileMagnetCrane", 7.5f, Hint::None, false, true},
      {7, "MobileMagnetCrane", 15.0f, Hint::OutOfReach, true, false},
      {5, "MagnetPicker", 5.3f, Hint::None, false, false},
      {5, "MagnetPicker", 10.0f, Hint::OutOfReach, true, false},
      {5, "MagnetPicker", 2.0f, Hint::TooClose, true, false},
      // Beside the machine: the excavator swings to it, the picker's boom cannot.
      {1, "Excavator", 6.0f, Hint::None, false, false, 90.0f},
      {5, "MagnetPicker", 5.3f, Hint::OutOfReach, true, false, 90.0f},
  };
  for (const ReachCase& c : cases) {
    SCOPED_TRACE(std::string(c.machine) + " at " + std::to_string(c.metres) + " m");
    StartMission(c.mission);
    Steps(2);
    if (c.mission == 1) Place("Excavator", kMap.mission1.digStand);  // step 1 done: lower the boom
    const std::string step = Objective().LineText();
    GameObject* place = Hints().PlaceFor(static_cast<size_t>(Machine(c.machine)));
    ASSERT_TRUE(place);
    StandOff(c.machine, *place, c.metres, c.turn);
    Steps(1);
    EXPECT_EQ(Objective().LineText(), step) << "the step stays";
    EXPECT_EQ(Hints().hint(), c.hint);
    const char* said = c.hint == Hint::OutOfReach ? StepHints::kOutOfReach
                       : c.hint == Hint::TooClose ? StepHints::kTooClose
                                                  : nullptr;
    if (said) {
      EXPECT_EQ(Objective().ShownText(), step.substr(0, step.find(':') + 2) + said);
      EXPECT_EQ(Objective().plate->color, Objective().hintColor);
    } else {
      EXPECT_EQ(Objective().ShownText(), step);
    }
    EXPECT_EQ(Highlights("DriveStick"), c.drive);
    EXPECT_EQ(Highlights("BoomDownButton") || Highlights("PickerArmDownButton"), !c.drive);
    EXPECT_EQ(Highlights("ArmInButton"), c.stick);
  }
}

struct MarkCase {
  int mission;
  const char* machine;
  float swing;  // degrees of swing from where the tool is over the place
  bool over;
};

// Under the bucket and the magnet a mark lies on the ground with a line down to
// it, green only while the tool is over the step's place.
TEST_F(ReachAidsSceneTest, DropMarkTurnsGreenOverThePlaceOnly) {
  const std::vector<MarkCase> cases{{1, "Excavator", 0.0f, true},
                                    {1, "Excavator", 60.0f, false},
                                    {7, "MobileMagnetCrane", 0.0f, true},
                                    {7, "MobileMagnetCrane", 45.0f, false}};
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(std::string(c.machine) + " swung " + std::to_string(c.swing));
    StartMission(c.mission);
    Steps(2);
    if (c.mission == 1) {
      EXPECT_FALSE(Mark().shown()) << "a drive step: no mark";
      Place("Excavator", kMap.mission1.digStand);
    }
    const HintMachine& m = Of(c.machine);
    GameObject* place = Hints().PlaceFor(static_cast<size_t>(Machine(c.machine)));
    ASSERT_TRUE(place);
    // Stand the machine so that its tool hangs over the place, then swing.
    const Vec3 p = place->transform().position();
    const Vec3 tool = m.tool->position();
    Transform& root = Obj(c.machine).transform();
    Stand(c.machine, Vec2(root.position().x + p.x - tool.x, root.position().z + p.z - tool.z),
          glm::degrees(std::atan2(root.forward().x, root.forward().z)));
    Transform& swing = *m.swingBase;
    swing.SetLocalEulerAngles(swing.localEulerAngles() + Vec3(0.0f, c.swing, 0.0f));
    Steps(2);
    ASSERT_TRUE(Mark().shown());
    const Vec3 under = m.tool->position();
    EXPECT_NEAR(Mark().spot().x, under.x, 0.05f);
    EXPECT_NEAR(Mark().spot().z, under.z, 0.05f);
    EXPECT_LT(Mark().spot().y, under.y);
    EXPECT_EQ(Mark().over(), c.over);
    const Vec4 color = Obj("DropMark").GetComponent<MeshRenderer>()->material.color;
    EXPECT_EQ(color, c.over ? Mark().overColor : Mark().plainColor);
    EXPECT_TRUE(Obj("DropLine").activeSelf());
  }
}

// A run that draws no picture (headless) keeps the drop mark down and leaves
// the wheel models where they were; the first picture drawn has both as a run
// drawing all along would.
TEST_F(ReachAidsSceneTest, WithoutPicturesTheDropMarkAndWheelModelsWaitForTheNextOne) {
  StartMission(1);
  Steps(2);
  Place("Excavator", kMap.mission1.digStand);
  RenderSettings::Of(engine).drawing = false;
  const WheelVisuals* wheels = nullptr;
  for (WheelVisuals* w : engine.FindObjectsOfType<WheelVisuals>())
    if (w->vehicle && !w->wheels.empty()) wheels = w;
  ASSERT_TRUE(wheels);
  std::vector<Vec3> before;
  for (const Ref<Transform>& t : wheels->wheels) before.push_back(t->localPosition());
  Steps(30);
  EXPECT_FALSE(Mark().shown());
  EXPECT_FALSE(Obj("DropMark").activeSelf());
  EXPECT_FALSE(Obj("DropLine").activeSelf());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(wheels->wheels[i]->localPosition(), before[i]);

  RenderSettings::Of(engine).drawing = true;
  Steps(1);
  EXPECT_TRUE(Mark().shown()) << "the bucket hangs over the ground at the dig stand";
  EXPECT_TRUE(Obj("DropMark").activeSelf());
  const VehicleController& v = *wheels->vehicle;
  for (int i = 0; i < v.wheelCount(); ++i) {
    Vec3 p;
    Quat q;
    v.wheelPose(i, p, q);
    EXPECT_LT(glm::length(wheels->wheels[static_cast<size_t>(i)]->position() - p), 1e-4f) << "wheel " << i;
  }
}

// A pipe hanging low on the crane's magnet, ahead of its front, catches on a
// kerb as the crane drives on: the line says to lift the load, and the boom
// is highlighted. The same crane with nothing on the magnet, held by a wall,
// is only blocked.
TEST_F(ReachAidsSceneTest, ALoadCaughtOnSomethingSaysLiftTheLoad) {
  StartMission(7);
  Steps(2);
  const HintMachine& m = Of("MobileMagnetCrane");
  Stand("MobileMagnetCrane", kOpen, 0.0f);
  // A pipe across the way under the magnet, as the chain missions hang one,
  // its underside half a metre over the ground.
  constexpr float kKerb = 1.0f;
  const float front = FrontOf("MobileMagnetCrane", kMap.groundTop + kKerb);
  Transform& hanger = *m.hanger;
  GameObject& pipe = scene::Node(engine, "HeldPipe", &hanger);
  const Vec3 tip = hanger.position();
  pipe.transform().SetPosition(Vec3(tip.x, kMap.groundTop + 0.8f, tip.z));
  scene::Rod(pipe.transform(), "PipeBody", Vec3(0.0f), 0.6f, 4.0f, 0, scene::kPalette.pipe);
  scene::Solid(pipe, Vec3(4.0f, 0.6f, 0.6f));
  ASSERT_EQ(LoadOn(m), &pipe);
  const Vec3 f = Obj("MobileMagnetCrane").transform().forward();
  const Vec3 root = Obj("MobileMagnetCrane").transform().position();
  ASSERT_GT(glm::dot(tip - root, f), front + 0.5f)
      << "the pipe hangs ahead of whatever of the crane could meet the kerb";
  GameObject& post = scene::Node(engine, "Kerb", nullptr, Vec3(tip.x, kMap.groundTop + 0.5f * kKerb, tip.z) + f * 1.5f);
  scene::Solid(post, Vec3(10.0f, kKerb, 0.6f));
  Hold(DriveAxis::kThrottle, 1.0f);
  StepSeconds(3.0);
  EXPECT_EQ(Hints().hint(), Hint::LiftLoad);
  EXPECT_NE(Objective().ShownText().find(StepHints::kLiftLoad), std::string::npos);
  EXPECT_TRUE(Highlights("BoomUpButton"));
  EXPECT_FALSE(Highlights("DriveStick"));
  Release();
  engine.Destroy(post);
  engine.Destroy(pipe);
  Steps(1);

  Stand("MobileMagnetCrane", kOpen, 0.0f);
  GameObject& wall = WallAhead("MobileMagnetCrane", 0.2f);
  Hold(DriveAxis::kThrottle, 1.0f);
  StepSeconds(2.0);
  EXPECT_EQ(Hints().hint(), Hint::Blocked) << "nothing on the magnet";
  Release();
  engine.Destroy(wall);
}

// A loaded bucket swung over the dump place but held above it counts for
// nothing yet: the line says to lower it and the boom pulses, until it meets the place.
TEST_F(ReachAidsSceneTest, ALoadedBucketHeldOverThePlaceIsToldToComeDown) {
  StartMission(6);
  Place("Excavator", kMap.mission6.digStand);
  Steps(2);
  ExcavatorControl& arm = *Obj("Excavator").GetComponent<ExcavatorControl>();
  Digging& dig = *arm.hand->gameObject().GetComponent<Digging>();
  const auto boom = [&] { return Folded(arm.lBow->localEulerAngles().x); };
  const auto swing = [&] { return Folded(arm.body->localEulerAngles().y); };
  ASSERT_TRUE(HoldUntil(
      "ExcvatorArm", -1.0f, [&] { return dig.carrying(); }, 8.0));
  EXPECT_NE(Hints().hint(), Hint::Lower) << "over the dig spot, not the step's place";
  StepSeconds(1.2);
  const MapLayout::ExcavatorWork& w = kMap.excavatorWork;
  ASSERT_TRUE(MoveJoint("ExcvatorArm", boom, w.carryBoom));
  ASSERT_TRUE(MoveJoint("ExcvatorBody", swing, w.dumpSwing));
  Steps(2);
  const std::string step = Objective().LineText();
  ASSERT_NE(step.find("Dump the load"), std::string::npos) << step;
  EXPECT_EQ(Hints().hint(), Hint::Lower);
  EXPECT_EQ(Objective().ShownText(), step.substr(0, step.find(':') + 2) + StepHints::kLowerBucket);
  EXPECT_TRUE(Highlights("BoomDownButton"));
  EXPECT_FALSE(Highlights("DriveStick"));
  // Swung off the place it is only carried: the line keeps the step.
  ASSERT_TRUE(MoveJoint("ExcvatorBody", swing, 0.5f * w.dumpSwing));
  Steps(2);
  EXPECT_NE(Hints().hint(), Hint::Lower);
  ASSERT_TRUE(MoveJoint("ExcvatorBody", swing, w.dumpSwing));
  Steps(2);
  EXPECT_EQ(Hints().hint(), Hint::Lower);
  ASSERT_TRUE(HoldUntil(
      "ExcvatorArm", -1.0f, [&] { return !dig.carrying(); }, 8.0))
      << "lowering dumps it";
  Steps(1);
  EXPECT_NE(Hints().hint(), Hint::Lower);
}

// A load on the magnet held over the place, high, is told to come down; low over it, or beside it, is not.
TEST_F(ReachAidsSceneTest, ALoadOnTheMagnetHeldHighOverThePlaceIsToldToComeDown) {
  struct Case {
    float above;  // the load's underside over the place's top
    float aside;  // metres off the place
    bool lower;
  };
  const std::vector<Case> cases{{3.0f, 0.0f, true}, {0.02f, 0.0f, false}, {3.0f, 12.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.above) + " m up, " + std::to_string(c.aside) + " m aside");
    StartMission(7);
    Steps(2);
    const HintMachine& m = Of("MobileMagnetCrane");
    GameObject* place = Hints().PlaceFor(static_cast<size_t>(Machine("MobileMagnetCrane")));
    ASSERT_TRUE(place);
    float top = -1e30f;
    for (const Collider* col : place->GetComponentsInChildren<Collider>())
      if (col->enabled())
        if (const auto box = ColliderBox(*col)) top = std::max(top, box->hi.y);
    ASSERT_GT(top, -1e29f);
    // The load is put over the place by hand: the hint reads where it hangs, not how it got there.
    GameObject& pipe = scene::Node(engine, "HeldPipe", m.hanger.get());
    const Vec3 p = place->transform().position();
    pipe.transform().SetPosition(Vec3(p.x + c.aside, top + c.above + 0.3f, p.z));
    scene::Rod(pipe.transform(), "PipeBody", Vec3(0.0f), 0.6f, 4.0f, 0, scene::kPalette.pipe);
    ASSERT_EQ(LoadOn(m), &pipe);
    Steps(1);
    EXPECT_EQ(Hints().hint() == Hint::Lower, c.lower);
    EXPECT_EQ(Objective().ShownText().find(StepHints::kLowerLoad) != std::string::npos, c.lower);
    engine.Destroy(pipe);
  }
}

// Driving the load towards its place is what "drive closer" would ask: the
// step's own text stays while the machine closes in, and the hint comes back
// once it stops short.
TEST_F(ReachAidsSceneTest, OutOfReachIsNotSaidWhileTheMachineDrivesTowardsThePlace) {
  StartMission(5);
  Steps(2);
  GameObject* place = Hints().PlaceFor(static_cast<size_t>(Machine("MagnetPicker")));
  ASSERT_TRUE(place);
  StandOff("MagnetPicker", *place, 12.0f);
  Steps(1);
  EXPECT_EQ(Hints().hint(), Hint::OutOfReach) << "standing short";
  const std::string step = Objective().LineText();
  Hold(DriveAxis::kThrottle, 1.0f);
  bool said = false, closed = false;
  for (int i = 0; i < 60; ++i) {  // a second of driving at it
    Steps(1);
    if (Obj("MagnetPicker").GetComponent<VehicleController>()->speed() > 0.5f) {
      closed = true;
      said = said || Hints().hint() == Hint::OutOfReach;
    }
  }
  EXPECT_TRUE(closed);
  EXPECT_FALSE(said);
  EXPECT_EQ(Objective().ShownText(), step);
  EXPECT_TRUE(Highlights("DriveStick"));
  Release();
  Hold(DriveAxis::kHandbrake, 1.0f);
  StepSeconds(3.0);
  Release();
  Steps(2);
  if (Hints().PlaceFor(static_cast<size_t>(Machine("MagnetPicker"))) == place &&
      glm::length(Vec2(place->transform().position().x - Of("MagnetPicker").swingBase->position().x,
                       place->transform().position().z - Of("MagnetPicker").swingBase->position().z)) > 9.0f) {
    EXPECT_EQ(Hints().hint(), Hint::OutOfReach) << "stopped short again";
  }
}

// An arm button held against a limit its joint already sits at moves nothing:
// the line says so while it is held and a moment after, then gives the step back.
TEST_F(ReachAidsSceneTest, AJointPressedAtItsLimitSaysSo) {
  struct Case {
    int mission;
    const char* machine;
    const char* axis;
    float value;
    const char* said;
  };
  const std::vector<Case> cases{
      {9, "MobileMagnetCrane", ArmAxis::kForeArm, 1.0f, StepHints::kArmOut},
      {1, "Excavator", ArmAxis::kForeArm, -1.0f, StepHints::kArmIn},
      {9, "MobileMagnetCrane", ArmAxis::kArm, 1.0f, StepHints::kBoomUp},
      {1, "Excavator", ArmAxis::kArm, 1.0f, StepHints::kBoomUp},
      {5, "MagnetPicker", ArmAxis::kArm, 1.0f, StepHints::kArmUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.machine) + " " + c.axis + " " + std::to_string(c.value));
    StartMission(c.mission);
    Steps(2);
    if (c.mission == 1) Place("Excavator", kMap.mission1.digStand);
    GameObject* place = Hints().PlaceFor(static_cast<size_t>(Machine(c.machine)));
    ASSERT_TRUE(place);
    StandOff(c.machine, *place, 30.0f, 180.0f);  // nothing near to catch the arm on
    Steps(2);
    const std::string step = Objective().LineText();
    Hold(c.axis, c.value);
    bool early = false;
    for (int i = 0; i < 6; ++i) {
      Steps(1);
      early = early || Hints().hint() == Hint::JointLimit;
    }
    EXPECT_FALSE(early) << "the joint moves at first: nothing to say";
    StepSeconds(8.0);  // to its limit and held there
    EXPECT_EQ(Hints().hint(), Hint::JointLimit);
    EXPECT_EQ(Objective().ShownText(), step.substr(0, step.find(':') + 2) + c.said);
    Release();
    StepSeconds(0.5);
    EXPECT_EQ(Hints().hint(), Hint::JointLimit) << "still readable just after the press";
    StepSeconds(1.0);
    EXPECT_NE(Hints().hint(), Hint::JointLimit);
    EXPECT_EQ(Objective().ShownText().find(c.said), std::string::npos);
    // Pressed the other way it moves off the limit: nothing to say.
    Hold(c.axis, -c.value);
    for (int i = 0; i < 30; ++i) {
      Steps(1);
      EXPECT_NE(Hints().hint(), Hint::JointLimit);
    }
    Release();
  }
}

// A pipe turning on the chain changes its box on the ground, not where the
// crane must stand to set it down: the reach verdict holds while it turns.
TEST_F(ReachAidsSceneTest, TheReachVerdictHoldsWhileTheLoadTurnsOnItsChain) {
  for (float metres = 11.0f; metres <= 18.0f; metres += 0.25f) {
    SCOPED_TRACE(std::to_string(metres) + " m");
    StartMission(7);
    Steps(2);
    const HintMachine& m = Of("MobileMagnetCrane");
    GameObject* place = Hints().PlaceFor(static_cast<size_t>(Machine("MobileMagnetCrane")));
    ASSERT_TRUE(place);
    StandOff("MobileMagnetCrane", *place, metres);
    StepSeconds(1.0);  // settled on its wheels
    GameObject& pipe = scene::Node(engine, "HeldPipe", m.hanger.get());
    const Vec3 tip = m.hanger->position();
    pipe.transform().SetPosition(Vec3(tip.x, tip.y - 1.0f, tip.z));
    // As long as a chain mission's pipe: turned, its box shrinks by more than the reach's hysteresis.
    scene::Rod(pipe.transform(), "PipeBody", Vec3(0.0f), 0.6f, 6.0f, 0, scene::kPalette.pipe);
    Steps(2);
    const bool out = Hints().hint() == Hint::OutOfReach;
    for (float yaw : {20.0f, 45.0f, 70.0f, 90.0f}) {
      pipe.transform().SetRotation(glm::angleAxis(glm::radians(yaw), Vec3(0.0f, 1.0f, 0.0f)));
      Steps(1);
      EXPECT_EQ(Hints().hint() == Hint::OutOfReach, out) << "turned " << yaw;
    }
    engine.Destroy(pipe);
  }
}

// Only the controls the step needs pulse; the rest keep the colour they were built in.
TEST_F(ReachAidsSceneTest, OnlyTheControlsTheStepNeedsPulse) {
  StartMission(7);
  Steps(2);
  GameObject* place = Hints().PlaceFor(static_cast<size_t>(Machine("MobileMagnetCrane")));
  ASSERT_TRUE(place);
  struct Seen {
    const char* control;
    bool pulses;
  };
  const auto check = [&](const std::vector<Seen>& seen) {
    std::vector<std::vector<Vec4>> colours(seen.size());
    for (int i = 0; i < 50; ++i) {  // one pulse
      Steps(1);
      for (size_t k = 0; k < seen.size(); ++k) colours[k].push_back(Obj(seen[k].control).GetComponent<Image>()->color);
    }
    for (size_t k = 0; k < seen.size(); ++k) {
      const bool changed = std::ranges::any_of(colours[k], [&](const Vec4& c) { return c != colours[k].front(); });
      EXPECT_EQ(changed, seen[k].pulses) << seen[k].control;
    }
  };
  // Far from the first pipe: drive there first.
  StandOff("MobileMagnetCrane", *place, 40.0f);
  check({{"DriveStick", true},
         {"HandbrakeButton", true},
         {"BoomDownButton", false},
         {"SwingLeftButton", false},
         {"ArmOutButton", false},
         {"PauseButton", false}});
  // In reach: the arm, and no longer the driving.
  StandOff("MobileMagnetCrane", *place, 7.5f);
  check({{"DriveStick", false},
         {"HandbrakeButton", false},
         {"BoomDownButton", true},
         {"SwingLeftButton", true},
         {"ArmOutButton", true},
         {"PauseButton", false}});
}

struct ParkCase {
  int mission;
  const char* machine;
  const char* place;
  float back;  // metres the root stands short of the parked pose, along the place
  float turn;  // degrees turned off the place's heading
  const char* hint;
};

// Partly on a guided place but not counted, the line says what keeps the
// machine off; lined up and far enough on, the place takes it as before.
TEST_F(ReachAidsSceneTest, APartlyParkedMachineIsToldWhatKeepsItOff) {
  const std::vector<ParkCase> cases{
      {3, "Van", "VanParking", 0.0f, 90.0f, ParkingGuide::kLineUp},
      {3, "Van", "VanParking", 2.0f, 40.0f, ParkingGuide::kLineUp},
      {3, "Van", "VanParking", 3.2f, 0.0f, ParkingGuide::kDriveOn},
      {3, "Van", "VanParking", -3.2f, 0.0f, ParkingGuide::kBackUp},
      {3, "Van", "VanParking", 3.2f, 180.0f, ParkingGuide::kBackUp},  // backing in, not far enough
      {4, "Loader", "LoaderParking4", 0.0f, 90.0f, ParkingGuide::kLineUp},
      {4, "Loader", "LoaderParking4", 4.0f, 0.0f, ParkingGuide::kDriveOn},
      {3, "Van", "VanParking", 12.0f, 0.0f, nullptr},  // off the place: the route leads
  };
  for (const ParkCase& c : cases) {
    SCOPED_TRACE(std::string(c.machine) + " " + std::to_string(c.back) + " m back, turned " + std::to_string(c.turn));
    StartMission(c.mission);
    Steps(2);
    const std::string step = Objective().LineText();
    const Transform& place = Obj(c.place).transform();
    const Vec3 ahead = place.forward();
    const Vec3 at = place.position() - c.back * Vec3(ahead.x, 0.0f, ahead.z);
    const float yaw = glm::degrees(std::atan2(ahead.x, ahead.z)) + c.turn;
    Stand(c.machine, Vec2(at.x, at.z), yaw);
    Steps(2);
    const std::string prefix = step.substr(0, step.find(':') + 2);
    if (c.hint) {
      EXPECT_EQ(Hints().hint(), Hint::Parking);
      EXPECT_EQ(Objective().ShownText(), prefix + c.hint);
      EXPECT_TRUE(Highlights("DriveStick"));
      EXPECT_EQ(Objective().LineText(), step) << "the step itself is unchanged";
    } else {
      EXPECT_EQ(Hints().hint(), Hint::None);
      EXPECT_EQ(Objective().ShownText(), step);
    }
    // The arrow on the place (a cone's tip is its +y) points the way the place is taken.
    const Transform* arrow = place.Find("PlaceMarks/PlaceArrow");
    ASSERT_TRUE(arrow);
    EXPECT_GT(glm::dot(glm::normalize(arrow->up()), ahead), 0.99f);
    // Lined up on the place, it counts as it always did.
    Stand(c.machine, Vec2(place.position().x, place.position().z), glm::degrees(std::atan2(ahead.x, ahead.z)));
    EXPECT_TRUE(StepUntil([&] { return Objective().LineText() != step; }, 4.0)) << "parked";
    EXPECT_EQ(Hints().hint(), Hint::None);
  }
}

struct PostCase {
  int mission;
  const char* machine;
  float side;  // share of the half-width the post stands off the machine's middle
};

// Against a post at its front corner the throttle gets the machine nowhere,
// however its wheels creep or its body rocks: that is blocked, as a wall is.
TEST_F(ReachAidsSceneTest, AMachineHeldByAPostAtItsCornerIsBlocked) {
  const std::vector<PostCase> cases{{2, "MobileMagnetCrane", 0.0f},
                                    {2, "MobileMagnetCrane", 0.7f},
                                    {2, "MobileMagnetCrane", -0.7f},
                                    {3, "Van", 0.7f},
                                    {4, "Loader", 0.7f}};
  for (const PostCase& c : cases) {
    SCOPED_TRACE(std::string(c.machine) + " post at " + std::to_string(c.side));
    StartMission(c.mission);
    Steps(2);
    Stand(c.machine, kOpen, 0.0f);
    StepSeconds(1.0);
    const Transform& t = Obj(c.machine).transform();
    float half = 0.0f;
    for (const BoxCollider* b : Obj(c.machine).GetComponentsInChildren<BoxCollider>())
      if (!b->isTrigger && b->enabled()) half = std::max(half, 0.5f * b->size.x * b->transform().lossyScale().x);
    const Vec3 at = t.position() + t.forward() * (FrontOf(c.machine) + 0.35f) + t.right() * (c.side * half);
    GameObject& post = scene::Node(engine, "TestPost", nullptr, Vec3(at.x, kMap.groundTop + 1.5f, at.z));
    scene::Solid(post, Vec3(0.3f, 3.0f, 0.3f));
    const Vec3 from = t.position();
    Hold(DriveAxis::kThrottle, 1.0f);
    const bool blocked = StepUntil([&] { return Hints().hint() == Hint::Blocked; }, 3.0);
    const float got = glm::dot(t.position() - from, t.forward());
    EXPECT_TRUE(blocked);
    EXPECT_LT(got, 2.0f) << "held at the post";
    EXPECT_EQ(Objective().ShownText().find(StepHints::kBlocked) != std::string::npos, blocked);
    Release();
    engine.Destroy(post);
  }
}

}  // namespace
}  // namespace ws
