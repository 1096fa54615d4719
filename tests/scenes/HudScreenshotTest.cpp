// The in-play HUD as a player sees it, rendered offscreen at 1280 x 720: the
// objective line, a beacon over the current target and the edge arrow that
// points to a target off screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "MissionSceneFixture.h"
#include "game/flow/LevelStartingMechanism.h"
#include "game/flow/MissionObjective.h"
#include "game/flow/ObjectiveBeacons.h"
#include "platform/backend/sdl_gl/Png.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"
#include "tests/platform/render/OffscreenGl.h"

namespace ws::test {
namespace {

const Vec2 kScreen(1280.0f, 720.0f);

bool Greenish(Vec3 c) { return c.g > 0.55f && c.g > c.r * 1.5f && c.g > c.b * 1.4f; }
bool Light(Vec3 c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; }

class HudScreenshotTest : public MissionSceneTest {
 protected:
  ScreenRect RectOf(const std::string& name) {
    const auto r = UiSystem::Of(engine).RectOf(Obj(name));
    EXPECT_TRUE(r.has_value()) << name << " is not on screen";
    return r.value_or(ScreenRect{});
  }
  Picture Shot(Backend& backend, const std::string& file) {
    engine.RunFrames(2, kStep);
    Picture pic = Capture(backend);
    EXPECT_TRUE(WritePng(TestOutput(file).string(), pic.rgba, pic.width, pic.height));
    return pic;
  }
};

TEST_F(HudScreenshotTest, ObjectiveLineBeaconAndEdgeArrowAreWhereThePlayerLooks) {
  WS_REQUIRE_GL();
  auto backend = MakeOffscreenBackend(engine);
  ASSERT_EQ(backend->kind(), BackendKind::Window);
  StartMission(1);
  GameObject& excavator = *engine.FindObjectOfType<LevelStartingMechanism>()->Excavator;
  const Vec3 dig = Obj("DefectedPlace").transform().position();

  // Facing the dig spot from 14 m: the beacon stands over it, on screen.
  const Vec3 from = dig + Vec3(-14.0f, 0.0f, 0.0f);
  Place("Excavator", {Vec3(from.x, excavator.transform().position().y, from.z), 90.0f});
  Picture pic = Shot(*backend, "hud_beacon.png");
  ASSERT_EQ(pic.width, 1280);

  // The objective line: a plate across the top centre, under the instruction's place, white text on it.
  const ScreenRect line = RectOf("ObjectivePlate");
  EXPECT_NEAR(line.center().x, 640.0f, 1.0f);
  EXPECT_GT(line.y, 100.0f) << "below the instruction banner";
  EXPECT_LT(line.y + line.height, 180.0f);
  EXPECT_GT(pic.Count(line, Light), 200) << "the line's text";
  EXPECT_EQ(Obj("ObjectiveText").GetComponent<Text>()->text, "Step 1/7: Drive the excavator to the broken ground");

  // The beacon: green where the camera shows its cone, and no edge arrow.
  const Camera* camera = Camera::Current(engine);
  ASSERT_TRUE(camera);
  const BeaconView beacon = ViewOf(*camera, kScreen, Obj("Beacon1").transform().position());
  ASSERT_TRUE(beacon.onScreen);
  const ScreenRect around{beacon.screen.x - 14.0f, beacon.screen.y - 14.0f, 28.0f, 28.0f};
  EXPECT_GT(pic.Count(around, Greenish), 30) << "beacon at " << beacon.screen.x << ", " << beacon.screen.y;
  EXPECT_FALSE(Obj("EdgeArrow1").activeSelf());

  // Turned away (the spot behind on the right): the arrow sits at the screen's
  // edge on that side, pointing there, with the distance beside it.
  Place("Excavator", {Vec3(from.x, excavator.transform().position().y, from.z), 270.0f + 40.0f});
  pic = Shot(*backend, "hud_edge_arrow.png");
  ASSERT_TRUE(Obj("EdgeArrow1").activeSelf());
  const ScreenRect arrow = RectOf("EdgeArrow1");
  const float margin = engine.FindObjectOfType<ObjectiveBeacons>()->edgeMargin;
  const Vec2 c = arrow.center();
  const float toEdge = std::min({c.x, kScreen.x - c.x, c.y, kScreen.y - c.y});
  EXPECT_NEAR(toEdge, margin, 1.5f) << "arrow at " << c.x << ", " << c.y;
  EXPECT_GT(pic.Count(arrow, Greenish), 150) << "the arrow is drawn";
  const BeaconView away = ViewOf(*Camera::Current(engine), kScreen, dig);
  EXPECT_FALSE(away.onScreen);
  EXPECT_GT(away.direction.x, 0.0f) << "the spot lies to the right";
  EXPECT_GT(c.x, 640.0f) << "so does the arrow";
  const std::string distance = Obj("EdgeDistance1").GetComponent<Text>()->text;
  EXPECT_EQ(distance, "14 m");
  EXPECT_GT(pic.Count(RectOf("EdgeDistance1"), Light), 40) << "the distance is drawn";
}

// A step text longer than the plate is drawn smaller, inside it: nothing of it
// spills onto the scene beside the plate, where the unshrunk line would.
TEST_F(HudScreenshotTest, ALongStepTextShrinksOntoItsPlate) {
  WS_REQUIRE_GL();
  auto backend = MakeOffscreenBackend(engine);
  StartMission(1);
  Text& line = *Obj("ObjectiveText").GetComponent<Text>();
  ASSERT_TRUE(line.shrinkToFit);
  const ScreenRect plate = RectOf("ObjectivePlate");
  const ScreenRect left{plate.x - 60.0f, plate.y + 4.0f, 56.0f, plate.height - 8.0f};
  const ScreenRect right{plate.x + plate.width + 4.0f, plate.y + 4.0f, 56.0f, plate.height - 8.0f};
  auto besidePlate = [&](const Picture& pic) { return pic.Count(left, Light) + pic.Count(right, Light); };

  // Holds the line still: the objective would write its own step back.
  engine.FindObjectOfType<MissionObjective>()->SetEnabled(false);
  line.text = "";
  const int scene = besidePlate(Shot(*backend, "hud_line_empty.png"));
  line.text = "Step 3/7: Swing to the yellow place and touch it with the bucket, then wait a while";
  const Picture shrunk = Shot(*backend, "hud_line_shrunk.png");
  EXPECT_LE(besidePlate(shrunk), scene + 15) << "the scene beside the plate moves a little";
  EXPECT_GT(shrunk.Count(plate, Light), 200) << "the line is still drawn";
  line.shrinkToFit = false;
  EXPECT_GT(besidePlate(Shot(*backend, "hud_line_spilling.png")), scene + 200) << "the fixture shows the spill";
}

}  // namespace
}  // namespace ws::test
