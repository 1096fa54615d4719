/*
 * Plays the sixth mission's digging through the arm axes and checks the start state and all five
 * layers. DigAndDump performs one cycle and leaves the arm raised and swung back, which is where
 * the next cycle begins. Digging supplies the carrying flag and the dump count that the steps wait
 * on, while the layer hierarchy, the heap height and the log confirm the result.
 */
#include <gtest/gtest.h>

#include <string>

#include "MissionSceneFixture.h"
#include "game/excavation/Digging.h"
#include "game/excavation/ExcavatorControl.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace ws {
namespace {

class Mission6SceneTest : public test::MissionSceneTest {
 protected:
  void SetUp() override { StartMission(6); }

  GameObject& Excavator() { return Obj("Excavator"); }
  ExcavatorControl& Arm() { return *Excavator().GetComponent<ExcavatorControl>(); }
  Digging& Dig() { return *Arm().hand->gameObject().GetComponent<Digging>(); }
  // Folding keeps angles in order around zero: a raw 350 becomes -10, so a comparison with a
  // target does not jump when the joint passes zero.
  float Boom() { return Folded(Arm().lBow->localEulerAngles().x); }
  float Swing() { return Folded(Arm().body->localEulerAngles().y); }
  Transform& Holder() { return Obj("DigSpot").transform(); }
  Transform& Heap() { return *Obj("GravelPlace6").transform().GetChild(0); }

  // One cycle as a bot plays it: boom down into the layer, up, swing left,
  // down into the dump place, wait for the next layer, up and back.
  void DigAndDump() {
    const MapLayout::ExcavatorWork& w = kMap.excavatorWork;
    // Remembered first, so that the wait further down sees this cycle's dump and not an earlier
    // one.
    const int dumps = Dig().dumpsDone();
    // The boom goes down until the gravel is picked up, not to a set angle, because each layer
    // lies deeper. The angle check after it makes sure that this happened above the lowest dig
    // angle.
    ASSERT_TRUE(HoldUntil(
        "ExcvatorArm", -1.0f, [&] { return Dig().carrying(); }, 8.0));
    EXPECT_GT(Boom(), w.digBoomLowest);
    StepSeconds(1.0);
    ASSERT_TRUE(MoveJoint(
        "ExcvatorArm", [&] { return Boom(); }, w.carryBoom));
    ASSERT_TRUE(MoveJoint(
        "ExcvatorBody", [&] { return Swing(); }, w.dumpSwing));
    ASSERT_TRUE(HoldUntil(
        "ExcvatorArm", -1.0f, [&] { return !Dig().carrying(); }, 6.0));
    // Emptying the bucket and counting the dump are separate moments, so the count gets up to 4 s
    // more.
    ASSERT_TRUE(StepUntil([&] { return Dig().dumpsDone() > dumps; }, 4.0));
    Steps(2);
    // The boom comes up before the swing, so the arm leaves the dump place before it turns back.
    ASSERT_TRUE(MoveJoint(
        "ExcvatorArm", [&] { return Boom(); }, w.carryBoom));
    ASSERT_TRUE(MoveJoint(
        "ExcvatorBody", [&] { return Swing(); }, w.digSwing));
  }
};

TEST_F(Mission6SceneTest, StartUpHandsTheExcavatorOverWithoutInstructionAndLeavesTheBulldozer) {
  EXPECT_TRUE(Active("ExcCtrl"));
  EXPECT_TRUE(Active("VehicleCtrl"));
  EXPECT_TRUE(Active("ExcavatorCam"));
  EXPECT_TRUE(Drive("Excavator").driverControl());
  EXPECT_EQ(Instruction(), "");
  EXPECT_EQ(Obj("Buldozer").transform().position(), kMap.vehicles.buldozer.position);
  EXPECT_FALSE(Drive("Buldozer").driverControl());
  // The layered spot: a holder without a collider, five nested "DigArea" layers.
  EXPECT_EQ(Holder().gameObject().GetComponent<Collider>(), nullptr);
  ASSERT_EQ(Holder().childCount(), 1);
  // Walks down the nesting, one layer inside the other. After the fifth the pointer is set to
  // null, so no child is asked of the innermost layer.
  Transform* layer = Holder().GetChild(0);
  for (int n = 1; n <= 5; ++n) {
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->gameObject().name, "Layer" + std::to_string(n));
    EXPECT_EQ(layer->gameObject().tag, "DigArea");
    EXPECT_TRUE(layer->gameObject().GetComponent<BoxCollider>()->isTrigger);
    layer = n < 5 ? layer->GetChild(0) : nullptr;
  }
  EXPECT_TRUE(Active("GravelPlace6")) << "mission 6's dump place is shown from the start";
  EXPECT_EQ(Obj("GravelPlace6").tag, "GravelPlace");
  EXPECT_FALSE(Active("GravelPlace")) << "mission 1's exists only in mission 1";
}

// The bot's recipe, on real physics, digs all five layers: each deeper than the last.
TEST_F(Mission6SceneTest, FiveDigsAndDumpsThroughTheAxesCompleteTheMission) {
  Place("Excavator", kMap.mission6.digStand);
  const float heapStart = Heap().localPosition().y;
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE("layer " + std::to_string(n));
    DigAndDump();
    // A failed ASSERT inside DigAndDump leaves only that helper, so the test has to stop here
    // itself.
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_TRUE(engine.log().Contains("Gravel NameLayer" + std::to_string(n)));
    // After layers 1 to 4 the next one must have moved up to be the holder's only child, and the
    // excavator must be free to move. The fifth has no successor and ends with the excavator
    // frozen.
    if (n < 5) {
      Steps(1);
      ASSERT_EQ(Holder().childCount(), 1);
      EXPECT_EQ(Holder().GetChild(0)->gameObject().name, "Layer" + std::to_string(n + 1));
      EXPECT_EQ(Excavator().GetComponent<Rigidbody>()->constraints(), RigidbodyConstraints::None);
    }
  }
  // Each dump raises the heap by 0.13275, so five give 0.66375 above its starting height.
  EXPECT_NEAR(Heap().localPosition().y, heapStart + 5 * 0.13275f, 1e-4f);
  EXPECT_TRUE(engine.log().Contains("Level Complete"));
  EXPECT_TRUE(HasAll(Excavator().GetComponent<Rigidbody>()->constraints(), RigidbodyConstraints::FreezeAll));
}

}  // namespace
}  // namespace ws
