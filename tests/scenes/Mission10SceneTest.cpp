#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MissionSceneFixture.h"
#include "game/excavation/GravelToRoller.h"
#include "game/excavation/HeapLineUp.h"
#include "game/flow/GameManager.h"
#include "game/flow/MissionObjective.h"
#include "game/pipework/ChildCounter.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Graphics.h"

namespace ws {
namespace {

// Mission 10 on the real scene and physics: the mixer pours at the three places
// of the new road, then the roller flattens the gravel heaps.
class Mission10SceneTest : public test::MissionSceneTest {
 protected:
  void SetUp() override { StartMission(10); }

  // The index counts from zero and the object names from one: PlaceName(0) is "MixturePlace1".
  static std::string PlaceName(int i) { return "MixturePlace" + std::to_string(i + 1); }
  // The place's collider going off is the sign that the mixer has reached it.
  bool PlaceTaken(int i) { return !Obj(PlaceName(i)).GetComponent<BoxCollider>()->enabled(); }
  int HeapsLeft() { return Obj("GravelGroup").transform().childCount(); }

  static std::string HeapName(size_t i) { return "Gravel" + std::to_string(i + 1); }
  MissionObjective& Objective() { return *Obj("MissionObjective").GetComponent<MissionObjective>(); }
  std::string Line() { return Obj("ObjectiveText").GetComponent<Text>()->text; }
  void PourAll() {
    for (int i = 0; i < 3; ++i) {
      PourAt(i);
      StepSeconds(5.2);
    }
  }

  // Comes down the road from 10 m north of the place, as the player does.
  void PourAt(int i) {
    const float z = kMap.mission10.placesZ[i];
    const float x = kMap.mission10.placesX;
    if (i == 0) Place("Mixture", scene::Pose{{x, -2.1f, z + 10.0f}, 180.0f});
    ASSERT_TRUE(DriveToward(
        Obj("Mixture"), Vec2(x, z - 20.0f), 1.0f, [&] { return PlaceTaken(i); }, 15.0))
        << "the mixer reached " << PlaceName(i);
  }
};

TEST_F(Mission10SceneTest, StartUpGivesTheMixerAndTheFirstPlace) {
  EXPECT_TRUE(Drive("Mixture").driverControl());
  EXPECT_FALSE(Drive("Roller").driverControl());
  EXPECT_TRUE(Active("MixtureCam"));
  EXPECT_TRUE(Active("VehicleCtrl"));
  EXPECT_FALSE(Active("RollerCtrl"));
  EXPECT_TRUE(Active(PlaceName(0)));
  EXPECT_FALSE(Active(PlaceName(1)));
  EXPECT_FALSE(Active("GravelGroup"));
  EXPECT_FALSE(Active("Surface"));
  EXPECT_EQ(Instruction(), "") << "mission 10 opens without an instruction";
}

TEST_F(Mission10SceneTest, ThreePoursThenTheRollerFlattensTheGravelAndTheRoadIsShown) {
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(PlaceName(i));
    PourAt(i);
    EXPECT_FALSE(Drive("Mixture").driverControl());
    EXPECT_TRUE(Active("Pouring"));
    // The two waits bracket the end of the pour: still running after 4.9 s, over by 5.1 s.
    StepSeconds(4.9);
    EXPECT_TRUE(Active("Pouring")) << "not yet";
    StepSeconds(0.2);
    EXPECT_FALSE(Active("Pouring"));
    if (i < 2) {
      EXPECT_TRUE(Active(PlaceName(i + 1)));
      EXPECT_TRUE(Drive("Mixture").driverControl());
    }
  }
  // The roller's turn: the mixer is left unfrozen but not drivable.
  EXPECT_FALSE(Drive("Mixture").driverControl());
  EXPECT_EQ(Obj("Mixture").GetComponent<Rigidbody>()->constraints(), RigidbodyConstraints::None);
  EXPECT_TRUE(Drive("Roller").driverControl());
  EXPECT_TRUE(Active("RollerCam"));
  EXPECT_FALSE(Active("MixtureCam"));
  EXPECT_TRUE(Active("RollerCtrl"));
  EXPECT_FALSE(Active("VehicleCtrl"));
  EXPECT_FALSE(Active("MixturePlaces"));
  EXPECT_TRUE(Active("Surface"));
  ASSERT_TRUE(Active("GravelGroup"));
  EXPECT_EQ(HeapsLeft(), static_cast<int>(kMap.mission10.gravelZ.size()));

  const float x = kMap.mission10.gravelX;
  // The roller starts 8 short of the first heap and aims 30 past the last, so its straight line
  // crosses the whole row.
  Place("Roller", scene::Pose{{x, -2.1f, kMap.mission10.gravelZ.front() + 8.0f}, 180.0f});
  ASSERT_TRUE(DriveToward(
      Obj("Roller"), Vec2(x, kMap.mission10.gravelZ.back() - 30.0f), 1.0f, [&] { return Active("RoadCam"); }, 40.0))
      << HeapsLeft() << " heaps left, roller at " << Obj("Roller").transform().position().x << " "
      << Obj("Roller").transform().position().z << " speed " << Drive("Roller").speed();
  EXPECT_FALSE(Drive("Roller").driverControl());
  EXPECT_FALSE(Active("RollerCam"));
  // Completion must fall between 3.9 and 4.1 s after the drive ends.
  StepSeconds(3.9);
  EXPECT_FALSE(GameManager::Instance()->isCompleted) << "not yet";
  StepSeconds(0.2);
  EXPECT_TRUE(GameManager::Instance()->isCompleted);
}

// What stands in the roller's way once the mixer has made its last pour: a
// solid hit by a ray along the lane or out of the yard ahead of the roller, or
// one standing up from the ground where the roller turns off road C onto the strip.
TEST_F(Mission10SceneTest, AfterTheLastPourTheRollersLaneAndTheWayOntoTheStripAreOpen) {
  for (int i = 0; i < 3; ++i) {
    PourAt(i);
    StepSeconds(5.2);
  }
  ASSERT_TRUE(Drive("Roller").driverControl()) << "the roller's turn";
  const PhysicsWorld& world = PhysicsWorld::Of(engine);
  const MapLayout::Mission10& m = kMap.mission10;
  const float g = kMap.groundTop;
  const auto obstacle = [](const std::optional<RaycastHit>& hit) {
    return hit && hit->collider ? hit->collider->gameObject().name : std::string();
  };
  // The lane: the roller's width (2.3 m) and 1.75 m of play either side, from
  // the strip's north end to past the last heap.
  const float northEnd = 128.0f, pastLast = m.gravelZ.back() - 4.0f;
  for (float dx : {-2.9f, -1.45f, 0.0f, 1.45f, 2.9f})
    for (float h : {0.3f, 1.2f, 2.4f}) {
      const Vec3 from(m.gravelX + dx, g + h, northEnd);
      EXPECT_EQ(obstacle(world.Raycast(from, Vec3(0.0f, 0.0f, -1.0f), northEnd - pastLast)), "")
          << "across the lane at " << dx << " m, " << h << " m up";
    }
  // The roller's way out of the yard, straight ahead of it for 12 m (it once
  // faced the parked magnet crane and had to back away first).
  const Transform& roller = Obj("Roller").transform();
  const Vec3 ahead = glm::normalize(Vec3(roller.forward().x, 0.0f, roller.forward().z));
  for (float dx : {-1.1f, 0.0f, 1.1f})
    for (float h : {0.4f, 1.5f}) {
      const Vec3 side(ahead.z, 0.0f, -ahead.x);
      const Vec3 from = roller.position() + ahead * 2.5f + side * dx + Vec3(0.0f, h, 0.0f);
      EXPECT_EQ(obstacle(world.Raycast(from, ahead, 12.0f)), "") << "ahead of the roller, " << dx << " m aside";
    }
  // The turn off road C (its south kerb at z 132) onto the strip's west half,
  // and the verge between the strip and road D: nothing stands up from the ground.
  for (float x = 164.0f; x <= 190.0f; x += 0.5f)
    for (float z = 120.0f; z <= 132.0f; z += 0.5f) {
      const auto hit = world.Raycast(Vec3(x, g + 8.0f, z), Vec3(0.0f, -1.0f, 0.0f), 7.95f);
      EXPECT_EQ(obstacle(hit), "") << "at " << x << " " << z;
    }
}

// The heaps' painted line runs along their centres past both ends of the row;
// a roller driven straight along it rolls every heap, and the objective line
// counts them down from the roller's touch, each heap's disc going with it.
TEST_F(Mission10SceneTest, DrivenAlongThePaintedLineTheRollerRollsEveryHeapCountedDownOnTheLine) {
  PourAll();
  ASSERT_TRUE(Drive("Roller").driverControl()) << "the roller's turn";
  const std::vector<float>& zs = kMap.mission10.gravelZ;
  const size_t n = zs.size();
  float north = -1e9f, south = 1e9f;
  float lineX = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    const Transform& guide = *Obj(HeapName(i)).transform().Find("Guide");
    const Vec3 at = guide.position();
    const Vec3 size = guide.lossyScale();
    lineX = at.x;
    EXPECT_NEAR(at.x, Obj(HeapName(i)).transform().position().x, 1e-3f) << "on the heap's centre";
    north = std::max(north, at.z + 0.5f * size.z);
    south = std::min(south, at.z - 0.5f * size.z);
  }
  EXPECT_GE(north, zs.front() + 5.0f) << "the line leads in to the first heap";
  EXPECT_LE(south, zs.back() - 5.0f) << "and on past the last";
  EXPECT_EQ(Line(), "Step 7/7: Drive the road roller over every gravel heap (7 left)");

  Place("Roller", scene::Pose{{lineX, -2.1f, north + 2.0f}, 180.0f});
  std::vector<int> counts;
  bool discsGoWithTheirHeaps = true;
  bool marksMatchTheCount = true;  // beacons and mini-map rings on the heaps left only
  ASSERT_TRUE(DriveToward(
      Obj("Roller"), Vec2(lineX, south - 30.0f), 1.0f,
      [&] {
        const std::string line = Line();
        const size_t open = line.rfind(" (");
        if (open != std::string::npos && line.ends_with(" left)")) {
          const int left = std::stoi(line.substr(open + 2));
          if (counts.empty() || counts.back() != left) counts.push_back(left);
          if (Objective().CurrentTargets().size() != static_cast<size_t>(left)) marksMatchTheCount = false;
        }
        for (size_t i = 0; i < n; ++i)
          if (Transform* heap = Obj("GravelGroup").transform().Find(HeapName(i)))
            if (heap->gameObject().GetComponent<GravelToRoller>()->rolled() &&
                heap->Find("LineUpDisc")->gameObject().activeSelf())
              discsGoWithTheirHeaps = false;
        return Active("RoadCam");
      },
      40.0))
      << HeapsLeft() << " heaps left";
  EXPECT_EQ(HeapsLeft(), 0);
  ASSERT_GE(counts.size(), n);
  for (size_t i = 0; i < n; ++i) EXPECT_EQ(counts[i], static_cast<int>(n - i)) << "one heap at a time";
  EXPECT_TRUE(discsGoWithTheirHeaps) << "a rolled heap's disc goes at the touch";
  EXPECT_TRUE(marksMatchTheCount) << "a rolled heap loses its beacon at the touch, not when it goes";
}

// Each heap's disc turns green while the roller, driven straight on either
// way, takes the heap under its drum, and stays amber beside its line.
TEST_F(Mission10SceneTest, AHeapsDiscTurnsGreenWhileTheRollerIsLinedUpWithIt) {
  PourAll();
  const MapLayout::Mission10& m = kMap.mission10;
  const size_t n = m.gravelZ.size();
  const float north = m.gravelZ.front() + 8.0f;
  struct Case {
    const char* what;
    Vec3 at;
    float heading;
    std::vector<size_t> linedUp;
  };
  const std::vector<size_t> all{0, 1, 2, 3, 4, 5, 6};
  const Case cases[] = {
      {"on the line heading down the row", {m.gravelX, -2.1f, north}, 180.0f, all},
      {"on the line facing away, to back over them", {m.gravelX, -2.1f, north}, 0.0f, all},
      {"a metre off the line", {m.gravelX + 1.0f, -2.1f, north}, 180.0f, all},
      {"two metres west of the line", {m.gravelX - 2.0f, -2.1f, north}, 180.0f, {}},
      {"across the row at the third heap", {m.gravelX - 9.0f, -2.1f, m.gravelZ[2]}, 90.0f, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Place("Roller", scene::Pose{c.at, c.heading});
    for (size_t i = 0; i < n; ++i) {
      const GameObject& heap = Obj(HeapName(i));
      const HeapLineUp& lineUp = *heap.GetComponent<HeapLineUp>();
      const bool expected = std::ranges::find(c.linedUp, i) != c.linedUp.end();
      EXPECT_EQ(lineUp.linedUp(), expected) << HeapName(i);
      const MeshRenderer& disc = *heap.transform().Find("LineUpDisc")->gameObject().GetComponent<MeshRenderer>();
      EXPECT_EQ(disc.material.color, expected ? lineUp.onColor : lineUp.offColor) << HeapName(i);
    }
  }
  EXPECT_EQ(HeapsLeft(), static_cast<int>(n)) << "no pose touched a heap";
}

// Green means rolled: driven straight on at the edge of what the disc calls
// lined up, either side, the roller still takes every heap.
class Mission10LineUpEdgeTest : public Mission10SceneTest, public ::testing::WithParamInterface<float> {};

TEST_P(Mission10LineUpEdgeTest, ARollerAsFarOffTheLineAsTheDiscAllowsRollsEveryHeap) {
  PourAll();
  const MapLayout::Mission10& m = kMap.mission10;
  const float x = m.gravelX + GetParam() * Obj("Gravel1").GetComponent<HeapLineUp>()->drumReach;
  Place("Roller", scene::Pose{{x, -2.1f, m.gravelZ.front() + 8.0f}, 180.0f});
  ASSERT_TRUE(Obj("Gravel1").GetComponent<HeapLineUp>()->linedUp());
  EXPECT_TRUE(DriveToward(
      Obj("Roller"), Vec2(x, m.gravelZ.back() - 30.0f), 1.0f, [&] { return Active("RoadCam"); }, 40.0))
      << HeapsLeft() << " heaps left";
}

INSTANTIATE_TEST_SUITE_P(BothSides, Mission10LineUpEdgeTest, ::testing::Values(-1.0f, 1.0f));

}  // namespace
}  // namespace ws
