/*
 * Takes mission 1 stage by stage: dig, dump, park the excavator, walk the worker into the basket,
 * then drive the bulldozer to the pit and mend the leak. The helpers each play one stage and stop
 * on a change the game itself makes, such as a highlight going off or driver control being lost.
 * CarryToTheDump needs DigAtTheStand before it, while BackOntoTheParking and WalkIntoTheBasket set
 * up their own start, so later stages can be tested without playing the earlier ones.
 */
#include <gtest/gtest.h>

#include <string>

#include "MissionSceneFixture.h"
#include "game/excavation/BuildozerControl.h"
#include "game/excavation/Digging.h"
#include "game/excavation/ExcavatorControl.h"
#include "game/excavation/Parking.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/gameplay/BulldozerRig.h"
#include "scenes/gameplay/ExcavatorRig.h"

namespace ws {
namespace {

// Mission 1 on the real scene: the excavator's arm through the touch axes, the
// parking places, the worker's walk and the bulldozer's drive, all on real physics.
class Mission1SceneTest : public test::MissionSceneTest {
 protected:
  void SetUp() override { StartMission(1); }

  GameObject& Excavator() { return Obj("Excavator"); }
  ExcavatorControl& Arm() { return *Excavator().GetComponent<ExcavatorControl>(); }
  // The Digging component sits on the arm's hand object, so it is reached through the
  // ExcavatorControl.
  Digging& Dig() { return *Arm().hand->gameObject().GetComponent<Digging>(); }
  // Boom and Swing give the joint angles in the same measure that MoveJoint's targets are compared
  // in.
  float Boom() { return Folded(Arm().lBow->localEulerAngles().x); }
  float Swing() { return Folded(Arm().body->localEulerAngles().y); }
  Vec3 Bucket() { return Arm().hand->position(); }

  // From the dig stand: boom down until the bucket has dug.
  void DigAtTheStand() {
    // The excavator is set down at the stand, not driven there, so the dig always starts from the
    // same pose.
    Place("Excavator", kMap.mission1.digStand);
    ASSERT_TRUE(HoldUntil(
        "ExcvatorArm", -1.0f, [&] { return Dig().digDone(); }, 6.0));
  }
  // Boom up, swing left to the dump place, boom down until the bucket tips.
  void CarryToTheDump() {
    const MapLayout::ExcavatorWork& w = kMap.excavatorWork;
    StepSeconds(1.0);  // the bucket curls in
    // The boom comes up before the swing starts, so the bucket is not dragged sideways from the
    // depth where it dug.
    ASSERT_TRUE(MoveJoint(
        "ExcvatorArm", [&] { return Boom(); }, w.carryBoom));
    ASSERT_TRUE(MoveJoint(
        "ExcvatorBody", [&] { return Swing(); }, w.dumpSwing));
    // The tip is read from the highlight's renderer, not from the object's active state:
    // GravelPlace also carries the heap that grows afterwards.
    MeshRenderer& highlight = *Obj("GravelPlace").GetComponent<MeshRenderer>();
    ASSERT_TRUE(HoldUntil(
        "ExcvatorArm", -1.0f, [&] { return !highlight.enabled(); }, 6.0));
  }
  // The parking place as the dump leaves it, then reverse onto it.
  void BackOntoTheParking() {
    // Opened by hand here, since in play the parking place only appears after the dump.
    Obj("ExcavatorParking").SetActive(true);
    Place("Excavator", kMap.mission1.digStand);
    const Vec3 p = kMap.mission1.excavatorParking.position;
    // The -1 drives in reverse. Losing driver control is what shows that the parking has taken the
    // excavator.
    ASSERT_TRUE(DriveToward(
        Excavator(), Vec2(p.x, p.z), -1.0f, [&] { return !Drive("Excavator").driverControl(); }, 20.0));
  }
  // The hand-over as the excavator's parking makes it, then the walk into the basket.
  void WalkIntoTheBasket() {
    // The hand-over is called directly, without parking first. It must come before the walk
    // because it brings out the worker, who is inactive at the start; the worker going inactive
    // again means he has boarded.
    Obj("ExcavatorParking").GetComponent<Parking>()->ExcavNextTask();
    GameObject& worker = Obj("Worker");
    ASSERT_TRUE(WalkToward(
        worker, kMap.handOver.basketAtMission1, [&] { return !worker.activeSelf(); }, 12.0));
  }
};

TEST_F(Mission1SceneTest, StartUpHandsTheExcavatorToThePlayerAndPlacesTheBulldozer) {
  EXPECT_TRUE(Active("ExcCtrl"));
  EXPECT_TRUE(Active("VehicleCtrl"));
  EXPECT_TRUE(Active("ExcavatorCam"));
  EXPECT_TRUE(Drive("Excavator").driverControl());
  EXPECT_EQ(Instruction(), "Drive the excavator to the site and dig the defected place");
  // Each camera is named after its vehicle, so "Van" is checked together with "VanCam".
  for (const char* other : {"Buldozer", "MobileMagnetCrane", "MagnetPicker", "Van", "Loader", "Mixture", "Roller"}) {
    EXPECT_FALSE(Drive(other).driverControl()) << other;
    EXPECT_FALSE(Active(std::string(other) + "Cam")) << other;
  }
  for (const char* later : {"GravelPlace", "ExcavatorParking", "BuldozerParking", "PlayerSurvivalCollid", "AnimCam",
                            "Worker", "WorkerCam", "WorkerIndicator", "WorkBtn"})
    EXPECT_FALSE(Active(later)) << later;
  EXPECT_TRUE(Active("DefectedPlace"));
  EXPECT_TRUE(Active("Water"));

  // Placed by the start-up, the bulldozer stays put on the ground.
  StepSeconds(2.0);
  const Vec3 at = Obj("Buldozer").transform().position();
  EXPECT_NEAR(glm::distance(at, kMap.fixed.buldozerMission1.position), 0.0f, 0.01f);
  EXPECT_NEAR(Obj("Buldozer").transform().eulerAngles().y, 1.83f, 0.05f);
}

TEST_F(Mission1SceneTest, BucketLoweredIntoTheDefectedPlaceDigs) {
  const Vec3 start = Bucket();
  DigAtTheStand();
  // The boom angle falls as the boom goes down, so the dig must happen between the start angle and
  // 20 degrees.
  EXPECT_LT(Boom(), kExcavatorRig.boomStart) << "the boom went down";
  EXPECT_GT(Boom(), 20.0f) << "the bucket meets the place as it reaches the ground";
  EXPECT_LT(Bucket().y, start.y);
  EXPECT_TRUE(Active("GravelPlace"));
  EXPECT_TRUE(Arm().hand->GetChild(0)->gameObject().activeSelf()) << "mud in the bucket";
  // A frame passes before the lookup, so that the dug place has gone from the scene.
  Steps(1);
  EXPECT_EQ(engine.Find("DefectedPlace", true), nullptr);

  // The instruction has to change between 0.9 and 1.1 s after the dig, when the bucket has
  // finished its curl.
  StepSeconds(0.9);
  EXPECT_NE(Instruction(), "Unload the mud on highlighted place") << "the bucket is still curling";
  StepSeconds(0.2);
  EXPECT_EQ(Instruction(), "Unload the mud on highlighted place");
  EXPECT_NEAR(Folded(Arm().hand->localEulerAngles().x), 61.0f, 1e-3f);
}

TEST_F(Mission1SceneTest, BucketSwungOverTheDumpPlaceTipsAndShowsTheParking) {
  DigAtTheStand();
  CarryToTheDump();
  Transform& heap = *Obj("GravelPlace").transform().GetChild(0);
  EXPECT_FALSE(Active("ExcavatorParking"));
  // Just past the 3 s that the two moves take together, so the heap is checked at its final size.
  StepSeconds(3.1);  // tip 1 s, heap 2 s
  EXPECT_NEAR(heap.localScale().x, 1.030811f, 1e-4f);
  EXPECT_FALSE(Arm().hand->GetChild(0)->gameObject().activeSelf()) << "the bucket is empty";
  EXPECT_TRUE(Active("ExcavatorParking"));
  EXPECT_EQ(Instruction(), "Park the excavator on highlighted place");
}

TEST_F(Mission1SceneTest, ParkingTheExcavatorHandsOverToTheWorker) {
  BackOntoTheParking();
  const MapLayout::Mission1& m1 = kMap.mission1;
  const Transform& root = Excavator().transform();
  // The comparison is exact: parking puts the excavator on the layout's pose, wherever within the
  // place the drive ended.
  EXPECT_EQ(root.localPosition(), m1.excavatorParking.position);
  EXPECT_EQ(root.localEulerAngles(), m1.excavatorParking.euler());
  EXPECT_TRUE(HasAll(Excavator().GetComponent<Rigidbody>()->constraints(), RigidbodyConstraints::FreezeAll));
  for (const char* off : {"ExcavatorCam", "ExcCtrl", "VehicleCtrl"}) EXPECT_FALSE(Active(off)) << off;
  for (const char* on : {"WorkerCtrl", "WorkerCam", "Worker", "WorkerIndicator", "PlayerSurvivalCollid"})
    EXPECT_TRUE(Active(on)) << on;
  EXPECT_EQ(Instruction(), "Go near the buldozer hand and stand in it's hand");

  // Parked, it stays exactly there, and the held arm axes move nothing.
  const float boom = Boom();
  Hold("ExcvatorArm", 1.0f);
  StepSeconds(1.0);
  Release();
  EXPECT_EQ(root.localPosition(), m1.excavatorParking.position);
  EXPECT_EQ(Boom(), boom);
}

TEST_F(Mission1SceneTest, WorkerWalkingIntoTheBasketBoardsTheBulldozer) {
  const Vec3 bulldozerAt = Obj("Buldozer").transform().position();
  WalkIntoTheBasket();
  // The worker seen in the basket is a child of the hand, separate from the walking Worker object,
  // which is inactive by now.
  Transform& hand = *Obj("Buldozer").GetComponent<BuildozerControl>()->hand;
  EXPECT_TRUE(hand.GetChild(0)->gameObject().activeSelf()) << "the worker stands in the basket";
  EXPECT_FALSE(hand.GetChild(1)->gameObject().activeSelf());
  EXPECT_FALSE(Active("WorkerCam"));
  EXPECT_FALSE(Active("WorkerCtrl"));
  EXPECT_TRUE(Active("BuldozerCam"));
  EXPECT_TRUE(Active("VehicleCtrl"));
  EXPECT_TRUE(Drive("Buldozer").driverControl());
  EXPECT_TRUE(Active("BuldozerParking"));
  EXPECT_FALSE(Active("PlayerSurvivalCollid"));
  EXPECT_LT(glm::distance(Obj("Buldozer").transform().position(), bulldozerAt), 0.05f) << "walking in did not shove it";
}

TEST_F(Mission1SceneTest, BulldozerDrivenOntoItsPlaceLowersTheBasketIntoThePitAndShowsTheWorkButton) {
  WalkIntoTheBasket();
  GameObject& buldozer = Obj("Buldozer");
  const Vec3 p = kMap.mission1.buldozerParking.position;
  // The aim is 5 past the parking place, so the bulldozer is still moving when it arrives; losing
  // control ends the drive.
  ASSERT_TRUE(DriveToward(
      buldozer, Vec2(p.x, p.z + 5.0f), 1.0f, [&] { return !Drive("Buldozer").driverControl(); }, 20.0));
  EXPECT_EQ(buldozer.transform().localPosition(), p);
  EXPECT_TRUE(Active("AnimCam"));
  EXPECT_FALSE(Active("BuldozerCam"));
  // The button has to appear between 1.9 and 2.2 s after the bulldozer has parked.
  StepSeconds(1.9);
  EXPECT_FALSE(Active("WorkBtn")) << "the basket is still going down";
  StepSeconds(0.3);
  EXPECT_TRUE(Active("WorkBtn"));
  BuildozerControl& arm = *buldozer.GetComponent<BuildozerControl>();
  EXPECT_EQ(arm.PistonChild->localPosition(), Vec3(0.0f, -0.82f, 0.0f));
  EXPECT_NEAR(arm.hand->localEulerAngles().x, 18.7f, 1e-3f);
  // The basket hangs in the pit, under the ground, over the burst main.
  const Vec3 basket = arm.hand->TransformPoint(Vec3(0.0f, 0.0f, 0.6f));
  const MapLayout::Pit& pit = kMap.pit1;
  // The pit's centre is a plan position, so its y is compared with world z. The 0.7 and 0.6 keep
  // the basket's middle off the walls: in a pit 4 wide it may be at most 1.3 from the centre.
  EXPECT_LT(std::abs(basket.x - pit.center.x), 0.5f * pit.size.x - 0.7f);
  EXPECT_LT(std::abs(basket.z - pit.center.y), 0.5f * pit.size.y - 0.6f);
  // In height the basket has to be at least 0.3 below the ground and still above the pit's floor.
  EXPECT_LT(basket.y, kMap.groundTop - 0.3f);
  EXPECT_GT(basket.y, kMap.groundTop - pit.depth);

  ASSERT_TRUE(Press("WorkBtn"));
  StepSeconds(3.1);
  EXPECT_FALSE(Active("Water")) << "the leak is mended";
  StepSeconds(5.0);
  // Completion is read from the log, so this check depends on the wording of that message.
  EXPECT_TRUE(engine.log().Contains("Level Complete"));
}

}  // namespace
}  // namespace ws
