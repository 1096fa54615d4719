#include <gtest/gtest.h>

#include <cmath>

#include "MissionSceneFixture.h"
#include "game/common/ControlAxes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace ws {
namespace {

// Mission 2's crane parking on the real scene and physics: the place lies along
// the bridge's north side, where the crane stands once it has laid the pipe.
class Mission2SceneTest : public test::MissionSceneTest {
 protected:
  void SetUp() override {
    StartMission(2);
    // As the pipe's placing leaves it: the pipe on the bridge, the place shown.
    Obj("Lev2Pipe").SetActive(false);
    Obj("ExcavatorParkingL2").SetActive(true);
  }
  GameObject& Crane() { return Obj("MobileMagnetCrane"); }
  bool Parked() { return !Drive("MobileMagnetCrane").driverControl(); }

  static constexpr float kPlaceZ = 86.2f;  // the parked root, facing west
  static constexpr float kRootY = -2.1f;
};

TEST_F(Mission2SceneTest, CraneDrivenStraightOnAlongTheBridgeIsParkedOnceMostlyOnThePlace) {
  Place("MobileMagnetCrane", scene::Pose{{119.5f, kRootY, kPlaceZ}, 270.0f});
  EXPECT_FALSE(Parked()) << "not yet: less than half of it stands on the place";
  EXPECT_TRUE(Obj("ExcavatorParkingL2").GetComponent<MeshRenderer>()->enabled());

  ASSERT_TRUE(DriveToward(
      Crane(), Vec2(100.0f, kPlaceZ), 1.0f, [&] { return Parked(); }, 10.0));
  const Transform& root = Crane().transform();
  EXPECT_LT(glm::distance(root.position(), Vec3(113.0f, kRootY, kPlaceZ)), 1e-3f);
  EXPECT_LT(glm::distance(root.forward(), Vec3(-1.0f, 0.0f, 0.0f)), 1e-3f);
  EXPECT_EQ(Crane().GetComponent<Rigidbody>()->constraints(), RigidbodyConstraints::FreezeAll);
  EXPECT_FALSE(Obj("ExcavatorParkingL2").GetComponent<MeshRenderer>()->enabled());
  // The hand-over to the worker follows at once.
  EXPECT_TRUE(Active("Worker"));
  EXPECT_TRUE(Active("WorkerCtrl"));
  EXPECT_EQ(Instruction(), "Go near the buldozer hand and stand in it's hand");
}

TEST_F(Mission2SceneTest, CraneDrivenAcrossThePlaceIsNotParked) {
  Place("MobileMagnetCrane", scene::Pose{{113.0f, kRootY, 92.0f}, 180.0f});
  ASSERT_TRUE(DriveToward(
      Crane(), Vec2(113.0f, 60.0f), 1.0f, [&] { return Crane().transform().position().z < 79.0f; }, 12.0));
  EXPECT_FALSE(Parked());
  EXPECT_TRUE(Obj("ExcavatorParkingL2").GetComponent<MeshRenderer>()->enabled()) << "the place is still waiting";
}

// The site's arrival trigger: the crane coming off road B onto the lot is told
// what to do there, once.
class Mission2ArrivalTest : public test::MissionSceneTest {
 protected:
  void SetUp() override {
    StartMission(2);
    StepSeconds(4.5);  // the opening instruction has gone
  }
  GameObject& Crane() { return Obj("MobileMagnetCrane"); }
  static constexpr const char* kPipeInstruction = "Pick the Pipe and place it on it's place";
};

TEST_F(Mission2ArrivalTest, CraneDrivingOntoTheLotIsToldOnceToPlaceThePipe) {
  EXPECT_TRUE(engine.Find("Lev2Arrival", true)) << "the bulldozer waiting on the lot does not set it off";
  EXPECT_EQ(Instruction(), "");

  Place("MobileMagnetCrane", scene::Pose{{133.0f, -2.1f, 76.0f}, 270.0f});
  EXPECT_EQ(Instruction(), "") << "on road B, not yet on the lot";
  ASSERT_TRUE(DriveToward(
      Crane(), Vec2(110.0f, 76.0f), 1.0f, [&] { return Instruction() == kPipeInstruction; }, 10.0));
  EXPECT_GT(Crane().transform().position().x, 124.0f) << "shown as the crane comes onto the lot";
  Steps(1);
  EXPECT_EQ(engine.Find("Lev2Arrival", true), nullptr);
  StepSeconds(4.1);
  EXPECT_EQ(Instruction(), "") << "shown for 4 s";

  // Out onto the road and back: nothing more.
  ASSERT_TRUE(DriveToward(
      Crane(), Vec2(140.0f, 76.0f), -1.0f, [&] { return Crane().transform().position().x > 133.0f; }, 20.0));
  ASSERT_TRUE(DriveToward(
      Crane(), Vec2(110.0f, 76.0f), 1.0f, [&] { return Crane().transform().position().x < 120.0f; }, 20.0))
      << "crane at " << Crane().transform().position().x << " " << Crane().transform().position().y << " "
      << Crane().transform().position().z << " fwd " << Crane().transform().forward().x << " "
      << Crane().transform().forward().y << " " << Crane().transform().forward().z << " speed "
      << Drive("MobileMagnetCrane").speed();
  EXPECT_EQ(Instruction(), "");
}

// The whole of the crane's part on the real physics: the pipe laid on the
// bridge from beside it stays there, and the crane drives off to its place,
// whether the boom is lifted and swung back first or the magnet still rests
// where it was lowered.
struct LayAndPark {
  const char* name;
  bool swingBack;
};

class Mission2LayAndParkTest : public test::MissionSceneTest, public ::testing::WithParamInterface<LayAndPark> {
 protected:
  void SetUp() override { StartMission(2); }
  GameObject& Crane() { return Obj("MobileMagnetCrane"); }
  GameObject& Pipe() { return Obj("Lev2Pipe"); }
  float Swing() { return Folded(Obj("Superstructure").transform().localEulerAngles().y); }
  bool Laid() { return !Obj("PipePlace").GetComponent<MeshRenderer>()->enabled(); }
  bool Parked() { return !Drive("MobileMagnetCrane").driverControl(); }
};

TEST_P(Mission2LayAndParkTest, LaidPipeStaysOnTheBridgeAndTheCraneDrivesOffToItsPlace) {
  // Alongside the bridge's north side, where the road B approach leaves it.
  Place("MobileMagnetCrane", scene::Pose{{129.0f, -2.1f, 87.5f}, 270.0f});
  // The pipe as the magnet lifts it.
  Pipe().transform().SetPosition(Obj("Magnet").transform().position());
  StepSeconds(1.2);
  ASSERT_EQ(Pipe().transform().parent(), &Obj("Magnet").transform());

  // Swing it left over the bridge until it is laid.
  ASSERT_TRUE(HoldUntil(
      ArmAxis::kBody, -1.0f, [&] { return Laid(); }, 8.0))
      << "pipe at " << Pipe().transform().position().x << " " << Pipe().transform().position().z;
  StepSeconds(1.2);
  const Vec3 laidAt = Pipe().transform().position();
  EXPECT_LT(glm::distance(laidAt, Vec3(122.5f, kMap.groundTop + 3.25f, 82.2f)), 1e-3f);
  // Boom down: the magnet comes to rest beside the laid pipe.
  Hold(ArmAxis::kArm, -1.0f);
  StepSeconds(1.5);
  Release();
  if (GetParam().swingBack) {
    Hold(ArmAxis::kArm, 1.0f);
    StepSeconds(1.5);
    Release();
    ASSERT_TRUE(MoveJoint(
        ArmAxis::kBody, [&] { return Swing(); }, 0.0f))
        << "swing " << Swing() << " magnet " << Obj("Magnet").transform().position().x << " "
        << Obj("Magnet").transform().position().y << " " << Obj("Magnet").transform().position().z;
  }

  ASSERT_TRUE(DriveToward(
      Crane(), Vec2(95.0f, 86.2f), 1.0f, [&] { return Parked(); }, 25.0))
      << "crane stuck at " << Crane().transform().position().x << " " << Crane().transform().position().z;
  EXPECT_LT(glm::distance(Crane().transform().position(), Vec3(113.0f, -2.1f, 86.2f)), 1e-3f);
  EXPECT_EQ(Pipe().transform().parent(), &Obj("Level2").transform()) << "the pipe left the magnet for good";
  EXPECT_LT(glm::distance(Pipe().transform().position(), laidAt), 1e-3f) << "nothing dragged it off the bridge";

  // The parked crane's hull stands clear of the bridge's legs.
  const Transform& crane = Crane().transform();
  const Vec3 half(1.3f, 0.7f, 4.3f);
  int legs = 0;
  for (GameObject* post : engine.FindAll("Post")) {
    const Transform* bridge = post->transform().parent();
    if (!bridge || bridge->gameObject().name != "PipeBridge") continue;
    ++legs;
    const Vec3 local = crane.InverseTransformPoint(post->transform().position());
    const float clear = std::max(std::abs(local.x) - half.x, std::abs(local.z) - half.z);
    EXPECT_GT(clear, 1.0f) << "leg at " << post->transform().position().x << " " << post->transform().position().z;
  }
  EXPECT_EQ(legs, 4);
}

INSTANTIATE_TEST_SUITE_P(Mission2, Mission2LayAndParkTest,
                         ::testing::Values(LayAndPark{"LiftAndSwingBackFirst", true},
                                           LayAndPark{"MagnetStillDown", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ws
