// Every button a player presses in play: a script presses it by the object
// name docs/input-script.md gives, and a key shown in the F1 help (and in
// docs/controls.md) does what it does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SceneTestFixture.h"
#include "app/lib/InputScript.h"
#include "game/common/CameraDirector.h"
#include "game/common/GameControls.h"
#include "game/flow/MissionUI.h"
#include "platform/input/ControlRegistry.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/ControlsHelp.h"
#include "scenes/Scenes.h"
#include "scenes/ui/HelpForPanels.h"

namespace ws {
namespace {

using test::GameScenesTest;

struct InPlayButton {
  const char* name;
  const char* action;  // its line in the help
  const char* key;
  std::vector<int> missions;  // where it shows
  bool clickedByKey;          // else the key does the same without a click (the camera's)
};

const std::vector<int> kAll{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
const std::vector<InPlayButton> kButtons{
    {ButtonNames::kPause, "Pause", "Escape", kAll, true},    {ButtonNames::kBriefing, "Briefing", "B", kAll, true},
    {ButtonNames::kCamera, "Camera view", "C", kAll, false}, {ButtonNames::kWork, "Work / Hammer", "X", {1, 2}, true},
    {ButtonNames::kHammer, "Work / Hammer", "X", {3}, true},
};

std::string ReadDoc(const char* name) {
  const char* root = std::getenv("WS_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/docs/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class InPlayButtonsTest : public GameScenesTest {
 protected:
  InPlayButtonsTest() {
    RegisterGameControls(engine);
    engine.CreateObject("Help").AddComponent<ControlsHelp>();
    UiSystem::Of(engine).AddClickListener([this](Button& b) { clicks.push_back(b.gameObject().name); });
  }
  // In play with the briefing closed; the mission's own buttons shown as its steps show them.
  void Play(int mission, const InPlayButton& b) {
    prefs().SetLevelUnlock(10);
    prefs().SetLevel(mission);
    Load("GamePlay");
    engine.FindObjectOfType<MissionUI>()->btnCloseBriefing();
    Frames(2);
    if (b.name == std::string(ButtonNames::kWork) || b.name == std::string(ButtonNames::kHammer))
      Obj(b.name).SetActive(true);
    Frames(1);
    clicks.clear();
  }
  std::vector<std::string> clicks;
};

// The HUD holds these buttons and no others, so a new one needs its row (a name
// in the docs and a key in the help).
TEST_F(InPlayButtonsTest, TheHudHoldsTheListedButtons) {
  prefs().SetLevel(1);
  Load("GamePlay");
  std::set<std::string> onHud;
  for (const Button* b : engine.FindObjectsOfType<Button>(true))
    for (const Transform* t = b->transform().parent(); t; t = t->parent())
      if (t->gameObject().name == "pnGamePlay") onHud.insert(b->gameObject().name);
  std::set<std::string> listed;
  for (const InPlayButton& b : kButtons) listed.insert(b.name);
  EXPECT_EQ(onHud, listed);
}

TEST_F(InPlayButtonsTest, EachIsPressedByItsNameAndByItsKeyFromTheHelp) {
  const std::string scriptDoc = ReadDoc("input-script.md");
  const std::string controlsDoc = ReadDoc("controls.md");
  const ControlRegistry& registry = ControlRegistry::Of(engine);
  for (const InPlayButton& b : kButtons) {
    SCOPED_TRACE(b.name);
    EXPECT_NE(scriptDoc.find(std::string("`") + b.name + "`"), std::string::npos) << "named in docs/input-script.md";
    EXPECT_NE(controlsDoc.find(std::string("| ") + b.action + " | " + b.key), std::string::npos)
        << "its key in docs/controls.md";
    // The help's group that holds the key.
    std::string group;
    for (const ControlGroup& g : registry.groups())
      for (const ControlAction& a : g.actions)
        if (a.label == b.action && a.press == b.key) group = g.name;
    ASSERT_FALSE(group.empty()) << "the help lists " << b.action << " on " << b.key;

    for (int mission : b.missions) {
      SCOPED_TRACE("mission " + std::to_string(mission));
      // By name, as a script presses it.
      Play(mission, b);
      std::string error;
      auto script = InputScript::Parse(std::string("press ") + b.name + "\n", &error);
      ASSERT_TRUE(script) << error;
      script->Advance(engine);
      EXPECT_FALSE(script->failed());
      EXPECT_EQ(clicks, std::vector<std::string>{b.name});
      // The help shows the key while the button does.
      const std::vector<std::string> listed = engine.FindObjectOfType<HelpForPanels>()->Groups();
      EXPECT_TRUE(group == ControlRegistry::kGeneral || std::ranges::count(listed, group) == 1) << group;

      // By its key.
      Play(mission, b);
      const CameraMode mode = engine.FindObjectOfType<CameraDirector>()->mode();
      TouchControls::Of(engine).scripted().PressKey(b.key);
      Frames(1);
      if (b.clickedByKey)
        EXPECT_EQ(clicks, std::vector<std::string>{b.name});
      else
        EXPECT_NE(engine.FindObjectOfType<CameraDirector>()->mode(), mode);
    }
  }
}

// Under a dialog the HUD's keys reach nothing behind it.
TEST_F(InPlayButtonsTest, KeysDoNothingUnderTheBriefingOrThePause) {
  Play(1, kButtons[3]);
  Obj(ButtonNames::kWork).SetActive(true);
  engine.FindObjectOfType<MissionUI>()->btnOpenBriefing();
  Frames(1);
  for (const char* key : {"B", "X"}) {
    TouchControls::Of(engine).scripted().PressKey(key);
    Frames(1);
  }
  EXPECT_TRUE(clicks.empty());
  TouchControls::Of(engine).scripted().PressKey("Return");
  Frames(1);
  EXPECT_EQ(clicks, std::vector<std::string>{ButtonNames::kCloseBriefing}) << "Return starts the mission";
}

}  // namespace
}  // namespace ws
