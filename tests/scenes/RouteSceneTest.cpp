#include <gtest/gtest.h>

#include <cmath>

#include "MissionSceneFixture.h"
#include "game/common/RouteGuide.h"
#include "game/flow/MissionObjective.h"

namespace ws::test {
namespace {

class RouteSceneTest : public MissionSceneTest {
 protected:
  RouteGuide& Guide() {
    auto* guide = engine.FindObjectOfType<RouteGuide>();
    EXPECT_TRUE(guide);
    return *guide;
  }
};

// Every mission's first machine (or walker) has a clear way out towards its
// first target: the route's first 10 m lie within 60 degrees either side of
// where it faces, with room for its body all the way (no backing out of a
// tight spot first).
TEST_F(RouteSceneTest, EveryMissionStartsWithAClearWayForwardToItsFirstTarget) {
  constexpr float kFirst = 10.0f, kCone = 60.0f;
  for (int mission = 1; mission <= 10; ++mission) {
    SCOPED_TRACE(testing::Message() << "mission " << mission);
    StartMission(mission);
    Steps(3);
    RouteGuide& guide = Guide();
    guide.PlanNow();
    ASSERT_TRUE(guide.player());
    ASSERT_TRUE(guide.target());
    ASSERT_TRUE(guide.hasRoute()) << guide.player()->name << " to " << guide.target()->name;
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
        EXPECT_GE(guide.grid().ClearanceAt(p), room)
            << guide.player()->name << " boxed in at (" << p.x << ", " << p.y << "), " << along + s << " m along";
        const Vec2 d = p - start;
        if (glm::length(d) < 1.0f) continue;
        const float angle = glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(d), heading), -1.0f, 1.0f)));
        EXPECT_LE(angle, kCone) << guide.player()->name << " must turn back: (" << p.x << ", " << p.y << ") lies "
                                << angle << " degrees off its heading, " << along + s << " m along";
        if (angle > kCone) break;
      }
      along += len;
    }
  }
}

}  // namespace
}  // namespace ws::test
