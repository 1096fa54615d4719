// Mission 1's HUD in every window shape a player may have, rendered offscreen:
// 16:9 at two sizes, 21:9 and portrait. Every element stays inside the frame,
// buttons and the mini-map keep clear of each other, and the picture is the
// window's size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MissionSceneFixture.h"
#include "platform/backend/sdl_gl/Png.h"
#include "platform/render/MiniMap.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiSystem.h"
#include "tests/platform/render/OffscreenGl.h"

namespace ws::test {
namespace {

// Window size in pixels, used as the test parameter.
struct WindowShape {
  int width;
  int height;
};

// Joins the mission fixture with a parameter, so the test body runs once per window shape, each
// time with a new fixture.
class AnyWindowTest : public MissionSceneTest, public ::testing::WithParamInterface<WindowShape> {};

// Screen is the window size in pixels, with its origin at the top-left. A left edge at -0.4 still
// counts as inside, one at -0.6 does not.
bool Inside(const ScreenRect& r, Vec2 screen) {
  constexpr float kSlack = 0.5f;  // rounding of the layout
  return r.x >= -kSlack && r.y >= -kSlack && r.x + r.width <= screen.x + kSlack && r.y + r.height <= screen.y + kSlack;
}

// Strict comparisons, so rectangles that only share an edge do not overlap: one from 0 to 100 and
// the next starting at 100 are clear of each other.
bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Gives "x,y WxH" for failure messages. The casts cut off fractions, so 12.9 shows as 12, and two
// rectangles may look as if they only touch when they overlap by less than a pixel.
std::string Describe(const ScreenRect& r) {
  return std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
         std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height));
}

TEST_P(AnyWindowTest, EveryHudElementIsInsideTheFrameAndButtonsKeepClear) {
  WS_REQUIRE_GL();
  const WindowShape shape = GetParam();
  BackendOptions options;
  // The size goes into the options before the backend is made, and the mission starts after that,
  // so the HUD is laid out for this shape from the start.
  options.width = shape.width;
  options.height = shape.height;
  auto backend = MakeOffscreenBackend(engine, options);
  ASSERT_EQ(backend->kind(), BackendKind::Window);
  StartMission(1);
  engine.RunFrames(2, kStep);
  const Picture pic = Capture(*backend);
  const std::string name = "hud_" + std::to_string(shape.width) + "x" + std::to_string(shape.height) + ".png";
  ASSERT_TRUE(WritePng(TestOutput(name).string(), pic.rgba, pic.width, pic.height));
  ASSERT_EQ(pic.width, shape.width);
  ASSERT_EQ(pic.height, shape.height);
  const Vec2 screen(static_cast<float>(shape.width), static_cast<float>(shape.height));
  // The layout must use the same size as the picture, or the rectangles below would be measured
  // against the wrong frame.
  ASSERT_EQ(UiSystem::Of(engine).screenSize(), screen);

  std::vector<std::pair<std::string, ScreenRect>> buttons;
  int seen = 0;
  for (const UiElement& e : UiSystem::Of(engine).Layout()) {
    // Fully transparent and empty elements draw nothing, so they may lie anywhere and do not count
    // as seen.
    if (e.alpha <= 0.0f || e.rect.width <= 0.0f || e.rect.height <= 0.0f) continue;
    ++seen;
    EXPECT_TRUE(Inside(e.rect, screen)) << e.object->name << " at " << Describe(e.rect) << " leaves the frame";
    // Anything with an enabled PointerHandler counts as a button here, which takes in controls
    // such as the stick. Only these are checked against each other, as panels and labels may lie
    // over one another.
    if (const auto* h = e.object->GetComponent<PointerHandler>(); h && h->isActiveAndEnabled())
      buttons.emplace_back(e.object->name, e.rect);
  }
  EXPECT_GT(seen, 20) << "the HUD is laid out";
  // Pause, briefing, stick, brake and the arm panel's three rows.
  EXPECT_GE(buttons.size(), 10u) << "the driving and arm controls are on screen";
  // Starting j at i + 1 compares each pair once and never a button with itself; 10 buttons make 45
  // pairs.
  for (size_t i = 0; i < buttons.size(); ++i)
    for (size_t j = i + 1; j < buttons.size(); ++j)
      EXPECT_FALSE(Overlap(buttons[i].second, buttons[j].second))
          << buttons[i].first << " " << Describe(buttons[i].second) << " and " << buttons[j].first << " "
          << Describe(buttons[j].second) << " overlap";

  const MiniMap* map = MiniMap::Active(engine);
  ASSERT_TRUE(map);
  // The map gives its own rectangle for a window size, so it is checked here apart from the layout
  // loop.
  const ScreenRect view = map->ViewRect(screen);
  EXPECT_TRUE(Inside(view, screen)) << "mini-map at " << Describe(view);
  for (const auto& [button, rect] : buttons)
    EXPECT_FALSE(Overlap(view, rect)) << "the mini-map covers " << button << " " << Describe(rect);
  // The legend is optional: without an object of that name these checks are passed over, but one
  // that exists must be laid out.
  if (GameObject* legend = engine.Find("MiniMapLegend")) {
    const auto r = UiSystem::Of(engine).RectOf(*legend);
    ASSERT_TRUE(r);
    EXPECT_FALSE(Overlap(*r, view)) << "the legend sits under the map, not on it";
    for (const auto& [button, rect] : buttons) EXPECT_FALSE(Overlap(*r, rect)) << "the legend covers " << button;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, AnyWindowTest,
                         ::testing::Values(WindowShape{1280, 720}, WindowShape{1920, 1080}, WindowShape{2560, 1080},
                                           WindowShape{1080, 1920}),
                         [](const ::testing::TestParamInfo<WindowShape>& info) {
                           // Gives test names such as 1280x720; GoogleTest accepts only letters,
                           // digits and underscores in them, so the separator has to be a letter.
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace ws::test
