/*
 * Sends input through the control axes and buttons, then reads object state back to check the
 * third mission's start, its full run and a route that must stay blocked. SetUp starts the mission
 * afresh for each test, so no progress carries over. The long test depends on its order: parking
 * the van brings out the worker, hammering leads to the pipe being offered, and the pipe must be
 * in hand before the last walk ends at the gap.
 */
#include <gtest/gtest.h>

#include <string>

#include "MissionSceneFixture.h"
#include "game/flow/GameManager.h"
#include "game/pipework/Level3Parking.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"

namespace ws {
namespace {

// Mission 3 on the real scene and physics: the van into its place, the worker
// through the garden gate to the water line, the hammer, the pipe from the van.
class Mission3SceneTest : public test::MissionSceneTest {
 protected:
  void SetUp() override { StartMission(3); }

  GameObject& Van() { return Obj("Van"); }
  GameObject& Worker() { return Obj("Worker"); }
  Level3Parking& Spot() { return *Obj("WorkSpot").GetComponent<Level3Parking>(); }
  // The pipe lies in the van all along; its collider being switched on is what marks it as ready
  // to take.
  bool PipeOffered() { return Obj("VanPipe").GetComponent<BoxCollider>()->enabled(); }
  bool Holding() { return Worker().GetComponent<Animator>()->GetBool("hold"); }

  // Drives the van from just short of the place straight on into it.
  void ParkTheVan() {
    // Starts 8 units short on x and aims 6 units past the place, so the van is still under
    // throttle when it crosses it. Losing driver control is the sign that it parked.
    const scene::Pose& parked = kMap.mission3.vanParking;
    scene::Pose before = parked;
    before.position.x -= 8.0f;
    Place("Van", before);
    ASSERT_TRUE(DriveToward(
        Van(), Vec2(parked.position.x + 6.0f, parked.position.z), 1.0f, [&] { return !Drive("Van").driverControl(); },
        10.0));
  }
  // Walks the points in order, counting one as reached within 0.35 units, and stops early once
  // `done` holds. The time limit applies to each leg, so four points at 20 s may take up to 80 s.
  // Reaching the last point is not enough: the result is still `done`.
  bool WalkVia(std::initializer_list<Vec2> points, const std::function<bool()>& done, double maxSeconds) {
    for (Vec2 p : points) {
      const bool ok = WalkToward(
          Worker(), p,
          [&] {
            const Vec3 at = Worker().transform().position();
            return done() || glm::distance(Vec2(at.x, at.z), p) < 0.35f;
          },
          maxSeconds);
      if (!ok) return false;
      if (done()) return true;
    }
    return done();
  }
  Vec3 WorkerAt() { return Worker().transform().position(); }
};

TEST_F(Mission3SceneTest, StartUpGivesTheVanAndPutsTheWorkerByTheHouse) {
  EXPECT_TRUE(Drive("Van").driverControl());
  EXPECT_TRUE(Active("VanCam"));
  EXPECT_TRUE(Active("VehicleCtrl"));
  EXPECT_EQ(Instruction(), "Drive the Van to the colonial house");
  EXPECT_FALSE(Worker().activeSelf());
  // The position is checked while the worker is still inactive, so he is already in place when
  // parking the van brings him out.
  EXPECT_EQ(Worker().transform().localPosition(), kMap.fixed.workerMission3.position);
  EXPECT_TRUE(Active("VanParking"));
  EXPECT_FALSE(Active("PlaceDetector"));
}

TEST_F(Mission3SceneTest, TheWholeRepairOnFoot) {
  ParkTheVan();
  const Vec3 parked = Van().transform().position();
  EXPECT_LT(glm::distance(parked, kMap.mission3.vanParking.position), 0.05f);
  EXPECT_FALSE(Active("VehicleCtrl"));
  ASSERT_TRUE(StepUntil([&] { return Worker().activeInHierarchy(); }, 2.2));
  EXPECT_TRUE(Active("WorkerCam"));
  EXPECT_TRUE(Active("WorkSpotArrow"));

  // Through the gate to the work spot.
  const MapLayout::Mission3& m3 = kMap.mission3;
  // The walk is steered in straight lines with no path finding, so the points line him up on x =
  // 143 before he crosses the gate's z.
  const Vec2 gate(143.0f, m3.gateZ);
  const Vec2 spot(m3.workSpot.position.x, m3.workSpot.position.z);
  ASSERT_TRUE(WalkVia(
      {Vec2(143.0f, 57.5f), gate, Vec2(144.8f, 54.0f), spot}, [&] { return Active("HammerBtn"); }, 20.0))
      << "worker at " << WorkerAt().x << ", " << WorkerAt().z;
  EXPECT_FALSE(Worker().activeSelf());
  EXPECT_TRUE(Active("HammerWorker"));
  EXPECT_TRUE(Active("HammerCam"));

  // Four presses finish the job. Each is followed by 0.7 s, or 35 steps, before the next, and the
  // button must still accept the fourth.
  for (int press = 0; press < 4; ++press) {
    ASSERT_TRUE(Press("HammerBtn")) << press;
    StepSeconds(0.7);
  }
  EXPECT_FALSE(Active("HammerBtn"));
  EXPECT_TRUE(Active("LineWater"));
  // No longer kinematic, the old pipe is now moved by the physics.
  EXPECT_FALSE(Obj("OldPipe").GetComponent<Rigidbody>()->isKinematic);
  ASSERT_TRUE(StepUntil([&] { return PipeOffered(); }, 8.0));
  EXPECT_EQ(Instruction(), "Take the pipe from van");
  EXPECT_TRUE(Worker().activeInHierarchy());
  StepSeconds(4.2);  // the doors open
  EXPECT_NEAR(Obj("LDoor").transform().localEulerAngles().y, 85.0f, 0.01f);

  // Back out of the garden to the van's rear doors.
  ASSERT_TRUE(WalkVia(
      {Vec2(144.8f, 54.0f), gate, Vec2(143.0f, 57.5f), m3.pipePickUp}, [&] { return Holding(); }, 25.0))
      << "worker at " << WorkerAt().x << ", " << WorkerAt().z;
  // The detector was hidden at start-up and appears only a moment after the pipe is in hand, so
  // the walk back waits for it.
  ASSERT_TRUE(StepUntil([&] { return Active("PlaceDetector"); }, 1.2));

  // And with the pipe into the gap.
  ASSERT_TRUE(WalkVia(
      {Vec2(143.0f, 57.5f), gate, Vec2(144.8f, 54.0f), spot}, [&] { return !Active("LinePlace"); }, 25.0))
      << "worker at " << WorkerAt().x << ", " << WorkerAt().z;
  EXPECT_EQ(Obj("VanPipe").transform().parent(), &Obj("PlaceDetector").transform());
  // Completion is bracketed: still open 1.1 s after the place marker goes, done by 4.1 s.
  StepSeconds(1.1);
  EXPECT_FALSE(Active("LineWater"));
  EXPECT_FALSE(GameManager::Instance()->isCompleted);
  StepSeconds(3.0);
  EXPECT_TRUE(GameManager::Instance()->isCompleted);
  EXPECT_TRUE(Holding());
  // The van never moved again.
  EXPECT_LT(glm::distance(Van().transform().position(), parked), 1e-3f);
}

TEST_F(Mission3SceneTest, TheVanCannotDriveIntoTheGarden) {
  const MapLayout::Mission3& m3 = kMap.mission3;
  Place("Van", scene::Pose{{143.0f, -2.15f, 61.0f}, 180.0f});
  // The condition never holds, so the van pushes for the full 6 s and the call returns false. That
  // result is ignored; only where the van ends up matters.
  DriveToward(
      Van(), Vec2(143.0f, 50.0f), 1.0f, [] { return false; }, 6.0);
  EXPECT_GT(Van().transform().position().z, m3.gateZ) << "the gate posts hold it";
  EXPECT_TRUE(Drive("Van").driverControl()) << "the work spot never parked it";
}

}  // namespace
}  // namespace ws
