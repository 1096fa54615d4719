#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "MissionSceneFixture.h"
#include "game/common/RouteGuide.h"
#include "game/flow/MissionObjective.h"
#include "platform/render/MiniMap.h"
#include "platform/render/RenderSettings.h"

namespace ws::test {
namespace {

class RouteSceneTest : public MissionSceneTest {
 protected:
  RouteGuide& Guide() {
    auto* guide = engine.FindObjectOfType<RouteGuide>();
    EXPECT_TRUE(guide);
    return *guide;
  }
  static Vec2 Ground(const GameObject& o) { return {o.transform().position().x, o.transform().position().z}; }
  // The least clearance along the route past its first metre (the body's own start may be tight).
  float LeastClearance(const RouteGuide& guide) {
    float least = 1e9f, along = 0.0f;
    const std::vector<Vec2>& r = guide.route();
    for (size_t i = 1; i < r.size(); ++i) {
      const float len = glm::length(r[i] - r[i - 1]);
      for (float s = 0.0f; s < len; s += 0.2f, along += 0.2f)
        if (along > 1.0f) least = std::min(least, guide.grid().ClearanceAt(r[i - 1] + (r[i] - r[i - 1]) * (s / len)));
    }
    return least;
  }
  // Steps until the guide has a route to `target` planned in play.
  bool RouteTo(const std::string& target, double seconds = 2.0) {
    return StepUntil([&] { return Guide().hasRoute() && Guide().target() && Guide().target()->name == target; },
                     seconds);
  }
};

// What keeps the route from being a clear way forward out of where the player
// stands: "" when its first 10 m lie within 60 degrees either side of where it
// faces, with room for its body all the way (no backing out of a tight spot).
std::string WayOutProblem(const RouteGuide& guide) {
  constexpr float kFirst = 10.0f, kCone = 60.0f;
  if (!guide.player() || !guide.target()) return "nobody or nothing to reach";
  const std::string who = guide.player()->name + " to " + guide.target()->name;
  if (!guide.hasRoute()) return who + ": no route";
  const Transform& t = guide.player()->transform();
  const Vec2 start(t.position().x, t.position().z);
  const Vec2 heading = glm::normalize(Vec2(t.forward().x, t.forward().z));
  // The body's half-width without the margin the planner keeps, less the grid's half cell.
  const float room = guide.clearance() - guide.bodyMargin - 0.5f * guide.cellSize;
  const std::vector<Vec2>& route = guide.route();
  float along = 0.0f;
  for (size_t i = 1; i < route.size() && along < kFirst; ++i) {
    const float len = glm::length(route[i] - route[i - 1]);
    for (float s = 0.0f; s < len && along + s < kFirst; s += 0.25f) {
      const Vec2 p = route[i - 1] + (route[i] - route[i - 1]) * (s / len);
      const std::string where =
          " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + "), " + std::to_string(along + s) + " m along";
      if (guide.grid().ClearanceAt(p) < room) return who + ": boxed in" + where;
      const Vec2 d = p - start;
      if (glm::length(d) < 1.0f) continue;
      const float angle = glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(d), heading), -1.0f, 1.0f)));
      if (angle > kCone) return who + ": turns back, " + std::to_string(angle) + " degrees off its heading" + where;
    }
    along += len;
  }
  return "";
}

// Every mission's first machine (or walker) has a clear way out forward
// towards its first target.
TEST_F(RouteSceneTest, EveryMissionStartsWithAClearWayForwardToItsFirstTarget) {
  for (int mission = 1; mission <= 10; ++mission) {
    SCOPED_TRACE(testing::Message() << "mission " << mission);
    StartMission(mission);
    Steps(3);
    RouteGuide& guide = Guide();
    guide.PlanNow();
    EXPECT_EQ(WayOutProblem(guide), "");
  }
}

// The check sees a start that is boxed in: a machine parked across the way
// ahead of the crane, and a wall of them on every side but behind.
TEST_F(RouteSceneTest, AStartBoxedInByParkedMachinesFailsTheWayOut) {
  StartMission(2);
  Steps(3);
  RouteGuide& guide = Guide();
  guide.PlanNow();
  ASSERT_EQ(WayOutProblem(guide), "");
  const GameObject& crane = *guide.player();
  const Vec3 at = crane.transform().position(), f = crane.transform().forward(), r = crane.transform().right();
  struct Put {
    const char* machine;
    Vec3 offset;  // in the crane's frame: right, 0, ahead
    float yaw;    // relative to the crane's
  };
  const Put puts[] = {{"Loader", {0.0f, 0.0f, 7.5f}, 90.0f},
                      {"MagnetPicker", {-3.4f, 0.0f, 2.0f}, 0.0f},
                      {"Van", {3.4f, 0.0f, 2.0f}, 0.0f}};
  const float yaw = glm::degrees(std::atan2(f.x, f.z));
  for (const Put& p : puts) {
    GameObject& m = Obj(p.machine);
    const Vec3 to = at + r * p.offset.x + f * p.offset.z;
    m.transform().SetPositionAndRotation(Vec3(to.x, m.transform().position().y, to.z),
                                         QuatFromEuler(Vec3(0.0f, yaw + p.yaw, 0.0f)));
  }
  StepSeconds(1.0);
  guide.PlanNow();
  EXPECT_NE(WayOutProblem(guide).find("turns back"), std::string::npos) << WayOutProblem(guide);
  EXPECT_FALSE(guide.forwardStart());
}

// A target a tool takes is reached where the machine stands to reach it: the
// route ends on its ring, clear of everything all the way; the marks lie
// ahead on the route and the mini-map draws it from the machine.
TEST_F(RouteSceneTest, AToolsTargetIsReachedWhereTheMachineStandsToReachIt) {
  struct Case {
    int mission;
    const char* target;
    float minReach, maxReach;
  };
  for (const Case& c : {Case{1, "DefectedPlace", 4.0f, 7.0f}, Case{2, "Lev2Pipe", 5.0f, 9.5f}}) {
    SCOPED_TRACE(c.target);
    StartMission(c.mission);
    ASSERT_TRUE(RouteTo(c.target));
    RouteGuide& guide = Guide();
    const float end = glm::length(guide.route().back() - Ground(Obj(c.target)));
    EXPECT_GE(end, c.minReach - 0.01f);
    EXPECT_LE(end, c.maxReach + 0.01f);
    EXPECT_GE(LeastClearance(guide), guide.clearance() - 0.01f);
    Steps(1);
    const GameObject& mark = Obj("RouteMark1");
    ASSERT_TRUE(mark.activeSelf());
    const Vec2 at = Ground(*guide.player());
    EXPECT_NEAR(glm::length(Ground(mark) - at), guide.firstMarkAhead, 1.0f);
    const MiniMap& map = *engine.FindObjectOfType<MiniMap>();
    ASSERT_GE(map.route().size(), 2u);
    EXPECT_LT(glm::length(Vec2(map.route().front().x, map.route().front().z) - at), 0.01f);
    EXPECT_LT(glm::length(Vec2(map.route().back().x, map.route().back().z) - guide.route().back()), 0.01f);
  }
}

// A run that draws nothing leaves the marks and the map's line alone.
TEST_F(RouteSceneTest, NothingIsLaidOutWhenNoPictureIsDrawn) {
  RenderSettings::Of(engine).drawing = false;
  StartMission(2);
  ASSERT_TRUE(RouteTo("Lev2Pipe"));
  Steps(2);
  EXPECT_FALSE(Obj("RouteMark1").activeSelf());
  EXPECT_TRUE(engine.FindObjectOfType<MiniMap>()->route().empty());
  RenderSettings::Of(engine).drawing = true;
  Steps(1);
  EXPECT_TRUE(Obj("RouteMark1").activeSelf());
}

// Straying from the route plans it again from where the machine is; a parked
// machine that moves is laid where it stands now, and the route goes round it.
TEST_F(RouteSceneTest, StrayingOrAParkedMachineMovingPlansTheRouteAgain) {
  StartMission(2);
  ASSERT_TRUE(RouteTo("Lev2Pipe"));
  RouteGuide& guide = Guide();
  const int plans = guide.plans();
  GameObject& crane = *const_cast<GameObject*>(guide.player());
  const Vec3 at = crane.transform().position();
  Place(crane.name, {at + Vec3(-6.0f, 0.0f, 4.0f), 0.0f});
  ASSERT_TRUE(StepUntil([&] { return guide.plans() > plans && guide.hasRoute(); }, 1.0));
  EXPECT_LT(glm::length(guide.route().front() - Ground(crane)), 1.0f);

  // The picker parked beside the crane goes onto the route 10 m ahead of it.
  const Vec2 ahead = guide.route().size() > 1 ? guide.route()[1] : guide.route().back();
  const Vec2 onRoute = Ground(crane) + 10.0f * glm::normalize(ahead - Ground(crane));
  GameObject& picker = Obj("MagnetPicker");
  const Vec2 parked = Ground(picker);
  EXPECT_EQ(guide.grid().ClearanceAt(parked), 0.0f);
  const int before = guide.plans();
  Place("MagnetPicker", {Vec3(onRoute.x, picker.transform().position().y, onRoute.y), 90.0f});
  ASSERT_TRUE(StepUntil([&] { return guide.plans() > before && guide.hasRoute(); }, 1.5));
  EXPECT_GT(guide.grid().ClearanceAt(parked), 0.5f);
  EXPECT_EQ(guide.grid().ClearanceAt(onRoute), 0.0f);
  EXPECT_GE(LeastClearance(guide), guide.clearance() - 0.01f);
}

// The worker on foot is led through the garden gate to the work spot, and
// the way he is led is one he walks.
TEST_F(RouteSceneTest, TheWorkerOnFootIsLedThroughTheGardenGate) {
  StartMission(3);
  const scene::Pose& parked = kMap.mission3.vanParking;
  scene::Pose before = parked;
  before.position.x -= 8.0f;
  Place("Van", before);
  ASSERT_TRUE(DriveToward(
      Obj("Van"), Vec2(parked.position.x + 6.0f, parked.position.z), 1.0f,
      [&] { return !Drive("Van").driverControl(); }, 10.0));
  GameObject& worker = Obj("Worker");
  ASSERT_TRUE(StepUntil([&] { return worker.activeInHierarchy(); }, 3.0));
  ASSERT_TRUE(RouteTo("WorkSpot"));
  RouteGuide& guide = Guide();
  EXPECT_EQ(guide.player(), &worker);
  EXPECT_LT(guide.clearance(), 0.6f);
  const std::vector<Vec2> route = guide.route();
  bool throughGate = false;
  for (size_t i = 1; i < route.size(); ++i) {
    const Vec2 a = route[i - 1], b = route[i];
    const float z = kMap.mission3.gateZ;
    if ((a.y - z) * (b.y - z) > 0.0f) continue;
    const float x = a.x + (b.x - a.x) * (z - a.y) / (b.y - a.y);
    throughGate = x > 140.5f && x < 145.5f;
  }
  EXPECT_TRUE(throughGate);
  // His arrow points at the way's next few metres, not at a point round the
  // gate that may lie behind the camera.
  float along = 0.0f;
  for (size_t i = 1; i < route.size(); ++i) along += glm::length(route[i] - route[i - 1]);
  ASSERT_GT(along, guide.walkerArrowAhead + 1.0f);
  EXPECT_NEAR(glm::length(guide.arrowAim() - Ground(worker)), guide.walkerArrowAhead, 1.0f);
  // Walked point by point, it takes him to the spot.
  const auto there = [&] { return Active("HammerBtn"); };
  for (size_t i = 1; i < route.size() && !there(); ++i)
    WalkToward(
        worker, route[i], [&] { return there() || glm::length(Ground(worker) - route[i]) < 0.4f; }, 15.0);
  EXPECT_TRUE(there()) << "worker at " << Ground(worker).x << ", " << Ground(worker).y;
}

}  // namespace
}  // namespace ws::test
