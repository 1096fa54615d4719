// One name for each machine in every text of ours: the objective lines, the
// briefings, the level cards, the help and every other label the screens show,
// and the docs a player reads. The instruction banner keeps its own texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SceneTestFixture.h"
#include "game/common/GameControls.h"
#include "game/flow/MissionObjective.h"
#include "game/flow/MissionUI.h"
#include "platform/input/ControlRegistry.h"
#include "platform/ui/Graphics.h"
#include "scenes/gameplay/GamePlayScene.h"
#include "scenes/ui/HelpForPanels.h"

namespace ws {
namespace {

using test::GameScenesTest;

// The cast keeps bytes above 127, as in UTF-8 text, from reaching std::tolower as negative values,
// for which it is undefined.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool Letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// What in `text` names a machine otherwise than its one name: "excavator",
// "bulldozer", "magnet crane", "magnet picker", "van", "loader", "concrete
// mixer", "road roller".
std::vector<std::string> OtherNames(const std::string& text) {
  const std::string s = Lower(text);
  std::vector<std::string> out;
  // Names of no machine of ours, or of the wrong one.
  for (const char* other : {"magnet excavator", "buldozer", "digger", "dozer", "truck", "lorry", "forklift",
                            "steamroller", "cement", "tower crane"})
    for (size_t at = s.find(other); at != std::string::npos; at = s.find(other, at + 1))
      if (at == 0 || !Letter(s[at - 1])) out.push_back(other);  // "bulldozer" holds no word "dozer"
  // A machine's last word always comes with its first.
  struct Full {
    // The word searched for, which is a fault wherever it stands alone.
    const char* head;
    // What must stand right before it, its closing space included, so a line break between the two
    // words counts as a fault too.
    const char* first;
  };
  for (const Full f :
       {Full{"crane", "magnet "}, Full{"picker", "magnet "}, Full{"mixer", "concrete "}, Full{"roller", "road "}}) {
    const std::string head = f.head, first = f.first;
    for (size_t at = s.find(head); at != std::string::npos; at = s.find(head, at + 1)) {
      // Only the letter in front is checked, so "cranes" and "picker's" still count as the
      // machine's word.
      if (at > 0 && Letter(s[at - 1])) continue;  // "controller"
      // The length test has to come first: near the start of the text the unsigned subtraction
      // would wrap round and compare would throw. In "drive the magnet crane" the head is at 17,
      // so the 7 characters from 10 are compared with "magnet " and match.
      if (at < first.size() || s.compare(at - first.size(), first.size(), first) != 0)
        out.push_back("\"" + head + "\" without \"" + first + "\"");
    }
  }
  return out;
}

TEST(MachineNames, TheRuleFindsEveryOtherName) {
  struct Case {
    const char* text;
    size_t faults;
  };
  // Exact counts show that each fault is reported once. The bulldozer line gives 3: "dozer" and
  // "truck" from the list of foreign names, and "crane" without "magnet "; the "dozer" inside
  // "bulldozer" is passed over.
  for (const Case& c : std::vector<Case>{{"Drive the magnet crane to the pipe", 0},
                                         {"Park the crane on the green place", 1},
                                         {"Drive the magnet excavator to the site", 1},
                                         {"Lower the picker's magnet", 1},
                                         {"Lower the magnet picker's magnet", 0},
                                         {"Drive the mixer, then the roller", 2},
                                         {"The road roller and the concrete mixer", 0},
                                         {"the bulldozer, not the dozer or the crane truck", 3},
                                         {"Driving controller", 0}})
    EXPECT_EQ(OtherNames(c.text).size(), c.faults) << c.text;
}

// The name is relative to WS_SOURCE_DIR, or to the working directory when that is unset. A file
// that does not open reads as an empty string.
std::string ReadDoc(const std::string& name) {
  const char* root = std::getenv("WS_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The walk starts at the object itself, so the banner's own text is left out as well as those
// below it.
bool UnderBanner(const GameObject& o) {
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (t->gameObject().name == "RuntimeInstruct") return true;
  return false;
}

// All texts are gathered first, each with the place it came from, and judged together at the end.
// ADD_FAILURE does not stop the test, so one run lists every wrong name.
TEST_F(GameScenesTest, EveryTextOfOursNamesEachMachineOneWay) {
  RegisterGameControls(engine);
  std::vector<std::pair<std::string, std::string>> texts;  // where, what
  // Reads the scene loaded at the time of the call, so it has to follow each Load; the strings are
  // copied and outlast the scene.
  const auto screenTexts = [&](const std::string& where) {
    for (const Text* t : engine.FindObjectsOfType<Text>(true))
      if (!UnderBanner(t->gameObject())) texts.emplace_back(where, t->text);
  };
  for (const std::string& b : MissionBriefings()) texts.emplace_back("briefing", b);
  for (const ControlGroup& g : ControlRegistry::Of(engine).groups()) {
    texts.emplace_back("help", g.name);
    for (const ControlAction& a : g.actions) texts.emplace_back("help " + g.name, a.label);
  }
  prefs().SetLevelUnlock(10);
  for (const char* scene : {"MainMenu", "LevelSelection"}) {
    Load(scene);
    screenTexts(scene);
  }
  for (int mission = 1; mission <= 10; ++mission) {
    // Set before the loads, so that both scenes open on this mission.
    prefs().SetLevel(mission);
    Load("LoadingScene");
    screenTexts("loading screen");
    Load("GamePlay");
    const std::string where = "mission " + std::to_string(mission);
    screenTexts(where);
    // The steps come from the objective itself, which covers the later ones without playing the
    // mission through.
    const std::vector<ObjectiveStep>* steps = engine.FindObjectOfType<MissionObjective>()->StepsOf(mission);
    ASSERT_TRUE(steps) << where;
    for (const ObjectiveStep& s : *steps) texts.emplace_back(where + " step", s.text);
  }
  for (const char* doc : {"README.md", "docs/controls.md", "docs/input-script.md"})
    texts.emplace_back(doc, ReadDoc(doc));
  // A floor on the haul: with hardly any texts gathered, the loop below would pass without having
  // checked much.
  EXPECT_GT(texts.size(), 200u);
  for (const auto& [where, text] : texts)
    for (const std::string& other : OtherNames(text))
      ADD_FAILURE() << where << ": " << other << " in \"" << text << "\"";
}

// The arm panel is the excavator's and the magnet crane's: the help names the
// one in hand, in the briefing's list and in play.
TEST_F(GameScenesTest, TheHelpNamesTheArmOfTheMachineInHand) {
  RegisterGameControls(engine);
  struct Case {
    int mission;
    const char* arm;
  };
  for (const Case& c : std::vector<Case>{{1, "Excavator arm"},
                                         {2, "Magnet crane arm"},
                                         {5, "Magnet picker arm"},
                                         {6, "Excavator arm"},
                                         {7, "Magnet crane arm"},
                                         {9, "Magnet crane arm"}}) {
    SCOPED_TRACE("mission " + std::to_string(c.mission));
    prefs().SetLevelUnlock(10);
    prefs().SetLevel(c.mission);
    Load("GamePlay");
    auto* follow = engine.FindObjectOfType<HelpForPanels>();
    ASSERT_TRUE(follow);
    // The first pass sees the briefing still open after the load; closing it at the end of that
    // pass puts the second one in play.
    for (int phase = 0; phase < 2; ++phase) {
      const std::vector<std::string> groups = follow->Groups();
      EXPECT_EQ(std::ranges::count(groups, c.arm), 1) << (phase ? "in play" : "briefing");
      for (const char* other : {"Excavator arm", "Magnet crane arm", "Magnet picker arm"}) {
        // Made a std::string so that the characters are compared, not two pointers.
        if (other == std::string(c.arm)) continue;
        EXPECT_EQ(std::ranges::count(groups, other), 0) << other;
      }
      engine.FindObjectOfType<MissionUI>()->btnCloseBriefing();
      Frames(2);
    }
  }
}

}  // namespace
}  // namespace ws
