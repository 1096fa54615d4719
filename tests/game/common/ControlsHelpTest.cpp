/*
 * Drives the controls help panel through simulated keys and pad buttons and reads back the text it
 * displays. Input goes into a bindings source, a frame is run so the help component can react, and
 * the helpers then collect the panel's Text components to compare labels and bindings. State
 * changes are checked after a frame, because input and rebuilding take effect there.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "GameControlsFixture.h"
#include "platform/input/DeviceBindingsSource.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/ControlsHelp.h"
#include "platform/ui/Graphics.h"

namespace ws {
namespace {

class ControlsHelpTest : public test::GameControlsTest {
 protected:
  // The base class constructor has already registered the game's controls when this initializer
  // runs, so Defaults() is filled in.
  DeviceBindingsSource& device = TouchControls::Of(engine).AddSource<DeviceBindingsSource>(Defaults());
  ControlsHelp& help = engine.CreateObject("Help").AddComponent<ControlsHelp>();

  // Press and release both arrive before the single frame, so this relies on the source still
  // reporting a tap that ended between two polls.
  void Tap(const char* key) {
    device.OnKey(key, true);
    device.OnKey(key, false);
    Frames(1);
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    // There is no panel until the help has been shown, and the result is then empty.
    if (help.panel())
      for (Text* t : help.panel()->GetComponentsInChildren<Text>()) out.push_back(t->text);
    return out;
  }
  bool Shows(std::string_view s) {
    auto t = Texts();
    return std::find(t.begin(), t.end(), s) != t.end();
  }
  // The bindings column next to a row label.
  std::string Row(std::string_view label) {
    auto t = Texts();
    auto it = std::find(t.begin(), t.end(), label);
    // Relies on the panel creating the bindings text directly after its label. A label that is
    // missing or comes last gives an empty string, and the first match wins if a label occurs
    // twice.
    return it == t.end() || it + 1 == t.end() ? "" : *(it + 1);
  }
};

TEST_F(ControlsHelpTest, F1TogglesAPanelListingTheGroupsInUse) {
  help.SetGroups({"Driving"});
  Frames(1);
  EXPECT_FALSE(help.visible());
  EXPECT_EQ(help.panel(), nullptr);

  Tap("F1");
  ASSERT_TRUE(help.visible());
  ASSERT_NE(help.panel(), nullptr);
  EXPECT_TRUE(help.panel()->activeInHierarchy());
  EXPECT_NE(help.panel()->GetComponent<Canvas>(), nullptr);
  EXPECT_TRUE(Shows("Driving"));
  EXPECT_TRUE(Shows("General"));
  EXPECT_FALSE(Shows("Walking"));
  EXPECT_EQ(Row("Forward"), "W, Up Arrow, Left stick up");
  EXPECT_EQ(Row("Handbrake"), "Space, Pad A, Left trigger");
  EXPECT_EQ(Row("Pause"), "Escape, Start");

  Tap("F1");
  EXPECT_FALSE(help.visible());
  // Hiding deactivates the panel but keeps the object, so the pointer is still usable here.
  EXPECT_FALSE(help.panel()->activeInHierarchy());

  device.OnGamepadButton("Back", true);
  Frames(1);
  EXPECT_TRUE(help.visible());
}

TEST_F(ControlsHelpTest, GroupsAndRemapsShowWhenOpened) {
  help.SetGroups({"Excavator arm", "Walking", "No such group"});
  help.Show(true);
  Frames(1);
  EXPECT_FALSE(Shows("Driving"));
  EXPECT_TRUE(Shows("Excavator arm"));
  EXPECT_TRUE(Shows("Walking"));
  EXPECT_EQ(Row("Boom up"), "R, Right stick up");
  EXPECT_EQ(Row("Swing left"), "Q, Right stick left");
  EXPECT_EQ(Row("Arm in"), "G, Left shoulder");

  // The rebinding is made on a copy and counts once SetBindings hands it back; Refresh then
  // rebuilds the open panel.
  Bindings b = device.bindings();
  b.Rebind(InputDevice::Key, "R", "I");
  device.SetBindings(b);
  help.Refresh();
  Frames(1);  // the old panel goes at the end of the frame
  EXPECT_EQ(Row("Boom up"), "I, Right stick up");
  EXPECT_EQ(engine.FindAll("ControlsHelpPanel", true).size(), 1u);

  help.SetGroups({"Magnet picker arm"});
  Frames(1);
  EXPECT_TRUE(Shows("Magnet picker arm"));
  EXPECT_FALSE(Shows("Excavator arm"));
}

TEST_F(ControlsHelpTest, ToggleWorksWhileTheGameIsPaused) {
  // With time scaled to zero, frames still run and input is still polled, which is what lets help
  // open during a pause.
  engine.time().timeScale = 0.0f;
  Tap("F1");
  EXPECT_TRUE(help.visible());
}

}  // namespace
}  // namespace ws
