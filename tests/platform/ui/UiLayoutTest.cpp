/*
 * Checks the rectangles, scale, order and group state that the UI layout works out for canvases
 * and their children. Most tests build a small object tree with the fixture's helpers, then ask
 * UiSystem for one rectangle or the whole layout list. Inputs are in reference pixels with y up,
 * while the expected rectangles are in window pixels with y down from the top-left, so vertical
 * values are flipped against the screen height. Layout is asked for again after a change, with no
 * frame run in between.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/UiLayout.h"
#include "tests/platform/ui/UiFixture.h"

namespace ws::test {
namespace {

class UiLayoutTest : public UiTest {
 protected:
  ScreenRect RectOf(const GameObject& o) {
    auto r = ui().RectOf(o);
    // A non-fatal check: an object that is not laid out fails here, and the caller goes on with an
    // empty rectangle instead of reading an empty optional.
    EXPECT_TRUE(r) << o.name << " is not laid out";
    return r.value_or(ScreenRect{});
  }
};

void ExpectRect(const ScreenRect& r, const ScreenRect& want, const std::string& what) {
  EXPECT_NEAR(r.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(r.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(r.width, want.width, 1e-3f) << what;
  EXPECT_NEAR(r.height, want.height, 1e-3f) << what;
}

TEST_F(UiLayoutTest, AnchorsPivotPositionAndSizePlaceTheRectangle) {
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    ScreenRect want;  // window pixels, y down
  };
  // Worked through for "centred": the anchor is (640, 360), the position moves the pivot to (650,
  // 380) y up, and half the size either way gives left 600 and top 405, which is 720 - 405 = 315
  // from the window's top. With stretched anchors the size is added to the span between them, so
  // -20 on 1280 gives 1260.
  const Case cases[] = {
      {"centred", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(10, 20), Vec2(100, 50), {600, 315, 100, 50}},
      {"stretched with a margin", Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0), Vec2(-20, -20), {10, 10, 1260, 700}},
      {"bottom-left corner", Vec2(0.0f), Vec2(0.0f), Vec2(0.0f), Vec2(5, 5), Vec2(10, 10), {5, 705, 10, 10}},
      {"top-right corner", Vec2(1.0f), Vec2(1.0f), Vec2(1.0f), Vec2(-8, -8), Vec2(40, 20), {1232, 8, 40, 20}},
      {"bar along the top",
       Vec2(0.0f, 1.0f),
       Vec2(1.0f, 1.0f),
       Vec2(0.5f, 1.0f),
       Vec2(0),
       Vec2(0, 60),
       {0, 0, 1280, 60}},
  };
  GameObject& canvas = MakeCanvas("Canvas");
  for (const Case& c : cases) {
    GameObject& o = engine.CreateObject(c.name, &canvas.transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.position;
    rt.sizeDelta = c.size;
    ExpectRect(RectOf(o), c.want, c.name);
  }
}

TEST_F(UiLayoutTest, CanvasScalesFromItsReferenceResolution) {
  struct Case {
    Vec2 screen;
    float match;
    float scale;
  };
  // At 1280 x 1440 the width ratio is 1 and the height ratio is 2. Match 0 takes the width, 1
  // takes the height, and 0.5 gives their geometric mean, the square root of 2, rather than 1.5.
  const Case cases[] = {
      {{1280, 720}, 0.5f, 1.0f},  {{2560, 1440}, 0.0f, 2.0f}, {{2560, 1440}, 1.0f, 2.0f},
      {{1280, 1440}, 0.0f, 1.0f}, {{1280, 1440}, 1.0f, 2.0f}, {{1280, 1440}, 0.5f, std::sqrt(2.0f)},
      {{640, 360}, 0.5f, 0.5f},
  };
  Canvas canvas;
  for (const Case& c : cases) {
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.ScaleFactor(c.screen), c.scale, 1e-5f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
  canvas.scaleMode = CanvasScaleMode::ConstantPixelSize;
  EXPECT_EQ(canvas.ScaleFactor(Vec2(2560, 1440)), 1.0f);
  // Expand: the whole reference fits, whatever the window's shape.
  const Case expand[] = {{{1280, 720}, 0, 1.0f},      {{1920, 1080}, 0, 1.5f}, {{2560, 1080}, 0, 1.5f},
                         {{1080, 1920}, 0, 0.84375f}, {{1024, 768}, 0, 0.8f},  {{640, 720}, 0, 0.5f}};
  // The smaller of the two ratios wins: 1080 x 1920 gives 1080 / 1280 = 0.84375, not 1920 / 720.
  // The match column is a filler 0 here, as the loop does not read it.
  canvas.scaleMode = CanvasScaleMode::Expand;
  for (const Case& c : expand) {
    const float s = canvas.ScaleFactor(c.screen);
    EXPECT_NEAR(s, c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y;
    EXPECT_LE(1280.0f * s, c.screen.x + 1e-3f);
    EXPECT_LE(720.0f * s, c.screen.y + 1e-3f);
  }

  // A 100 x 50 button 40 px above the bottom centre, at twice the reference size.
  GameObject& root = MakeCanvas("Scaled", 0, CanvasScaleMode::ScaleWithScreenSize);
  GameObject& b = engine.CreateObject("B", &root.transform());
  auto& rt = b.AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = Vec2(0.5f, 0.0f);
  rt.anchoredPosition = Vec2(0.0f, 40.0f);
  rt.sizeDelta = Vec2(100.0f, 50.0f);
  // The screen size changes after the button was made, so the rectangle has to follow the new
  // size.
  ui().SetScreenSize(Vec2(2560.0f, 1440.0f));
  // The scale is 2, so the button is 200 x 100 and its centre is 80 px above the bottom, at y
  // 1360; half the height up from there its top is at 1310.
  ExpectRect(RectOf(b), {1180, 1440 - 80 - 50, 200, 100}, "scaled button");
}

TEST_F(UiLayoutTest, ChildrenFollowTheirParentsTransformScaleAndPosition) {
  GameObject& canvas = MakeCanvas("Canvas");
  GameObject& panel = MakeElement(canvas, "Panel", Vec2(640, 360), Vec2(200, 100));
  GameObject& child = MakeElement(panel, "Child", Vec2(20, 10), Vec2(40, 20));
  // The panel's bottom-left corner is (540, 310) y up, so the child's centre is (560, 320) and its
  // top edge 330, which is 390 from the window's top.
  ExpectRect(RectOf(child), {540, 390, 40, 20}, "child of the panel");

  // A scale tween doubles the panel around its pivot, and its child with it.
  panel.transform().SetLocalScale(Vec3(2.0f, 2.0f, 1.0f));
  ExpectRect(RectOf(panel), {440, 260, 400, 200}, "scaled panel");
  // The panel now starts at (440, 260) y up. The child's offset doubles to (40, 20) along with its
  // size, so its top edge is at 300, or 420 from the window's top.
  ExpectRect(RectOf(child), {440, 420, 80, 40}, "child of the scaled panel");

  // A position tween moves it (reference pixels, y up).
  panel.transform().SetLocalScale(Vec3(1.0f));
  // The local position is added to the anchored one: the centre goes from (640, 360) to (670, 350)
  // y up.
  panel.transform().SetLocalPosition(Vec3(30.0f, -10.0f, 0.0f));
  ExpectRect(RectOf(panel), {570, 320, 200, 100}, "moved panel");
}

// Top is created first but has the higher sorting order, so creation order alone would give the
// wrong list. UnderHidden is active itself and is left out because of its parent, and a disabled
// nested canvas takes itself and its child out of the list.
TEST_F(UiLayoutTest, OnlyActiveObjectsOfEnabledCanvasesAreLaidOutInSortingOrder) {
  GameObject& top = MakeCanvas("Top", 5);
  GameObject& bottom = MakeCanvas("Bottom", 1);
  GameObject& a = MakeElement(top, "A", Vec2(100), Vec2(10));
  GameObject& b = MakeElement(bottom, "B", Vec2(100), Vec2(10));
  GameObject& hidden = MakeElement(bottom, "Hidden", Vec2(100), Vec2(10));
  GameObject& underHidden = MakeElement(hidden, "UnderHidden", Vec2(5), Vec2(5));
  hidden.SetActive(false);
  GameObject& nested = MakeElement(bottom, "Nested", Vec2(100), Vec2(10));
  nested.AddComponent<Canvas>().SetEnabled(false);
  MakeElement(nested, "InNested", Vec2(5), Vec2(5));

  auto layout = ui().Layout();
  std::vector<std::string> names;
  for (const UiElement& e : layout) names.push_back(e.object->name);
  // The lower sorting order first (drawn below), parents before children.
  EXPECT_EQ(names, (std::vector<std::string>{"Bottom", "B", "Top", "A"}));
  EXPECT_FALSE(ui().RectOf(underHidden));

  top.GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_FALSE(ui().RectOf(a));
  EXPECT_TRUE(ui().RectOf(b));
}

// Group state passes down the tree and not up: the leaf gets 0.5 * 0.5 = 0.25 and loses
// interactable through Inner, while Outer keeps it. No group here clears blocksRaycasts, so it
// stays true for the leaf.
TEST_F(UiLayoutTest, CanvasGroupsMultiplyAlphaAndCombineFlags) {
  GameObject& canvas = MakeCanvas("Canvas");
  GameObject& outer = MakeElement(canvas, "Outer", Vec2(100), Vec2(50));
  auto& g1 = outer.AddComponent<CanvasGroup>();
  g1.alpha = 0.5f;
  GameObject& inner = MakeElement(outer, "Inner", Vec2(10), Vec2(5));
  auto& g2 = inner.AddComponent<CanvasGroup>();
  g2.alpha = 0.5f;
  g2.interactable = false;
  GameObject& leaf = MakeElement(inner, "Leaf", Vec2(1), Vec2(1));
  for (const UiElement& e : ui().Layout()) {
    if (e.object == &leaf) {
      EXPECT_FLOAT_EQ(e.alpha, 0.25f);
      EXPECT_FALSE(e.interactable);
      EXPECT_TRUE(e.blocksRaycasts);
    }
    if (e.object == &outer) {
      EXPECT_TRUE(e.interactable);
    }
  }
}

}  // namespace
}  // namespace ws::test
