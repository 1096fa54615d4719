/*
 * Checks the geometry of the work view with no vehicle involved. WorkViewOf turns the arm's foot,
 * tool, optional target and side into a camera position and look-at point; the fixture poses a
 * real camera there and projects points back onto a 1280 by 720 screen. The first test judges
 * framing and side, the second the distance kept.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "EngineFixture.h"
#include "game/common/CameraDirector.h"
#include "game/flow/ObjectiveBeacons.h"
#include "platform/render/Camera.h"

namespace ws::test {
namespace {

const Vec2 kScreen(1280.0f, 720.0f);

// The work view on its own: from where it looks, every point it frames is on
// screen, it stands beside the arm (not behind it) and on the side asked for.
class WorkViewTest : public EngineTest {
 protected:
  WorkViewTest() : camera_(engine.CreateObject("View").AddComponent<Camera>()) {
    // The probe has to share the field of view the work view was computed with, or the on-screen
    // checks would measure a different picture.
    camera_.fieldOfView = values.fieldOfView;
  }
  BeaconView Seen(const FollowCamera::View& view, Vec3 point) {
    camera_.transform().SetPositionAndRotation(view.position, FollowCamera::LookRotation(view.lookAt - view.position));
    return ViewOf(camera_, kScreen, point);
  }
  WorkViewValues values;

 private:
  Camera& camera_;
};

TEST_F(WorkViewTest, FramesTheArmsFootTheToolAndItsTargetFromTheSide) {
  struct Case {
    const char* name;
    Vec3 base, tool;
    std::optional<Vec3> target;
    float side;
  };
  const Case cases[] = {
      {"bucket ahead, no target", {0, 1, 0}, {0, 0, 7}, std::nullopt, 1.0f},
      {"bucket at the dig spot", {0, 1, 0}, {0, -1.5f, 6}, Vec3(0, -2, 6.5f), 1.0f},
      {"swung to a dump place off to the left", {0, 1, 0}, {-6, 1, 2}, Vec3(-8, -2, 4), 1.0f},
      {"long boom, target far out", {10, 2, 10}, {10, 4, 21}, Vec3(18, -2, 26), -1.0f},
      {"tool folded over the foot", {0, 1, 0}, {0.1f, 3, 0.1f}, std::nullopt, -1.0f},
  };
  const Vec3 forward(0, 0, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FollowCamera::View view = WorkViewOf(c.base, c.tool, c.target, forward, c.side, values);
    // Without a target the tool is simply checked twice. The margins below keep points within x 40
    // to 1240 and y 20 to 700.
    for (Vec3 p : {c.base, c.tool, c.target.value_or(c.tool)}) {
      const BeaconView seen = Seen(view, p);
      EXPECT_TRUE(seen.onScreen) << p.x << " " << p.y << " " << p.z;
      EXPECT_GT(seen.screen.x, 40.0f);
      EXPECT_LT(seen.screen.x, kScreen.x - 40.0f);
      EXPECT_GT(seen.screen.y, 20.0f);
      EXPECT_LT(seen.screen.y, kScreen.y - 20.0f);
    }
    // Beside the arm: the camera's line to the tool crosses the arm's reach.
    Vec3 reach = c.tool - c.base;
    reach.y = 0.0f;
    // A folded arm has no usable direction: a tool at (0.1, 3, 0.1) over the foot reaches about
    // 0.14 level, so the forward direction stands in.
    if (glm::length(reach) < 0.5f) reach = forward;
    reach = glm::normalize(reach);
    Vec3 across = view.position - c.base;
    across.y = 0.0f;
    // For a reach of (0, 0, 1) this gives (1, 0, 0).
    const Vec3 right = glm::cross(Vec3(0, 1, 0), reach);
    // Multiplying by side lets one test serve both signs; above 0.5 means within 60 degrees of
    // straight sideways.
    EXPECT_GT(glm::dot(glm::normalize(across), right) * c.side, 0.5f) << "on the side asked for";
    EXPECT_GT(view.position.y, view.lookAt.y) << "looking down";
  }
}

TEST_F(WorkViewTest, StandsFurtherBackForAWiderSpanButNeverNearerThanTheLeast) {
  const Vec3 base(0, 1, 0), forward(0, 0, 1);
  const auto distance = [&](std::optional<Vec3> target) {
    const FollowCamera::View v = WorkViewOf(base, Vec3(0, 0, 5), target, forward, 1.0f, values);
    return glm::length(v.position - v.lookAt);
  };
  // The small allowance absorbs float rounding when the least distance itself is used.
  EXPECT_GE(distance(std::nullopt), values.minDistance - 1e-4f);
  EXPECT_GT(distance(Vec3(0, -2, 25)), distance(Vec3(0, -2, 8)));
}

}  // namespace
}  // namespace ws::test
