/*
 * Checks the eighth mission's start state, then drives the loader onto its place and times the
 * completion that follows.
 */
#include <gtest/gtest.h>

#include "MissionSceneFixture.h"
#include "game/flow/GameManager.h"
#include "platform/physics/Rigidbody.h"

namespace ws {
namespace {

// Mission 8 on the real scene and physics: the loader with its pipes onto the
// parking place at the north yard's entry.
class Mission8SceneTest : public test::MissionSceneTest {
 protected:
  void SetUp() override { StartMission(8); }
  GameObject& Loader() { return Obj("Loader"); }
};

TEST_F(Mission8SceneTest, StartUpGivesTheLoaderWithItsPipes) {
  EXPECT_TRUE(Drive("Loader").driverControl());
  EXPECT_TRUE(Active("LoaderCam"));
  EXPECT_TRUE(Active("Lev8Pipes"));
  EXPECT_FALSE(Active("Lev4Pipe"));
  EXPECT_TRUE(Active("LoaderParking8"));
  EXPECT_EQ(Instruction(), "");
}

TEST_F(Mission8SceneTest, DrivingOntoThePlaceParksAtTheFixedPoseAndCompletes) {
  const scene::Pose& parked = kMap.mission8.loaderParking;
  // Starts 9 units short on z with yaw 0, facing +z, and aims 6 units beyond, so the loader
  // crosses the place at full throttle.
  Place("Loader", scene::Pose{parked.position - Vec3(0.0f, 0.0f, 9.0f), 0.0f});
  ASSERT_TRUE(DriveToward(
      Loader(), Vec2(parked.position.x, parked.position.z + 6.0f), 1.0f,
      [&] { return !Drive("Loader").driverControl(); }, 10.0));
  // Compared exactly, with no tolerance: parking has to set this pose, as a driven vehicle would
  // not stop on these numbers.
  EXPECT_EQ(Loader().transform().position(), Vec3(114.77f, -2.22f, 141.51f));
  EXPECT_EQ(Loader().GetComponent<Rigidbody>()->constraints(), RigidbodyConstraints::FreezeAll);
  // Completion has to fall between 2.9 s and 3.1 s after parking, or 145 and 155 steps.
  StepSeconds(2.9);
  EXPECT_FALSE(GameManager::Instance()->isCompleted) << "not yet";
  StepSeconds(0.2);
  EXPECT_TRUE(GameManager::Instance()->isCompleted);
  EXPECT_LT(glm::distance(Loader().transform().position(), Vec3(114.77f, -2.22f, 141.51f)), 1e-3f);
}

}  // namespace
}  // namespace ws
