/*
 * Checks which button a press lands on, and when a press turns into a click. The hit tests hand
 * window points straight to HitTest, while the pointer tests drive UiSystem through down, move, up
 * and cancel and then read the pressed flag and a click counter. The fixture's At() flips y, so a
 * press uses the same bottom-left coordinates that placed the button. The order of the pointer
 * calls matters, since a release counts only against the press before it.
 */
#include <gtest/gtest.h>

#include "platform/ui/UiLayout.h"
#include "tests/platform/ui/UiFixture.h"

namespace ws::test {
namespace {

class HitTestTest : public UiTest {};

// Under spans 50 to 150 on both axes and Over spans 70 to 170 across, so (130, 130) lies in both
// and (60, 60) only in Under. Other has the same rectangle as Over, so it can take the press only
// once the High canvas is off.
TEST_F(HitTestTest, TheTopmostElementTakesThePress) {
  GameObject& low = MakeCanvas("Low", 0);
  GameObject& high = MakeCanvas("High", 3);
  Button& under = MakeButton(high, "Under", Vec2(100), Vec2(100));
  Button& over = MakeButton(high, "Over", Vec2(120), Vec2(100));   // later sibling: on top
  Button& other = MakeButton(low, "Other", Vec2(120), Vec2(100));  // lower canvas, though made later
  EXPECT_EQ(HitTest(engine, At(130, 130)), &over);
  EXPECT_EQ(HitTest(engine, At(60, 60)), &under);
  EXPECT_EQ(HitTest(engine, At(300, 300)), nullptr);
  high.GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_EQ(HitTest(engine, At(130, 130)), &other);
}

TEST_F(HitTestTest, WhatCoversAButtonDecidesWhetherItGetsThePress) {
  // The cover string is both the failure label and the key that selects what gets built below, so
  // rewording a case also changes its setup.
  struct Case {
    const char* cover;
    bool buttonGetsIt;
  };
  // Each case lays one element over a button and presses the middle.
  const Case cases[] = {
      {"nothing", true},
      {"image panel", false},
      {"image panel that is no raycast target", true},
      {"caption text", true},
      {"disabled image", true},
      {"inactive button", true},
      {"disabled button", false},
      {"button in a non-interactable group", false},
      {"panel in a group that lets clicks through", true},
      {"panel in a group at alpha 0", true},
  };
  for (const Case& c : cases) {
    // A fresh engine per case keeps one case's cover from lying over the next case's button; the
    // fixture's own engine is not used here.
    Engine e;
    auto& ui = UiSystem::Of(e);
    ui.SetScreenSize(Vec2(1280, 720));
    GameObject& canvas = e.CreateObject("Canvas");
    canvas.AddComponent<Canvas>().scaleMode = CanvasScaleMode::ConstantPixelSize;
    // Both elements get the same rectangle, 150 to 250 on each axis, and the cover is created
    // second, so it is the later sibling and lies on top.
    auto element = [&](const char* name) -> GameObject& {
      GameObject& o = e.CreateObject(name, &canvas.transform());
      auto& rt = o.AddComponent<RectTransform>();
      rt.anchorMin = rt.anchorMax = Vec2(0.0f);
      rt.anchoredPosition = Vec2(200.0f);
      rt.sizeDelta = Vec2(100.0f);
      return o;
    };
    GameObject& target = element("Target");
    target.AddComponent<Image>();
    Button& button = target.AddComponent<Button>();
    const std::string cover = c.cover;
    if (cover != "nothing") {
      GameObject& o = element("Cover");
      if (cover == "image panel") o.AddComponent<Image>();
      if (cover == "image panel that is no raycast target") o.AddComponent<Image>().raycastTarget = false;
      if (cover == "caption text") o.AddComponent<Text>().text = "Caption";
      if (cover == "disabled image") o.AddComponent<Image>().SetEnabled(false);
      // Matches the three cases with "button" in their name; the checks below then hide, disable
      // or group the cover just built.
      if (cover.find("button") != std::string::npos) {
        o.AddComponent<Image>();
        o.AddComponent<Button>();
      }
      if (cover == "inactive button") o.SetActive(false);
      if (cover == "disabled button") o.GetComponent<Button>()->SetEnabled(false);
      if (cover == "button in a non-interactable group") o.AddComponent<CanvasGroup>().interactable = false;
      if (cover.find("panel in a group") != std::string::npos) {
        o.AddComponent<Image>();
        auto& g = o.AddComponent<CanvasGroup>();
        if (cover.find("lets clicks through") != std::string::npos) g.blocksRaycasts = false;
        if (cover.find("alpha 0") != std::string::npos) g.alpha = 0.0f;
      }
    }
    // Window y 520 is 720 - 200, the middle of both elements. The comparison only asks whether the
    // target got the press, so a false case passes both for no hit and for a hit on the cover.
    EXPECT_EQ(HitTest(e, Vec2(200.0f, 520.0f)) == &button, c.buttonGetsIt) << c.cover;
  }
}

// The lock's centre (60, 40) is measured from the corner of the 120 x 80 button, which puts it at
// (200, 200), right under the press. Its image has no button of its own, so the hit has to be
// passed up to the parent.
TEST_F(HitTestTest, APressOnAButtonsChildGoesToTheButton) {
  GameObject& canvas = MakeCanvas("Canvas");
  Button& button = MakeButton(canvas, "Level", Vec2(200), Vec2(120, 80));
  GameObject& lock = MakeElement(button.gameObject(), "lock", Vec2(60, 40), Vec2(30));
  lock.AddComponent<Image>();
  EXPECT_EQ(HitTest(engine, At(200, 200)), &button);
  button.SetEnabled(false);  // a locked level: the press lands on it and does nothing
  EXPECT_EQ(HitTest(engine, At(200, 200)), nullptr);
}

class PointerTest : public UiTest {
 protected:
  // A covers x 50 to 150 and B covers x 250 to 350, both at y 50 to 150, so x 200 is a gap between
  // them. The listeners write through pointers to the two counters.
  void SetUp() override {
    GameObject& canvas = MakeCanvas("Canvas");
    a = &MakeButton(canvas, "A", Vec2(100), Vec2(100), &clicksA);
    b = &MakeButton(canvas, "B", Vec2(300, 100), Vec2(100), &clicksB);
  }
  Button* a = nullptr;
  Button* b = nullptr;
  int clicksA = 0, clicksB = 0;
};

// The counters run on through the three parts, so clicksA goes 1, 1, 2.
TEST_F(PointerTest, AClickIsAPressAndAReleaseOverTheSameButton) {
  ui().PointerDown(UiSystem::kMousePointer, At(100, 100));
  EXPECT_TRUE(a->pressed);
  EXPECT_EQ(clicksA, 0) << "nothing happens before the release";
  // The release is 10 px away from the press but still inside A, which is enough for a click.
  ui().PointerUp(UiSystem::kMousePointer, At(110, 90));
  EXPECT_FALSE(a->pressed);
  EXPECT_EQ(clicksA, 1);

  // Pressed on A, let go over B: neither clicks.
  ui().PointerDown(UiSystem::kMousePointer, At(100, 100));
  ui().PointerMove(UiSystem::kMousePointer, At(300, 100));
  EXPECT_FALSE(a->pressed) << "the pressed look goes when the pointer leaves";
  EXPECT_FALSE(b->pressed);
  ui().PointerUp(UiSystem::kMousePointer, At(300, 100));
  EXPECT_EQ(clicksA, 1);
  EXPECT_EQ(clicksB, 0);

  // Dragged off and back again: still a click.
  ui().PointerDown(UiSystem::kMousePointer, At(100, 100));
  ui().PointerMove(UiSystem::kMousePointer, At(400, 400));
  ui().PointerMove(UiSystem::kMousePointer, At(90, 100));
  EXPECT_TRUE(a->pressed);
  ui().PointerUp(UiSystem::kMousePointer, At(90, 100));
  EXPECT_EQ(clicksA, 2);
}

TEST_F(PointerTest, FingersPressButtonsIndependently) {
  ui().PointerDown(1, At(100, 100));
  ui().PointerDown(2, At(300, 100));
  EXPECT_TRUE(a->pressed);
  EXPECT_TRUE(b->pressed);
  ui().PointerUp(2, At(300, 100));
  EXPECT_EQ(clicksB, 1);
  EXPECT_TRUE(a->pressed);
  // Cancelling finger 1 ends its press while it is still over A, where a PointerUp would have
  // clicked.
  ui().PointerCancel(1);
  EXPECT_FALSE(a->pressed);
  EXPECT_EQ(clicksA, 0) << "a cancelled press does not click";
}

TEST_F(PointerTest, APressEndsWhenItsButtonIsHidden) {
  ui().PointerDown(UiSystem::kMousePointer, At(100, 100));
  a->gameObject().SetActive(false);
  // The frame lets the UI notice that the pressed button is gone and drop the press.
  Frame();
  EXPECT_FALSE(ui().isPointerDown(UiSystem::kMousePointer));
  // A is shown again before the release, so the missing click comes from the dropped press and not
  // from an absent button.
  a->gameObject().SetActive(true);
  ui().PointerUp(UiSystem::kMousePointer, At(100, 100));
  EXPECT_EQ(clicksA, 0);
}

TEST_F(PointerTest, ScriptedClicksGoThroughHitTesting) {
  EXPECT_TRUE(ui().Click(At(100, 100)));
  EXPECT_TRUE(ui().ClickObject(b->gameObject()));
  // (200, 300) is empty canvas, so the click reports that nothing took it.
  EXPECT_FALSE(ui().Click(At(200, 300)));
  EXPECT_EQ(clicksA, 1);
  EXPECT_EQ(clicksB, 1);
  b->SetEnabled(false);
  EXPECT_FALSE(ui().ClickObject(b->gameObject()));
  EXPECT_EQ(clicksB, 1);
}

}  // namespace
}  // namespace ws::test
