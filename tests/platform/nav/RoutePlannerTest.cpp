#include <gtest/gtest.h>

#include <cmath>

#include "platform/nav/NavGrid.h"
#include "platform/nav/RoutePlanner.h"

namespace ws {
namespace {

// A 40 x 40 m yard of half-metre cells (clearances good to about a quarter
// metre); walls are 0.2 m thick.
NavGrid Yard() { return NavGrid({0.0f, 0.0f}, {40.0f, 40.0f}, 0.5f); }

// The least clearance along the route, sampled every 10 cm.
float LeastClearance(const NavGrid& grid, const std::vector<Vec2>& path) {
  float least = 1e9f;
  for (size_t i = 1; i < path.size(); ++i) {
    const float len = glm::length(path[i] - path[i - 1]);
    const int n = std::max(1, static_cast<int>(len / 0.1f));
    for (int k = 0; k <= n; ++k)
      least = std::min(least, grid.ClearanceAt(path[i - 1] + (path[i] - path[i - 1]) * (float(k) / float(n))));
  }
  return least;
}

TEST(NavGridTest, ClearanceIsTheDistanceToTheNearestFootprint) {
  NavGrid grid = Yard();
  grid.AddBox({20.0f, 20.0f}, {2.0f, 1.0f}, 0.0f);
  grid.Rebuild();
  EXPECT_EQ(grid.ClearanceAt({20.0f, 20.0f}), 0.0f);
  // 3 m east of the box's east face, 5 m north of its north face (within a cell).
  EXPECT_NEAR(grid.ClearanceAt({25.1f, 20.1f}), 3.0f, 0.5f);
  EXPECT_NEAR(grid.ClearanceAt({20.1f, 26.1f}), 5.0f, 0.5f);
  // The grid's edge counts as a wall.
  EXPECT_NEAR(grid.ClearanceAt({1.6f, 5.0f}), 1.5f, 0.5f);
  // A box turned 90 degrees is long along z.
  NavGrid turned = Yard();
  turned.AddBox({20.0f, 20.0f}, {2.0f, 1.0f}, 90.0f);
  turned.Rebuild();
  EXPECT_LT(turned.ClearanceAt({20.1f, 21.6f}), 0.5f);
  EXPECT_NEAR(turned.ClearanceAt({21.6f, 20.1f}), 0.6f, 0.5f);
}

TEST(NavGridTest, AThinDiagonalFenceLeavesNoGapAndTheMovingLayerClearsAlone) {
  NavGrid grid = Yard();
  grid.AddSegment({5.0f, 5.0f}, {35.0f, 35.0f}, 0.05f);
  grid.AddBox({10.0f, 30.0f}, {1.0f, 1.0f}, 0.0f, NavLayer::Moving);
  grid.Rebuild();
  RoutePlanner planner;
  // Across the fence only round its ends.
  ASSERT_EQ(planner.Plan(grid, {{10.0f, 20.0f}, {{20.0f, 10.0f}}, 0.1f}), RoutePlanner::Status::Found);
  EXPECT_GT(planner.length(), 20.0f);
  EXPECT_GE(LeastClearance(grid, planner.path()), 0.1f - 1e-3f);
  EXPECT_TRUE(grid.Solid(20, 60));
  grid.ClearLayer(NavLayer::Moving);
  grid.Rebuild();
  EXPECT_FALSE(grid.Solid(20, 60));
  EXPECT_GT(grid.ClearanceAt({10.0f, 30.0f}), 5.0f);
  EXPECT_EQ(grid.ClearanceAt({20.0f, 20.0f}), 0.0f);
}

// Laying a machine again mends only the clearances round it, and they come
// out as a whole rebuild gives them.
TEST(NavGridTest, ALocalRebuildMatchesAWholeOne) {
  const auto fixed = [](NavGrid& g) {
    g.AddSegment({2.0f, 20.0f}, {30.0f, 20.0f}, 0.1f);
    g.AddBox({30.0f, 32.0f}, {3.0f, 2.0f}, 25.0f);
  };
  NavGrid grid = Yard();
  fixed(grid);
  grid.AddBox({10.0f, 10.0f}, {1.2f, 3.0f}, 0.0f, NavLayer::Moving);
  grid.Rebuild();
  // The machine drives off and parks by the wall.
  grid.ClearLayer(NavLayer::Moving);
  grid.AddBox({18.0f, 23.0f}, {1.2f, 3.0f}, 90.0f, NavLayer::Moving);
  grid.Rebuild();
  NavGrid whole = Yard();
  fixed(whole);
  whole.AddBox({18.0f, 23.0f}, {1.2f, 3.0f}, 90.0f, NavLayer::Moving);
  whole.Rebuild();
  int differ = 0;
  for (int z = 0; z < grid.height(); ++z)
    for (int x = 0; x < grid.width(); ++x) differ += std::abs(grid.Clearance(x, z) - whole.Clearance(x, z)) > 1e-4f;
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(grid.ClearanceAt({10.0f, 10.0f}), whole.ClearanceAt({10.0f, 10.0f}));
  EXPECT_GT(grid.ClearanceAt({10.0f, 10.0f}), 3.0f);
  EXPECT_LE(grid.ClearanceAt({10.0f, 8.0f}), grid.maxClearance());
}

// A wall across the yard at z 20 with a gap of `gap` metres centred on x 20.
NavGrid WallWithGap(float gap) {
  NavGrid grid = Yard();
  grid.AddSegment({0.0f, 20.0f}, {20.0f - gap * 0.5f, 20.0f}, 0.1f);
  grid.AddSegment({20.0f + gap * 0.5f, 20.0f}, {40.0f, 20.0f}, 0.1f);
  grid.Rebuild();
  return grid;
}

TEST(RoutePlannerTest, OpenGroundIsOneStraightLine) {
  NavGrid grid = Yard();
  grid.Rebuild();
  RoutePlanner planner;
  ASSERT_EQ(planner.Plan(grid, {{5.2f, 5.2f}, {{33.0f, 29.0f}}, 1.0f}), RoutePlanner::Status::Found);
  ASSERT_EQ(planner.path().size(), 2u);
  EXPECT_EQ(planner.path().front(), Vec2(5.2f, 5.2f));
  EXPECT_NEAR(glm::length(planner.path().back() - Vec2(33.0f, 29.0f)), 0.0f, 1e-4f);
  EXPECT_NEAR(planner.length(), glm::length(Vec2(33.0f, 29.0f) - Vec2(5.2f, 5.2f)), 1e-3f);
}

TEST(RoutePlannerTest, AGapPassesOnlyWhatFitsAndTheRouteKeepsToItsMiddle) {
  struct Case {
    float gap;
    float clearance;
    bool found;
  };
  const Case cases[] = {
      {8.0f, 1.5f, true},   // wide
      {5.0f, 1.5f, true},   // 5 m gap, 3 m body
      {2.6f, 1.5f, false},  // narrower than the body
      {2.6f, 0.4f, true},   // a person fits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "gap " << c.gap << " clearance " << c.clearance);
    const NavGrid grid = WallWithGap(c.gap);
    RoutePlanner planner;
    const auto status = planner.Plan(grid, {{8.0f, 8.0f}, {{32.0f, 32.0f}}, c.clearance});
    ASSERT_EQ(status, c.found ? RoutePlanner::Status::Found : RoutePlanner::Status::None);
    if (!c.found) {
      EXPECT_TRUE(planner.path().empty());
      continue;
    }
    EXPECT_GE(LeastClearance(grid, planner.path()), c.clearance - 1e-3f);
    // Where it crosses the wall: within a cell of the gap's middle.
    for (size_t i = 1; i < planner.path().size(); ++i) {
      const Vec2 a = planner.path()[i - 1], b = planner.path()[i];
      if ((a.y - 20.0f) * (b.y - 20.0f) > 0.0f) continue;
      const float x = a.x + (b.x - a.x) * (20.0f - a.y) / (b.y - a.y);
      EXPECT_NEAR(x, 20.0f, 0.5f);
    }
  }
}

TEST(RoutePlannerTest, AUTrapIsLeftByItsMouth) {
  // A U open to the south round the start; the goal lies north, beyond its bottom.
  NavGrid grid = Yard();
  grid.AddSegment({12.0f, 26.0f}, {28.0f, 26.0f}, 0.1f);
  grid.AddSegment({12.0f, 12.0f}, {12.0f, 26.0f}, 0.1f);
  grid.AddSegment({28.0f, 12.0f}, {28.0f, 26.0f}, 0.1f);
  grid.Rebuild();
  RoutePlanner planner;
  ASSERT_EQ(planner.Plan(grid, {{20.0f, 20.0f}, {{20.0f, 34.0f}}, 1.2f}), RoutePlanner::Status::Found);
  EXPECT_GE(LeastClearance(grid, planner.path()), 1.2f - 1e-3f);
  // Out south of the U's arms first, round one arm, and up to the goal.
  float southmost = 1e9f;
  for (const Vec2& p : planner.path()) southmost = std::min(southmost, p.y);
  EXPECT_LT(southmost, 12.0f);
  EXPECT_GT(planner.length(), 2.0f * 8.0f + 14.0f);
}

TEST(RoutePlannerTest, AReachGoalEndsOnTheRingAroundAnOccupiedTarget) {
  NavGrid grid = Yard();
  grid.AddBox({30.0f, 30.0f}, {1.5f, 1.5f}, 0.0f);  // the target stands on its own footprint
  grid.Rebuild();
  struct Case {
    float minReach, maxReach;
  };
  for (const Case c : {Case{4.0f, 7.0f}, Case{0.0f, 5.0f}, Case{8.0f, 9.0f}}) {
    SCOPED_TRACE(testing::Message() << c.minReach << ".." << c.maxReach);
    RoutePlanner planner;
    ASSERT_EQ(planner.Plan(grid, {{5.0f, 5.0f}, {{30.0f, 30.0f}, c.minReach, c.maxReach}, 1.5f}),
              RoutePlanner::Status::Found);
    const float d = glm::length(planner.path().back() - Vec2(30.0f, 30.0f));
    EXPECT_GE(d, c.minReach - 1e-3f);
    EXPECT_LE(d, c.maxReach + 1e-3f);
    // The nearest edge of the ring, not round it: about as long as straight to the ring.
    EXPECT_LT(planner.length(), glm::length(Vec2(25.0f)) - c.minReach + 1.5f);
  }
  // Starting inside the ring's hole: the route backs out to it.
  RoutePlanner planner;
  ASSERT_EQ(planner.Plan(grid, {{30.0f, 25.0f}, {{30.0f, 30.0f}, 7.0f, 8.0f}, 1.0f}), RoutePlanner::Status::Found);
  EXPECT_GE(glm::length(planner.path().back() - Vec2(30.0f, 30.0f)), 7.0f - 1e-3f);
}

TEST(RoutePlannerTest, SlicesGiveTheSameRouteAsOneCall) {
  NavGrid grid = WallWithGap(5.0f);
  grid.AddBox({10.0f, 30.0f}, {3.0f, 2.0f}, 30.0f);
  grid.AddDisc({28.0f, 10.0f}, 2.0f);
  grid.Rebuild();
  const RouteRequest request{{4.0f, 4.0f}, {{14.0f, 36.0f}, 0.0f, 0.0f}, 1.2f};
  RoutePlanner whole;
  ASSERT_EQ(whole.Plan(grid, request), RoutePlanner::Status::Found);
  for (const int budget : {1, 7, 64}) {
    SCOPED_TRACE(budget);
    RoutePlanner sliced;
    sliced.Begin(grid, request);
    int calls = 0;
    while (sliced.Step(budget) == RoutePlanner::Status::Running) ++calls;
    ASSERT_EQ(sliced.status(), RoutePlanner::Status::Found);
    EXPECT_GE(calls, whole.expansions() / budget - 1);
    EXPECT_EQ(sliced.path(), whole.path());
    EXPECT_EQ(sliced.expansions(), whole.expansions());
  }
}

TEST(RoutePlannerTest, NoWayIsReportedAsNone) {
  // The goal walled in on every side; the start outside the grid; a tight
  // start with no open cell within reach.
  NavGrid grid = Yard();
  grid.AddBox({30.0f, 30.0f}, {4.0f, 4.0f}, 0.0f);
  grid.AddDisc({8.0f, 8.0f}, 3.0f);
  grid.Rebuild();
  NavGrid boxed = Yard();
  boxed.AddSegment({25.0f, 25.0f}, {35.0f, 25.0f}, 0.1f);
  boxed.AddSegment({35.0f, 25.0f}, {35.0f, 35.0f}, 0.1f);
  boxed.AddSegment({35.0f, 35.0f}, {25.0f, 35.0f}, 0.1f);
  boxed.AddSegment({25.0f, 35.0f}, {25.0f, 25.0f}, 0.1f);
  boxed.Rebuild();
  struct Case {
    const char* what;
    const NavGrid* grid;
    RouteRequest request;
  };
  const Case cases[] = {
      {"walled in", &boxed, {{5.0f, 5.0f}, {{30.0f, 30.0f}}, 1.0f}},
      {"off the grid", &grid, {{-5.0f, 5.0f}, {{20.0f, 20.0f}}, 1.0f}},
      {"goal in a solid", &grid, {{20.0f, 5.0f}, {{30.0f, 30.0f}}, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RoutePlanner planner;
    EXPECT_EQ(planner.Plan(*c.grid, c.request), RoutePlanner::Status::None);
    EXPECT_TRUE(planner.path().empty());
    EXPECT_EQ(planner.length(), 0.0f);
  }
}

TEST(RoutePlannerTest, AStartAgainstAWallBacksOutToOpenGround) {
  NavGrid grid = Yard();
  grid.AddSegment({0.0f, 20.0f}, {40.0f, 20.0f}, 0.1f);
  grid.Rebuild();
  RoutePlanner planner;
  // 0.6 m from the wall with a 1.5 m half-width.
  ASSERT_EQ(planner.Plan(grid, {{20.0f, 19.3f}, {{10.0f, 5.0f}}, 1.5f}), RoutePlanner::Status::Found);
  EXPECT_EQ(planner.path().front(), Vec2(20.0f, 19.3f));
  EXPECT_LT(planner.length(), glm::length(Vec2(10.0f, 14.3f)) + 1.5f);
}

TEST(RoutePlannerTest, AHeadingKeepsTheFirstMetresAheadOrFindsNone) {
  // Facing north, the goal 15 m south: the route drives off north and turns.
  NavGrid open = Yard();
  open.Rebuild();
  RouteRequest request{{20.0f, 20.0f}, {{20.0f, 5.0f}}, 1.0f};
  request.heading = Vec2(0.0f, 1.0f);
  request.forwardMetres = 8.0f;
  RoutePlanner planner;
  ASSERT_EQ(planner.Plan(open, request), RoutePlanner::Status::Found);
  for (const Vec2& p : planner.path()) {
    const Vec2 d = p - request.from;
    if (glm::length(d) > 1.0f && glm::length(d) < 8.0f) {
      EXPECT_GE(d.y, 0.5f * glm::length(d) - 0.3f);
    }
  }
  EXPECT_GT(planner.length(), 15.0f + 4.0f);
  // A wall 3 m ahead, wider than the cone: nothing ahead, but a way round behind.
  NavGrid walled = Yard();
  walled.AddSegment({5.0f, 23.0f}, {35.0f, 23.0f}, 0.1f);
  walled.Rebuild();
  request.goal = {{20.0f, 35.0f}};
  EXPECT_EQ(planner.Plan(walled, request), RoutePlanner::Status::None);
  request.forwardMetres = 0.0f;
  EXPECT_EQ(planner.Plan(walled, request), RoutePlanner::Status::Found);
}

}  // namespace
}  // namespace ws
