/*
 * Loads the game's scenes one at a time and checks what a player finds there: which buttons can be
 * clicked, what their labels and texts hold, which missions are locked, and when the loading
 * screen moves on. Saved progress and the debug flag are set before a scene is loaded, then
 * buttons are pressed by name or time is run frame by frame. Expected button lists are exact, so a
 * surplus button fails as surely as a lacking one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "SceneTestFixture.h"
#include "game/flow/LevelSelection.h"
#include "platform/ui/Graphics.h"
#include "scenes/ui/ProgressBar.h"

namespace ws {
namespace {

using test::GameScenesTest;
using Names = std::vector<std::string>;

// Takes its argument by value, so the caller's list keeps its order. Sorting both sides lets the
// comparisons ignore layout order while still noticing duplicates.
Names Sorted(Names v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST_F(GameScenesTest, ScenesAreRegisteredInBuildOrder) {
  const Names expected{"Consent", "Splash", "MainMenu", "LevelSelection", "LoadingScene", "GamePlay"};
  ASSERT_EQ(engine.sceneManager().sceneCountInBuildSettings(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(engine.sceneManager().Get(i)->name, expected[static_cast<size_t>(i)]);
}

TEST_F(GameScenesTest, EveryScreenOffersItsLabelledButtons) {
  struct Case {
    const char* scene;
    Names buttons;
  };
  const std::vector<Case> cases{
      {"Consent", {"PrivacyPolicyButton", "QuitButton", "ContinueButton"}},
      {"Splash", {}},
      {"MainMenu", {"PlayButton", "MoreFunButton", "RateNowButton", "SettingsButton", "QuitButton"}},
      {"LevelSelection", {"RepairModeButton", "NewPipelineModeButton", "BackButton"}},
      {"LoadingScene", {}},
      {"GamePlay", {"PauseButton", "BriefingButton", "CameraButton", "CloseBriefingButton"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    Load(c.scene);
    EXPECT_EQ(Sorted(VisibleButtons()), Sorted(c.buttons));
    std::set<std::string> names;
    for (Button* b : engine.FindObjectsOfType<Button>(true)) {
      // The search can also return buttons that belong to another scene than the active one; they
      // are left out of the name and label checks.
      if (&b->gameObject().scene() != &engine.activeScene()) continue;
      // Names must be unique because Press looks a button up by name and clicks the first active
      // match.
      EXPECT_TRUE(names.insert(b->gameObject().name).second) << "two buttons named " << b->gameObject().name;
      Transform* label = b->transform().Find("Label");
      ASSERT_TRUE(label) << b->gameObject().name;
      EXPECT_FALSE(label->gameObject().GetComponent<Text>()->text.empty()) << b->gameObject().name;
    }
  }
}

TEST_F(GameScenesTest, ConsentScreenExplainsAndLinksThePolicy) {
  Load("Consent");
  EXPECT_NE(Obj("ConsentText").GetComponent<Text>()->text.find("privacy policy"), std::string::npos);
  ASSERT_TRUE(Press("PrivacyPolicyButton"));
  ASSERT_EQ(engine.application().openedUrls().size(), 1u);
  EXPECT_TRUE(engine.application().openedUrls()[0].starts_with("https://"));
  EXPECT_TRUE(engine.application().openedUrls()[0].ends_with("/PrivacyPolicy.html"));
  EXPECT_EQ(engine.Find("TarvexSdk")->GetComponent<TarvexSdk>(), TarvexSdk::Instance());
}

TEST_F(GameScenesTest, DeveloperKeysAreOnlyInDebugBuilds) {
  for (bool debug : {false, true}) {
    // Set before the load, so that the scene is built with the flag in place.
    engine.application().isDebugBuild = debug;
    Load("Consent");
    EXPECT_EQ(engine.Find("DeveloperKeys") != nullptr, debug);
  }
}

TEST_F(GameScenesTest, LevelSelectionListsTwoGroupsAndLocksWhatIsNotUnlocked) {
  prefs().SetLevelUnlock(3);
  Load("LevelSelection");
  auto* selection = engine.FindObjectOfType<LevelSelection>();
  ASSERT_EQ(selection->levels.size(), 10u);
  for (int n = 1; n <= 10; ++n) {
    // Missions count from 1 and the list from 0, so mission n sits at n - 1.
    Button& button = *selection->levels[static_cast<size_t>(n - 1)];
    EXPECT_EQ(button.gameObject().name, "Level" + std::to_string(n) + "Button") << "mission order";
    GameObject& lock = button.transform().Find("lock")->gameObject();
    EXPECT_EQ(button.enabled(), n <= 3) << n;
    EXPECT_EQ(lock.activeSelf(), n > 3) << n;
    if (n > 3) {
      const auto& sprite = lock.GetComponent<Image>()->sprite;
      ASSERT_TRUE(sprite && sprite->texture) << n;
      const auto& px = sprite->texture->rgba;
      EXPECT_TRUE(std::any_of(px.begin(), px.end(), [](std::uint8_t a) { return a == 255; })) << "a drawn padlock";
    }
  }

  struct Group {
    const char* mode;
    const char* back;
    Names missions;
  };
  const std::vector<Group> groups{
      {"RepairModeButton", "RepairBackButton", {"Level1Button", "Level2Button", "Level3Button", "Level6Button"}},
      {"NewPipelineModeButton",
       "PipelineBackButton",
       {"Level4Button", "Level5Button", "Level7Button", "Level8Button", "Level9Button", "Level10Button"}}};
  for (const Group& g : groups) {
    SCOPED_TRACE(g.mode);
    ASSERT_TRUE(Press(g.mode));
    // The back button is clickable in both groups, whatever is unlocked.
    Names clickable{g.back};
    for (const auto& m : g.missions) {
      EXPECT_TRUE(Obj(m).activeInHierarchy()) << m << " is listed";
      // Skips the five letters of "Level" and lets stoi stop at the first non-digit, so
      // "Level10Button" gives 10. With three missions unlocked, the repair group offers 1, 2 and 3
      // but not 6, and the pipeline group only its back button.
      if (std::stoi(m.substr(5)) <= 3) clickable.push_back(m);
    }
    EXPECT_EQ(Sorted(VisibleButtons()), Sorted(clickable));
    // Going back matters for the loop too: the next group's mode button has to be on screen again
    // to be pressed.
    ASSERT_TRUE(Press(g.back));
    EXPECT_TRUE(Obj("ModeSelection").activeSelf());
  }
}

TEST_F(GameScenesTest, LoadingScreenBarFillsOverItsWait) {
  prefs().SetLevel(4);
  Load("LoadingScene");
  EXPECT_EQ(Obj("MissionName").GetComponent<Text>()->text, "Mission 4");
  auto* bar = engine.FindObjectOfType<ProgressBar>();
  ASSERT_TRUE(bar);
  // Load has already run one frame, so one is taken off to reach 2.5 s in all, half of a five
  // second wait.
  Seconds(2.5 - kFrame);
  EXPECT_NEAR(bar->value, 0.5f, 0.01f);
  EXPECT_NEAR(bar->fill->anchorMax.x, 0.5f, 0.01f);
  // Now at 4.95 s, where the bar should read about 0.99 and the scene must not have changed yet;
  // the next 0.1 s crosses the five second mark.
  Seconds(2.45);
  EXPECT_EQ(sceneName(), "LoadingScene");
  EXPECT_GT(bar->value, 0.98f);
  Seconds(0.1);
  EXPECT_EQ(sceneName(), "GamePlay");
}

}  // namespace
}  // namespace ws
