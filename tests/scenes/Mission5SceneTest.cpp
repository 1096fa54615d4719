/*
 * Covers the picker's start state, a pass with the arm too high, and the full carry of the
 * hydrant. The two drives towards the hydrant differ mainly in boom height, which shows that
 * lowering the arm is what makes the pick-up possible.
 */
#include <gtest/gtest.h>

#include "MissionSceneFixture.h"
#include "game/flow/GameManager.h"
#include "game/pipework/MagneticpickerControl.h"
#include "platform/physics/Collider.h"

namespace ws {
namespace {

// Mission 5 on the real scene and physics: the picker's magnet takes the lying
// hydrant off its pallet and sets it on its stand pipe across road C.
class Mission5SceneTest : public test::MissionSceneTest {
 protected:
  void SetUp() override { StartMission(5); }

  GameObject& Picker() { return Obj("MagnetPicker"); }
  GameObject& Hydrant() { return Obj("Hydrant"); }
  MagneticpickerControl& Arm() { return *Picker().GetComponent<MagneticpickerControl>(); }
  float Boom() { return Arm().Piston->localEulerAngles().x; }
  // Tests the top of the hydrant's hierarchy, so it holds whichever part of the picker the hydrant
  // is attached to.
  bool Hanging() { return Hydrant().transform().root().gameObject().name == "MagnetPicker"; }
};

TEST_F(Mission5SceneTest, StartUpGivesThePickerWithItsArmPanel) {
  EXPECT_TRUE(Drive("MagnetPicker").driverControl());
  EXPECT_TRUE(Active("PickerCtrl"));
  EXPECT_TRUE(Active("VehicleCtrl"));
  EXPECT_TRUE(Active("MagnetPickerCam"));
  EXPECT_EQ(Instruction(), "Pick the hydrant and drive to the place");
  EXPECT_TRUE(Active("HydrantArrow"));
  EXPECT_FALSE(Active("HydrantIndicator"));
}

TEST_F(Mission5SceneTest, TheRaisedMagnetPassesOverTheHydrantUntilTheArmComesDown) {
  const Vec3 at = Hydrant().transform().position();
  // Stops once the picker's root is within 3 units of the hydrant on z. The condition does not
  // look at Hanging, so an unwanted pick-up would show in the check below.
  ASSERT_TRUE(DriveToward(
      Picker(), Vec2(at.x, at.z + 3.0f), 1.0f, [&] { return Picker().transform().position().z > at.z - 3.0f; }, 10.0));
  EXPECT_FALSE(Hanging()) << "carried over it at the start height";
}

TEST_F(Mission5SceneTest, ArmDownOntoTheHydrantThenAcrossTheRoadToItsPlace) {
  ASSERT_TRUE(MoveJoint(
      "ExcvatorArm", [&] { return Boom(); }, 24.0f));
  // Read before the drive, since the hydrant moves with the magnet once it is taken.
  const Vec3 at = Hydrant().transform().position();
  ASSERT_TRUE(DriveToward(
      Picker(), Vec2(at.x, at.z + 4.0f), 1.0f, [&] { return Hanging(); }, 10.0));
  StepSeconds(0.6);
  EXPECT_TRUE(Active("HydrantIndicator"));
  EXPECT_EQ(engine.Find("HydrantArrow", true), nullptr) << "the lying marker went";
  ASSERT_TRUE(MoveJoint(
      "ExcvatorArm", [&] { return Boom(); }, 40.0f));

  const Vec3 place = Obj("HydrantPlace").transform().position();
  // The hydrant's collider going off marks the moment it is set down; the later times count from
  // there.
  ASSERT_TRUE(DriveToward(
      Picker(), Vec2(place.x, place.z), 1.0f, [&] { return !Hydrant().GetComponent<BoxCollider>()->enabled(); }, 15.0));
  StepSeconds(1.1);
  EXPECT_LT(glm::distance(Hydrant().transform().position(), place), 1e-3f);
  EXPECT_EQ(Hydrant().transform().parent(), &Obj("HydrantPlace").transform());
  // Brackets the delay: 1.1 + 4.8 = 5.9 s after setting down the mission is still open, and at 6.2
  // s it must be complete.
  StepSeconds(4.8);
  EXPECT_FALSE(GameManager::Instance()->isCompleted) << "not yet";
  StepSeconds(0.3);
  EXPECT_TRUE(GameManager::Instance()->isCompleted);
}

}  // namespace
}  // namespace ws
