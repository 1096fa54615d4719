/*
 * Presses on-screen buttons and a joystick with simulated pointers and checks the axes and keys
 * that the game would read. A test sends pointer events to the UI, runs a frame so that the
 * controls pass their state on, then reads it back from the engine's TouchControls. Without the
 * frame in between, a read would still give the previous state. The number in each pointer call
 * tells the fingers apart, so an up must carry the number of its down.
 */
#include <gtest/gtest.h>

#include "platform/input/TouchControls.h"
#include "platform/ui/OnScreenControls.h"
#include "tests/platform/ui/UiFixture.h"

namespace ws::test {
namespace {

class OnScreenControlsTest : public UiTest {
 protected:
  void SetUp() override { canvas = &MakeCanvas("ExcCtrl"); }
  // Builds a button 80 wide and high around `center`. Two buttons with opposite values may share
  // one axis; the sign goes into the object's name to tell them apart.
  HoldButton& MakeHold(const std::string& axis, float value, Vec2 center, std::string key = {}) {
    GameObject& o = MakeElement(*canvas, axis + (value > 0 ? "+" : "-"), center, Vec2(80));
    o.AddComponent<Image>();
    auto& h = o.AddComponent<HoldButton>();
    h.axis = axis;
    h.value = value;
    h.key = std::move(key);
    return h;
  }
  Joystick& MakeStick(Vec2 center) {
    GameObject& o = MakeElement(*canvas, "Stick", center, Vec2(200));
    o.AddComponent<Image>();
    auto& j = o.AddComponent<Joystick>();
    j.horizontalAxis = "Steering";
    j.verticalAxis = "Throttle";
    // The knob is a child of the stick, so its position is relative to it: 100, 100 is the middle
    // of a 200 by 200 element.
    GameObject& k = MakeElement(o, "Knob", Vec2(100), Vec2(60));
    k.AddComponent<Image>();
    j.knob = k.GetComponent<RectTransform>();
    return j;
  }
  float Axis(std::string_view name) { return TouchControls::Of(engine).GetAxis(name); }

  GameObject* canvas = nullptr;
};

TEST_F(OnScreenControlsTest, AHoldButtonDrivesItsAxisToExactlyFullWhileHeld) {
  MakeHold("ExcvatorArm", 1.0f, Vec2(100));
  MakeHold("ExcvatorArm", -1.0f, Vec2(300, 100));
  Frame();
  EXPECT_EQ(Axis("ExcvatorArm"), 0.0f);

  ui().PointerDown(1, At(100, 100));
  Frame();
  EXPECT_EQ(Axis("ExcvatorArm"), 1.0f) << "arm controllers move only on exactly +1";
  // A second frame with the finger still down: the value must hold and not decay or add up.
  Frame();
  EXPECT_EQ(Axis("ExcvatorArm"), 1.0f);
  ui().PointerUp(1, At(100, 100));
  Frame();
  EXPECT_EQ(Axis("ExcvatorArm"), 0.0f);

  ui().PointerDown(2, At(300, 100));
  Frame();
  EXPECT_EQ(Axis("ExcvatorArm"), -1.0f);
  // Sliding off a hold button does not let go of it: the thumb is still down.
  ui().PointerMove(2, At(600, 600));
  Frame();
  EXPECT_EQ(Axis("ExcvatorArm"), -1.0f);
  ui().PointerUp(2, At(600, 600));
  Frame();
  EXPECT_EQ(Axis("ExcvatorArm"), 0.0f);
}

TEST_F(OnScreenControlsTest, AHoldButtonKeyGoesDownOnceAndStaysHeld) {
  // An empty axis name makes this a button that only drives a key.
  MakeHold("", 1.0f, Vec2(100), "Space");
  auto& tc = TouchControls::Of(engine);
  ui().PointerDown(1, At(100, 100));
  Frame();
  EXPECT_TRUE(tc.GetKeyDown("Space"));
  EXPECT_TRUE(tc.GetKey("Space"));
  Frame();
  EXPECT_FALSE(tc.GetKeyDown("Space"));
  EXPECT_TRUE(tc.GetKey("Space"));
  ui().PointerUp(1, At(100, 100));
  Frame();
  EXPECT_FALSE(tc.GetKey("Space"));
}

// Both events arrive before the frame, so the finger is already up when the controls are updated.
// The press has to be remembered for that one frame, or quick taps would be lost.
TEST_F(OnScreenControlsTest, ATapBetweenTwoFramesCountsForOneFrame) {
  MakeHold("ExcvatorHand", 1.0f, Vec2(100), "H");
  ui().PointerDown(1, At(100, 100));
  ui().PointerUp(1, At(100, 100));
  Frame();
  EXPECT_EQ(Axis("ExcvatorHand"), 1.0f);
  EXPECT_TRUE(TouchControls::Of(engine).GetKeyDown("H"));
  Frame();
  EXPECT_EQ(Axis("ExcvatorHand"), 0.0f);
  EXPECT_FALSE(TouchControls::Of(engine).GetKey("H"));
}

TEST_F(OnScreenControlsTest, HidingAHeldControlReleasesIt) {
  HoldButton& body = MakeHold("ExcvatorBody", 1.0f, Vec2(100));
  ui().PointerDown(1, At(100, 100));
  Frame();
  ASSERT_EQ(Axis("ExcvatorBody"), 1.0f);
  canvas->SetActive(false);  // the panel is switched off mid-press
  Frame();
  EXPECT_EQ(Axis("ExcvatorBody"), 0.0f);
  // No PointerUp was ever sent, so the release must come from the hiding itself, and showing the
  // panel again must not bring the old press back.
  canvas->SetActive(true);
  Frame();
  EXPECT_EQ(Axis("ExcvatorBody"), 0.0f) << "coming back does not press it again";
  EXPECT_FALSE(body.held());
}

TEST_F(OnScreenControlsTest, AJoystickShapesEachAxisFromTheCentre) {
  Joystick& stick = MakeStick(Vec2(200));  // radius 100
  struct Case {
    Vec2 drag;  // reference pixels from the centre, y up
    Vec2 want;
  };
  // Each axis is shaped separately: up to about a tenth of the radius gives 0, full is reached at
  // 90, and it is linear between. A drag of 50 gives (50 - 10) / 80 = 0.5 and one of -30 gives
  // -0.25. The corner drag reaches full on both axes at once, so the pair is not limited to a
  // circle.
  const Case cases[] = {
      {{0, 0}, {0, 0}},    {{5, -8}, {0, 0}},    {{100, 0}, {1, 0}},     {{0, 95}, {0, 1}},
      {{-90, 0}, {-1, 0}}, {{50, 0}, {0.5f, 0}}, {{300, -300}, {1, -1}}, {{0, -30}, {0, -0.25f}},
  };
  for (const Case& c : cases) {
    ui().PointerDown(1, At(200, 200));
    ui().PointerMove(1, At(200 + c.drag.x, 200 + c.drag.y));
    Frame();
    EXPECT_NEAR(Axis("Steering"), c.want.x, 1e-5f) << c.drag.x << "," << c.drag.y;
    EXPECT_NEAR(Axis("Throttle"), c.want.y, 1e-5f) << c.drag.x << "," << c.drag.y;
    ui().PointerUp(1, At(200 + c.drag.x, 200 + c.drag.y));
    Frame();
    EXPECT_EQ(Axis("Steering"), 0.0f);
    EXPECT_EQ(Axis("Throttle"), 0.0f);
  }
  // The knob follows within the radius and comes back on release.
  const Vec2 rest = stick.knob->anchoredPosition;
  ui().PointerDown(1, At(200, 200));
  ui().PointerMove(1, At(500, 200));
  // Checked without a frame: the knob moves within the pointer event itself. The drag is 300 long,
  // but the knob stops at the radius of 100.
  EXPECT_NEAR(stick.knob->anchoredPosition.x - rest.x, 100.0f, 1e-3f);
  ui().PointerUp(1, At(500, 200));
  EXPECT_EQ(stick.knob->anchoredPosition, rest);
}

// Two fingers with their own numbers work a button and the stick together; lifting the first must
// leave the second's axis at full.
TEST_F(OnScreenControlsTest, TwoThumbsWorkTwoControlsAtOnce) {
  MakeHold("ExcvatorForeArm", -1.0f, Vec2(1000, 100));
  MakeStick(Vec2(200));
  ui().PointerDown(7, At(1000, 100));
  ui().PointerDown(8, At(200, 200));
  ui().PointerMove(8, At(200, 300));
  Frame();
  EXPECT_EQ(Axis("ExcvatorForeArm"), -1.0f);
  EXPECT_EQ(Axis("Throttle"), 1.0f);
  ui().PointerUp(7, At(1000, 100));
  Frame();
  EXPECT_EQ(Axis("ExcvatorForeArm"), 0.0f);
  EXPECT_EQ(Axis("Throttle"), 1.0f);
}

}  // namespace
}  // namespace ws::test
