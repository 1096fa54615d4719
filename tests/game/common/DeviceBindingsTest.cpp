/*
 * Feeds raw key, button and stick events into a bindings source and reads the resulting axes and
 * keys through TouchControls, the same route for both kinds of device. Events only change what the
 * source holds; a frame must run before the axes and key edges reflect them, so each check follows
 * a Frames call. Together the tests fix how keys, pad and sticks share an axis, how long a press
 * counts as new, and what happens on release, bad input and rebinding.
 */
#include <gtest/gtest.h>

#include "GameControlsFixture.h"
#include "platform/input/DeviceBindingsSource.h"
#include "platform/input/TouchControls.h"

namespace ws {
namespace {

// Adds the source with the game's default bindings and shortens the queries. The base constructor
// registers the controls first, so the defaults exist when the member initializer asks for them.
class DeviceBindingsTest : public test::GameControlsTest {
 protected:
  DeviceBindingsSource& device = TouchControls::Of(engine).AddSource<DeviceBindingsSource>(Defaults());
  float Axis(std::string_view name) { return TouchControls::Of(engine).GetAxis(name); }
  bool Down(std::string_view key) { return TouchControls::Of(engine).GetKeyDown(key); }
  bool Held(std::string_view key) { return TouchControls::Of(engine).GetKey(key); }
};

TEST_F(DeviceBindingsTest, DefaultKeysDriveTheirAxesAtExactlyFullDeflection) {
  struct Row {
    const char* key;
    const char* axis;
    float value;
  };
  const Row rows[] = {
      {"W", "Throttle", 1},         {"UpArrow", "Throttle", 1},
      {"S", "Throttle", -1},        {"DownArrow", "Throttle", -1},
      {"D", "Steering", 1},         {"RightArrow", "Steering", 1},
      {"A", "Steering", -1},        {"LeftArrow", "Steering", -1},
      {"Space", "Handbrake", 1},    {"W", "WalkY", 1},
      {"S", "WalkY", -1},           {"D", "WalkX", 1},
      {"LeftArrow", "WalkX", -1},   {"E", "ExcvatorBody", 1},
      {"Q", "ExcvatorBody", -1},    {"R", "ExcvatorArm", 1},
      {"F", "ExcvatorArm", -1},     {"T", "ExcvatorForeArm", 1},
      {"G", "ExcvatorForeArm", -1}, {"Y", "ExcvatorHand", 1},
      {"H", "ExcvatorHand", -1},
  };
  // One key can drive two axes, as W does with Throttle and WalkY, so a key has a row for each
  // axis. Releasing it and running a frame before the next row keeps the rows independent.
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.key) + " -> " + r.axis);
    device.OnKey(r.key, true);
    Frames(1);
    EXPECT_EQ(Axis(r.axis), r.value);  // exact: arm controls truncate anything less
    device.OnKey(r.key, false);
    Frames(1);
    EXPECT_EQ(Axis(r.axis), 0.0f);
  }
}

TEST_F(DeviceBindingsTest, ArmKeysDoNotTouchDrivingAndMovementKeysDoNotTouchTheArm) {
  for (const char* k : {"Q", "E", "R", "F", "T", "G", "Y", "H"}) device.OnKey(k, true);
  Frames(1);
  for (const char* axis : {"Throttle", "Steering", "WalkX", "WalkY", "Handbrake"}) EXPECT_EQ(Axis(axis), 0.0f) << axis;
  // Without this the arm keys would still be held, and the second half could not tell their effect
  // from that of the movement keys.
  device.ReleaseAll();
  for (const char* k : {"W", "A", "S", "D", "Space"}) device.OnKey(k, true);
  Frames(1);
  for (const char* axis : {"ExcvatorBody", "ExcvatorArm", "ExcvatorForeArm", "ExcvatorHand"})
    EXPECT_EQ(Axis(axis), 0.0f) << axis;
}

TEST_F(DeviceBindingsTest, OppositeKeysLastPressedWinsAndReleaseHandsBack) {
  device.OnKey("W", true);
  Frames(1);
  EXPECT_EQ(Axis("Throttle"), 1.0f);
  device.OnKey("S", true);
  Frames(1);
  EXPECT_EQ(Axis("Throttle"), -1.0f);
  // W is still held from the first press. If the repeat counted as a press, W would become the
  // latest key and Throttle would jump from -1 back to 1.
  device.OnKey("W", true);  // repeat of a held key is not a new press
  Frames(1);
  EXPECT_EQ(Axis("Throttle"), -1.0f);
  device.OnKey("S", false);
  // S is gone but W never was, so the axis returns to 1 without a new press.
  Frames(1);
  EXPECT_EQ(Axis("Throttle"), 1.0f);
  device.OnKey("W", false);
  Frames(1);
  EXPECT_EQ(Axis("Throttle"), 0.0f);
}

TEST_F(DeviceBindingsTest, KeyDownLastsOneFrameUnderItsOwnName) {
  device.OnKey("Alpha7", true);
  Frames(1);
  EXPECT_TRUE(Down("Alpha7"));
  EXPECT_TRUE(Held("Alpha7"));
  // The second frame ends the edge: Down drops to false while Held stays true for as long as the
  // key is down.
  Frames(1);
  EXPECT_FALSE(Down("Alpha7"));
  EXPECT_TRUE(Held("Alpha7"));
  device.OnKey("Alpha7", true);  // auto-repeat
  Frames(1);
  EXPECT_FALSE(Down("Alpha7"));
  device.OnKey("Alpha7", false);
  Frames(1);
  EXPECT_FALSE(Held("Alpha7"));

  // A tap between two polls still counts, and two keys in one frame both count.
  device.OnKey("Alpha0", true);
  device.OnKey("Alpha0", false);
  device.OnKey("Escape", true);
  // Alpha0 is already up when this frame polls, yet its press must not be lost; both presses then
  // expire together one frame later.
  Frames(1);
  EXPECT_TRUE(Down("Alpha0"));
  EXPECT_TRUE(Down("Escape"));
  Frames(1);
  EXPECT_FALSE(Down("Alpha0"));
  EXPECT_FALSE(Down("Escape"));
}

TEST_F(DeviceBindingsTest, GamepadButtonsPressKeyNames) {
  device.OnGamepadButton("Start", true);
  Frames(1);
  EXPECT_TRUE(Down("Escape"));
  EXPECT_FALSE(Down("Start"));  // buttons have no key names of their own
  Frames(1);
  EXPECT_FALSE(Down("Escape"));
  device.OnGamepadButton("Start", false);
  device.OnGamepadButton("Back", true);
  Frames(1);
  EXPECT_TRUE(Down("F1"));
}

TEST_F(DeviceBindingsTest, SticksHaveADeadZoneAndArmAxesSnapToFull) {
  struct Row {
    const char* padAxis;
    float raw;
    const char* axis;
    float expected;
  };
  // The fractions fit a dead zone of 0.2 with the rest stretched to full range: (0.6 - 0.2) / 0.8
  // = 0.5 and (0.95 - 0.2) / 0.8 = 0.9375. By the same sum a raw 0.9 gives 0.875, which still has
  // to snap to 1 on an arm axis, while 0.5 must not. The vertical stick axes change sign, as up
  // reads negative.
  const Row rows[] = {
      {"LeftX", 0.15f, "Steering", 0.0f},  // dead zone
      {"LeftX", 0.6f, "Steering", 0.5f},   // rescaled past the dead zone
      {"LeftX", -1.0f, "Steering", -1.0f},
      {"LeftX", 0.95f, "Steering", 0.9375f},  // driving stays analogue
      {"LeftY", -1.0f, "Throttle", 1.0f},     // stick up is forward
      {"LeftY", 0.6f, "WalkY", -0.5f},
      {"RightX", 0.92f, "ExcvatorBody", 1.0f},  // snapped
      {"RightX", -0.95f, "ExcvatorBody", -1.0f},
      {"RightX", 0.6f, "ExcvatorBody", 0.5f},  // below the snap: too little to move an arm
      {"RightY", -0.9f, "ExcvatorArm", 1.0f},
      {"TriggerRight", 1.0f, "ExcvatorHand", 1.0f},
      {"TriggerLeft", 0.91f, "ExcvatorHand", -1.0f},
      {"TriggerLeft", 0.6f, "Handbrake", 0.5f},  // the handbrake as far as it is pressed
      {"TriggerLeft", 0.15f, "Handbrake", 0.0f},
      {"TriggerLeft", 1.0f, "Handbrake", 1.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.padAxis) + " " + std::to_string(r.raw));
    device.OnGamepadAxis(r.padAxis, r.raw);
    Frames(1);
    // Full deflection is compared exactly because a value slightly under 1 would be cut down to
    // nothing by the arm controls; the partial values may carry rounding.
    if (r.expected == 1.0f || r.expected == -1.0f) {
      EXPECT_EQ(Axis(r.axis), r.expected);
    } else {
      EXPECT_FLOAT_EQ(Axis(r.axis), r.expected);
    }
    // Centres this stick or trigger so it cannot feed the next row, which may read another axis.
    // No frame is needed here, as the next row runs one.
    device.OnGamepadAxis(r.padAxis, 0.0f);
  }
}

TEST_F(DeviceBindingsTest, ShouldersWorkTheForeArmAndKeysBeatAHalfStick) {
  device.OnGamepadButton("LeftShoulder", true);
  Frames(1);
  EXPECT_EQ(Axis("ExcvatorForeArm"), -1.0f);
  device.OnGamepadButton("LeftShoulder", false);

  // The stick alone would give -0.5. The key has to win outright with 1, not add up to 0.5, and
  // the stick takes over again once the key is released.
  device.OnGamepadAxis("LeftX", -0.6f);
  device.OnKey("D", true);
  Frames(1);
  EXPECT_EQ(Axis("Steering"), 1.0f);
  device.OnKey("D", false);
  Frames(1);
  EXPECT_FLOAT_EQ(Axis("Steering"), -0.5f);
}

TEST_F(DeviceBindingsTest, ReleaseAllLetsGoOfKeysButtonsAndSticks) {
  device.OnKey("W", true);
  device.OnKey("R", true);
  device.OnGamepadButton("A", true);
  device.OnGamepadAxis("RightX", 1.0f);
  Frames(1);
  // These make sure the controls really were in effect, so the zeros after ReleaseAll mean
  // something.
  ASSERT_EQ(Axis("Throttle"), 1.0f);
  ASSERT_EQ(Axis("Handbrake"), 1.0f);
  ASSERT_EQ(Axis("ExcvatorBody"), 1.0f);
  device.ReleaseAll();
  Frames(1);
  for (const char* axis : {"Throttle", "ExcvatorArm", "Handbrake", "ExcvatorBody"}) EXPECT_EQ(Axis(axis), 0.0f) << axis;
  EXPECT_FALSE(Held("W"));
  // A release after ReleaseAll is harmless, and a fresh press works again.
  device.OnKey("W", false);
  device.OnKey("W", true);
  Frames(1);
  EXPECT_EQ(Axis("Throttle"), 1.0f);
  // ReleaseAll also forgets that W was down, so this press counts as a new one and not as a
  // repeat.
  EXPECT_TRUE(Down("W"));
}

TEST_F(DeviceBindingsTest, UnknownNamesAndBadReadingsAreIgnored) {
  device.OnKey("NoSuchKey", true);
  device.OnGamepadButton("Turbo", true);
  device.OnGamepadAxis("Wheel", 1.0f);
  // A reading that is not a number leaves the axis at 0, while the 7 on the next line is limited
  // to full deflection, 1.
  device.OnGamepadAxis("RightX", std::numeric_limits<float>::quiet_NaN());
  device.OnGamepadAxis("LeftX", 7.0f);
  Frames(1);
  EXPECT_FALSE(Down("NoSuchKey"));
  EXPECT_EQ(Axis("ExcvatorBody"), 0.0f);
  EXPECT_EQ(Axis("Steering"), 1.0f);
}

TEST_F(DeviceBindingsTest, NewBindingsApplyToControlsAlreadyHeld) {
  device.OnKey("R", true);
  Frames(1);
  ASSERT_EQ(Axis("ExcvatorArm"), 1.0f);
  Bindings b = device.bindings();
  b.Rebind(InputDevice::Key, "R", "I");
  // R is still physically held at this point. The new bindings no longer map it to the arm, so the
  // axis must drop to 0 without waiting for a release event.
  device.SetBindings(b);
  Frames(1);
  EXPECT_EQ(Axis("ExcvatorArm"), 0.0f);  // nothing stays stuck on the old key
  device.OnKey("I", true);
  Frames(1);
  EXPECT_EQ(Axis("ExcvatorArm"), 1.0f);
}

}  // namespace
}  // namespace ws
