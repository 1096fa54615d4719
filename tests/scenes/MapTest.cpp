/*
 * Builds the construction map in an engine, then checks it with ray casts from above and by
 * letting rigs settle on it. The fixture's helpers share one engine and one map, so a test calls
 * BuildMap first; Down and the rig builders then work against the colliders the map has put into
 * the physics world. Five of the fixed poses are tested twice, once for open ground around them
 * and once for the height a rig comes to rest at. The last test needs no engine and checks only
 * the geometry that CutRectangles returns.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WalkingCharacter.h"
#include "platform/render/Light.h"
#include "scenes/gameplay/BulldozerRig.h"
#include "scenes/gameplay/ConstructionMap.h"
#include "scenes/gameplay/MapLayout.h"
#include "scenes/gameplay/VehicleRigs.h"
#include "scenes/gameplay/WorkerRig.h"

namespace ws {
namespace {

class MapTest : public test::EngineTest {
 protected:
  void BuildMap() {
    map = BuildConstructionMap(engine);
    // One frame runs before a test casts a ray or adds a rig, so the new map has been through an
    // update.
    Steps(1);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(0.02);
  }
  // The first solid thing straight down from high above a point.
  std::optional<RaycastHit> Down(Vec2 at) {
    // The Vec2 is a plan position, so its y becomes world z. The ray starts at height 60 and
    // reaches down to -40; meeting nothing gives an empty optional.
    return PhysicsWorld::Of(engine).Raycast(Vec3(at.x, 60.0f, at.y), Vec3(0.0f, -1.0f, 0.0f), 100.0f);
  }
  ConstructionMap map;
};

TEST_F(MapTest, BuildsGroundSunAndSolidScenery) {
  BuildMap();
  ASSERT_TRUE(map.root && map.ground && map.sun);
  EXPECT_EQ(Light::Main(engine), map.sun.get());
  // Buildings, fences, trees and barriers stop what drives or walks into them.
  int solids = 0;
  // Triggers are left out of the count because they let things pass through.
  for (BoxCollider* box : map.root->GetComponentsInChildren<BoxCollider>())
    if (!box->isTrigger) ++solids;
  EXPECT_GT(solids, 80);
  const auto house = Down(kMap.buildings[0].center);
  ASSERT_TRUE(house);
  // Bare ground would be hit at groundTop, so a hit more than 5 above it shows that something tall
  // stands at this centre.
  EXPECT_GT(house->point.y, kMap.groundTop + 5.0f) << "the colonial house stands there";
}

// Every pose the game puts a vehicle or the worker at is open ground: straight
// down from above the first thing met is the ground, at its height.
TEST_F(MapTest, EveryFixedPoseLandsOnOpenGround) {
  BuildMap();
  const MapLayout& m = kMap;
  struct Spot {
    const char* what;
    Vec3 at;
    float radius;  // clear of solids around it
  };
  // The radius goes with what stands there: 2 or 2.5 for the vehicles and the pipe, 0.5 for the
  // worker.
  const std::vector<Spot> spots{
      {"bulldozer, mission 1", m.fixed.buldozerMission1.position, 2.0f},
      {"bulldozer, mission 2", m.fixed.buldozerMission2.position, 2.0f},
      {"worker, mission 2", m.fixed.workerMission2.position, 0.5f},
      {"worker, mission 3", m.fixed.workerMission3.position, 0.5f},
      {"magnet picker, mission 4", m.fixed.magnetPickerMission4.position, 2.0f},
      {"loader, mission 8", m.fixed.loaderMission8.position, 2.0f},
      {"excavator", m.vehicles.excavator.position, 2.5f},
      {"bulldozer", m.vehicles.buldozer.position, 2.0f},
      {"magnet crane", m.vehicles.magnetCrane.position, 2.0f},
      {"magnet picker", m.vehicles.magnetPicker.position, 2.0f},
      {"van", m.vehicles.van.position, 2.0f},
      {"loader", m.vehicles.loader.position, 2.0f},
      {"mixer", m.vehicles.mixture.position, 2.0f},
      {"roller", m.vehicles.roller.position, 2.0f},
      {"excavator, dig stand 1", m.mission1.digStand.position, 2.5f},
      {"excavator, parking 1", m.mission1.excavatorParking.position, 2.5f},
      {"bulldozer, parking 1", m.mission1.buldozerParking.position, 2.0f},
      {"worker, mission 1", m.mission1.workerStart.position, 0.5f},
      {"excavator, dig stand 6", m.mission6.digStand.position, 2.5f},
      {"mission 2's pipe where the start-up puts it", m.fixed.lev2PipeFrame + Vec3(-23.58f, 2.66f, 0.65f), 2.5f},
  };
  for (const Spot& s : spots) {
    SCOPED_TRACE(s.what);
    // Five rays test each spot: its centre and one point at the radius each way along x and z. A
    // spot at x = 10 with radius 2.5 is probed at x = 7.5, 10 and 12.5.
    for (Vec2 d :
         {Vec2(0.0f), Vec2(s.radius, 0.0f), Vec2(-s.radius, 0.0f), Vec2(0.0f, s.radius), Vec2(0.0f, -s.radius)}) {
      const auto hit = Down(Vec2(s.at.x, s.at.z) + d);
      ASSERT_TRUE(hit);
      // The name rules out a low object whose top happens to be level with the ground, which the
      // height check alone would accept.
      EXPECT_EQ(hit->collider->gameObject().name, "Ground");
      EXPECT_NEAR(hit->point.y, m.groundTop, 1e-3f);
    }
    EXPECT_GT(s.at.y, m.groundTop - 0.01f);
    EXPECT_LT(s.at.y, m.groundTop + 0.5f) << "resting on the ground, not above it";
  }
}

// Resting on the real ground, each rig's root comes to the height its pose gives.
TEST_F(MapTest, VehiclesAndWorkerSettleAtTheirPosesHeights) {
  BuildMap();
  const MapLayout& m = kMap;
  struct Case {
    const char* what;
    std::function<GameObject&()> build;
    float y;
    // A case that gives no tolerance of its own is held to 5 mm.
    float tolerance = 0.005f;
  };
  const float g = m.groundTop;
  // Each case holds a function, not a rig, so a rig is built only when its turn comes and stands
  // alone on the map.
  const std::vector<Case> cases{
      {"bulldozer at its mission 1 pose",
       [&]() -> GameObject& { return *BuildBulldozer(engine, m.fixed.buldozerMission1, g).shell.root; },
       m.fixed.buldozerMission1.position.y},
      {"bulldozer at its mission 2 pose",
       [&]() -> GameObject& { return *BuildBulldozer(engine, m.fixed.buldozerMission2, g).shell.root; },
       m.fixed.buldozerMission2.position.y},
      {"magnet picker at its mission 4 pose",
       [&]() -> GameObject& { return *BuildMagnetPicker(engine, m.fixed.magnetPickerMission4, g).shell.root; },
       m.fixed.magnetPickerMission4.position.y},
      {"loader at its mission 8 pose",
       [&]() -> GameObject& { return *BuildLoader(engine, m.fixed.loaderMission8, g).shell.root; },
       m.fixed.loaderMission8.position.y},
      {"worker at the mission 3 spot",
       [&]() -> GameObject& {
         WalkingWorker w = BuildWalkingWorker(engine, m.fixed.workerMission3, g);
         w.figure.root->transform().SetPosition(m.fixed.workerMission3.position);
         w.figure.root->SetActive(true);
         return *w.figure.root;
       },
       m.fixed.workerMission3.position.y, 0.03f},  // its feet find the ground 2 cm below the given height
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& root = c.build();
    // 150 frames of 0.02 s give the rig 3 s to settle.
    Steps(150);
    EXPECT_NEAR(root.transform().position().y, c.y, c.tolerance);
    const Vec3 e = root.transform().eulerAngles();
    // DeltaAngle measures the short way round, so an Euler angle of 359.8 counts as 0.2 off level,
    // not as 359.8.
    EXPECT_NEAR(DeltaAngle(0.0f, e.x), 0.0f, 0.5f) << "level";
    EXPECT_NEAR(DeltaAngle(0.0f, e.z), 0.0f, 0.5f) << "level";
    // The rig is removed and a frame is run before the next one is built, so that no two rigs
    // meet.
    engine.Destroy(root);
    Steps(1);
  }
}

TEST(CutRectangles, CoverTheAreaOnceAndLeaveTheHolesOpen) {
  const MapLayout::Area area{"A", {0.0f, 0.0f}, {20.0f, 10.0f}};
  struct Case {
    const char* what;
    std::vector<MapLayout::Area> holes;
    float open;
  };
  // The open figure is the area less whatever part of the holes lies inside it. The first hole
  // takes 2 x 2 from 200, leaving 196; the second takes 3 x 8 more, leaving 172. Of the hole over
  // the edge only x 18 to 20 and y 0 to 2 count, so 196 again.
  const std::vector<Case> cases{
      {"no hole", {}, 200.0f},
      {"one hole inside", {{"h", {4.0f, 3.0f}, {6.0f, 5.0f}}}, 196.0f},
      {"two holes", {{"h", {4.0f, 3.0f}, {6.0f, 5.0f}}, {"k", {10.0f, 1.0f}, {13.0f, 9.0f}}}, 172.0f},
      {"a hole over the edge", {{"h", {18.0f, -2.0f}, {25.0f, 2.0f}}}, 196.0f},
      {"a hole outside", {{"h", {30.0f, 3.0f}, {32.0f, 5.0f}}}, 200.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    float sum = 0.0f;
    const auto rects = CutRectangles(area, c.holes);
    for (const Vec4& r : rects) {
      sum += (r.z - r.x) * (r.w - r.y);
      for (const MapLayout::Area& h : c.holes) {
        // Sharing an edge counts as apart: a rectangle that ends at x = 4 may lie beside a hole
        // that begins there.
        const bool apart = r.z <= h.min.x || r.x >= h.max.x || r.w <= h.min.y || r.y >= h.max.y;
        EXPECT_TRUE(apart) << "a rectangle covers a hole";
      }
    }
    EXPECT_FLOAT_EQ(sum, c.open);
  }
}

}  // namespace
}  // namespace ws
