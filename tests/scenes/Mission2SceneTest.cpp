#include <gtest/gtest.h>

#include "MissionSceneFixture.h"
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

}  // namespace
}  // namespace ws
