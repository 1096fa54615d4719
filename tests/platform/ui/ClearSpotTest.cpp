#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "platform/ui/ClearSpot.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UiLayout.h"

namespace ws {
namespace {

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The statistics overlay's rule: the first clear corner, then the edges; the
// least covered spot when nothing is clear.
TEST(ClearSpot, TakesTheFirstClearCornerThenSlidesAlongTheEdges) {
  const Vec2 screen(1280.0f, 720.0f);
  const Vec2 size(338.0f, 78.0f);
  const float margin = 8.0f;
  // A HUD like the game's: buttons top left, a map top right, controls in both bottom corners.
  const ScreenRect pause{20, 18, 120, 64}, briefing{155, 18, 150, 64}, view{5, 148, 200, 56};
  const ScreenRect map{1060, 10, 212, 212}, stick{60, 450, 220, 220}, arms{1008, 416, 252, 276};
  struct Case {
    const char* what;
    std::vector<ScreenRect> keepOut;
    ScreenRect expected;
  };
  for (const Case& c : std::vector<Case>{
           {"nothing on screen: top left", {}, {8, 8, 338, 78}},
           {"the buttons top left: top right", {pause, briefing}, {934, 8, 338, 78}},
           {"and the map: bottom left", {pause, briefing, map}, {8, 634, 338, 78}},
           {"every corner: down the left edge, under the view button",
            {pause, briefing, view, map, stick, arms},
            {8, 212, 338, 78}},
       }) {
    SCOPED_TRACE(c.what);
    const ScreenRect got = PlaceClearOf(c.keepOut, screen, size, margin);
    EXPECT_FLOAT_EQ(got.x, c.expected.x);
    EXPECT_FLOAT_EQ(got.y, c.expected.y);
    for (const ScreenRect& r : c.keepOut) EXPECT_FALSE(Overlap(got, r));
  }
  // A panel of text over the whole screen leaves no clear spot: the least covered one.
  const ScreenRect wide{0, 0, 1280, 600};
  const ScreenRect got = PlaceClearOf(std::vector<ScreenRect>{wide}, screen, size, margin);
  EXPECT_FLOAT_EQ(got.y, 634.0f) << "the bottom edge, under the panel";
}

using ClearSpotLayout = test::UiTest;

// What counts: controls and drawn plates, pictures and texts; not empty texts,
// invisible elements, nor backdrops larger than a quarter of the screen.
TEST_F(ClearSpotLayout, KeepsOffControlsAndDrawnThingsButNotBackdrops) {
  GameObject& canvas = MakeCanvas("Canvas");
  GameObject& backdrop = MakeElement(canvas, "Backdrop", Vec2(640.0f, 360.0f), Vec2(1280.0f, 720.0f));
  backdrop.AddComponent<Image>();
  MakeButton(backdrop, "Go", Vec2(60.0f, 685.0f), Vec2(100.0f, 50.0f));
  MakeElement(backdrop, "Plate", Vec2(250.0f, 685.0f), Vec2(100.0f, 50.0f)).AddComponent<Image>();
  MakeElement(backdrop, "Empty", Vec2(450.0f, 685.0f), Vec2(100.0f, 50.0f)).AddComponent<Text>();
  MakeElement(backdrop, "Unseen", Vec2(650.0f, 685.0f), Vec2(100.0f, 50.0f)).AddComponent<Image>().color.a = 0.0f;
  MakeElement(backdrop, "Words", Vec2(850.0f, 685.0f), Vec2(100.0f, 50.0f)).AddComponent<Text>().text = "Hello";
  std::vector<ScreenRect> out;
  GatherKeepOut(ComputeUiLayout(engine, Vec2(1280.0f, 720.0f)), Vec2(1280.0f, 720.0f), out);
  std::vector<float> xs;
  for (const ScreenRect& r : out) xs.push_back(r.x);
  EXPECT_EQ(xs, (std::vector<float>{10.0f, 200.0f, 800.0f})) << "the button, the plate, the words";
}

}  // namespace
}  // namespace ws
