/*
 * Takes the screens around a mission one at a time: consent, splash, loading, main menu, level
 * selection and briefing, then the kept objects and the developer keys. Each fixture registers the
 * real screen in a small scene and plain stubs for the scenes it leads to, so a test can press a
 * button, run frames and see where the load went. The Open and Start helpers store progress before
 * loading, then run one frame so that the screen has started. The menu fixtures load a consent
 * scene in their constructors to have an ad layer that stays through later loads. The screen
 * pointers are set again by each build.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "FlowFixture.h"
#include "game/flow/KeyPressPaused.h"
#include "game/flow/LevelSelection.h"
#include "game/flow/LoadingScene.h"
#include "game/flow/MainMenuUI.h"
#include "game/flow/MissionUI.h"
#include "game/flow/PrivacyPolicyController.h"
#include "game/flow/SplashScene.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"

namespace ws {
namespace {

using test::FlowTest;

// --- Consent ---------------------------------------------------------------

class ConsentTest : public FlowTest {
 protected:
  // The order of registration matters: Splash takes the build index after Consent, and Continue
  // goes to the next scene in that order.
  ConsentTest() {
    AddScene("Consent", [this](Engine& e, ws::Scene&) {
      AddAdLayer();
      consent = &e.CreateObject("ConsentPanel").AddComponent<PrivacyPolicyController>();
    });
    StubScene("Splash");
  }
  PrivacyPolicyController* consent = nullptr;
};

TEST_F(ConsentTest, FirstRunWaitsForContinueWhichStoresTheAgreement) {
  engine.LoadSceneNow("Consent");
  // No time limit closes the screen. After five seconds without a press it is still open.
  Seconds(5);
  EXPECT_EQ(sceneName(), "Consent");
  EXPECT_TRUE(consent->gameObject().activeSelf());
  // Asks for the key itself, since reading the number with a default of 0 could not tell a missing
  // key from a stored 0.
  EXPECT_FALSE(store->HasKey("PolicyAgreed"));

  consent->OnClickContinueButton();
  EXPECT_FALSE(consent->gameObject().activeSelf());
  // Durable at once: another handle on the same file sees it.
  auto other = KeyValueStore::Open(dir / kStoreFileName, engine.log());
  EXPECT_EQ(other->GetInt("PolicyAgreed", 0), 1);
  Frames(1);
  EXPECT_EQ(sceneName(), "Splash") << "the next scene in build order";
  EXPECT_TRUE(TarvexSdk::Instance()) << "the ad layer is kept";
}

TEST_F(ConsentTest, LaterRunsSkipTheScreen) {
  // Written before the load, as an earlier run would have left it, so the screen moves on within
  // the first frame and no button is pressed.
  store->SetInt("PolicyAgreed", 1);
  engine.LoadSceneNow("Consent");
  Frames(1);
  EXPECT_EQ(sceneName(), "Splash");
}

TEST_F(ConsentTest, QuitAndPrivacyPolicyButtons) {
  engine.LoadSceneNow("Consent");
  Frames(1);
  consent->OnClickPrivayButton();
  ASSERT_EQ(engine.application().openedUrls().size(), 1u);
  // Only the end of the address is compared, which leaves the host open.
  EXPECT_TRUE(engine.application().openedUrls()[0].ends_with("/PrivacyPolicy.html"));
  EXPECT_FALSE(engine.application().quitRequested());
  consent->OnClickQuitButton();
  // Quitting is recorded by the headless application and does not end the process, so the checks
  // below can still run.
  EXPECT_TRUE(engine.application().quitRequested());
  EXPECT_EQ(engine.application().exitCode(), 0);
  // Neither reading the policy nor quitting counts as agreement, so the next run asks again.
  EXPECT_FALSE(store->HasKey("PolicyAgreed"));
}

// --- Splash and loading screen ------------------------------------------

class TimedScreensTest : public FlowTest {
 protected:
  TimedScreensTest() {
    AddScene("Splash", [](Engine& e, ws::Scene&) { e.CreateObject("Splash").AddComponent<SplashScene>(); });
    AddScene("LoadingScene", [](Engine& e, ws::Scene&) { e.CreateObject("Loading").AddComponent<LoadingScene>(); });
    StubScene("MainMenu");
    StubScene("GamePlay");
  }
};

TEST_F(TimedScreensTest, SplashOpensTheMainMenuAfterThreeSeconds) {
  engine.LoadSceneNow("Splash");
  // Together with the step below this checks 2.98 s and 3.02 s, on either side of the three
  // seconds.
  Seconds(2.98);
  EXPECT_EQ(sceneName(), "Splash") << "not yet at 2.98 s";
  Seconds(0.04);
  EXPECT_EQ(sceneName(), "MainMenu");
}

TEST_F(TimedScreensTest, LoadingScreenResetsTimeAndOpensGamePlayAfterFiveSeconds) {
  engine.time().timeScale = 0.0f;  // left by a paused mission's Replay
  engine.LoadSceneNow("LoadingScene");
  // This frame counts towards the five seconds: 0.02 + 4.96 gives 4.98 s at the first check and
  // 5.02 s at the second.
  Frames(1);
  // The reset has to come from the loading screen itself, as a time scale left at 0 would hold up
  // a wait that runs on game time.
  EXPECT_EQ(engine.time().timeScale, 1.0f);
  Seconds(4.96);
  EXPECT_EQ(sceneName(), "LoadingScene") << "not yet at 4.98 s";
  Seconds(0.04);
  EXPECT_EQ(sceneName(), "GamePlay");
}

// --- Main menu -----------------------------------------------------------

class MainMenuTest : public FlowTest {
 protected:
  // The consent scene here holds nothing but the ad layer. It is loaded once, before the menu is
  // opened, so each Open finds the layer already there.
  MainMenuTest() {
    AddScene("Consent", [this](Engine&, ws::Scene&) { AddAdLayer(); });
    AddScene("MainMenu", [this](Engine& e, ws::Scene&) {
      menu = &e.CreateObject("MainMenu").AddComponent<MainMenuUI>();
      menu->TemporaryLoading = e.CreateObject("TemporaryLoading");
      menu->NotSavingNote = e.CreateObject("NotSavingNote");
      menu->NotSavingNote->SetActive(false);
      // An empty clip is enough, as the tests only compare which clip the source was given and
      // count the plays.
      menu->BtnClickClip = std::make_shared<AudioClip>();
    });
    StubScene("LevelSelection");
    engine.LoadSceneNow("Consent");
  }
  void Open() {
    engine.LoadSceneNow("MainMenu");
    Frames(1);
  }
  MainMenuUI* menu = nullptr;
};

TEST_F(MainMenuTest, OpeningResetsTheGameAndAsksForTheSplashAdThenTheBanner) {
  // Audio and time scale start in the state a paused mission could leave, so the checks below show
  // that the menu resets both.
  AudioSystem::Of(engine).SetPaused(true);
  engine.time().timeScale = 0.0f;
  Open();
  // The list is compared as a whole, so the order counts too: the splash ad comes before the
  // banner.
  EXPECT_EQ(AdLines(), (std::vector<std::string>{"ShowSplashAd", "ShowBanner"}));
  EXPECT_EQ(TarvexSdk::Instance()->admobBannerPosition, BannerPosition::Top);
  EXPECT_FALSE(menu->TemporaryLoading->activeSelf());
  EXPECT_FALSE(AudioSystem::Of(engine).paused());
  EXPECT_EQ(engine.time().timeScale, 1.0f);
  // The scene builder leaves srcBtnClick unset, so the menu has to provide the source itself, on
  // its own object.
  ASSERT_TRUE(menu->srcBtnClick);
  EXPECT_EQ(&menu->srcBtnClick->gameObject(), &menu->gameObject());
}

TEST_F(MainMenuTest, EveryEighthOpeningLogsTheRatePrompt) {
  for (int opening = 1; opening <= 8; ++opening) {
    // Lines of the opening before would otherwise still satisfy the log checks.
    ClearLines();
    Open();
    // The first opening makes the counter 2, so the seventh reaches 8 and logs the prompt, while
    // the eighth makes it 9 and logs none.
    const int counter = opening + 1;  // a fresh store starts the counter at 1
    EXPECT_TRUE(engine.log().Contains(std::to_string(counter)));
    EXPECT_EQ(store->GetInt("rateUs", 0), counter);
    EXPECT_EQ(engine.log().Contains("in rateus"), counter == 8) << "opening " << opening;
  }
}

TEST_F(MainMenuTest, ButtonsClickAndReachTheirTargets) {
  Open();
  // Drops the two ad requests of the opening, leaving only what the buttons ask for.
  ClearLines();
  menu->btn_More_Fun();
  menu->btn_rate_Now();
  EXPECT_EQ(AdLines(), (std::vector<std::string>{"MoreFun", "RateUs"}));
  // One play for each of the two presses.
  EXPECT_EQ(menu->srcBtnClick->playCount(), 2);
  EXPECT_EQ(menu->srcBtnClick->clip, menu->BtnClickClip);

  menu->btn_Play();
  EXPECT_EQ(menu->srcBtnClick->playCount(), 3);
  // The loading picture appears within the press, while the scene changes only with the next
  // frame.
  EXPECT_TRUE(menu->TemporaryLoading->activeSelf());
  Frames(1);
  EXPECT_EQ(sceneName(), "LevelSelection");
}

TEST_F(MainMenuTest, SaysQuietlyWhenProgressIsNotBeingSaved) {
  Open();
  EXPECT_FALSE(menu->NotSavingNote->activeSelf()) << "a store on a file that takes writes";

  // A store without a file behind it, which the menu should report. The local owner has to outlive
  // its use by Preferences.
  auto memory = KeyValueStore::OpenInMemory();
  Preferences::Attach(memory.get());
  // The shared instance is dropped after each Attach, so that the next one is made on the newly
  // attached store.
  Preferences::ResetInstance();
  Open();
  EXPECT_TRUE(menu->NotSavingNote->activeSelf()) << "progress only in memory";

  // Back to the file store before memory is destroyed at the end of the test, since Attach was
  // given only a raw pointer.
  Preferences::Attach(store.get());
  Preferences::ResetInstance();
  Open();
  EXPECT_FALSE(menu->NotSavingNote->activeSelf());
}

TEST_F(MainMenuTest, WorksWithoutTheAdLayer) {
  // The constructor has already added an ad layer, so the instance is reset to leave the menu
  // without one.
  TarvexSdk::ResetInstance();
  ClearLines();
  Open();
  menu->btn_More_Fun();
  menu->btn_rate_Now();
  // With no instance AdLines is empty by itself. The point is that opening the menu and pressing
  // both buttons gets this far.
  EXPECT_TRUE(AdLines().empty());
}

// --- Level selection -----------------------------------------------------

class LevelSelectionTest : public FlowTest {
 protected:
  LevelSelectionTest() {
    AddScene("Consent", [this](Engine&, ws::Scene&) { AddAdLayer(); });
    AddScene("LevelSelection", [this](Engine& e, ws::Scene&) {
      selection = &e.CreateObject("LevelSelection").AddComponent<LevelSelection>();
      selection->lockSprite = std::make_shared<Sprite>();
      for (int i = 0; i < 10; ++i) {
        auto& button = e.CreateObject("Level" + std::to_string(i + 1) + "Button").AddComponent<Button>();
        // Lock() finds this child by its name, so the two have to agree.
        e.CreateObject("lock", &button.transform()).AddComponent<Image>();
        selection->levels.emplace_back(button);
        // Each button gets a picture of its own, different from lockSprite, so comparing pointers
        // tells which one was used.
        selection->multipleLockSprite.push_back(std::make_shared<Sprite>());
      }
      selection->ModeSelection = e.CreateObject("ModeSelection");
      selection->RepairModePanel = e.CreateObject("RepairModePanel");
      selection->NewPipelineModePanel = e.CreateObject("NewPipelineModePanel");
      // Copied while the scene is built, so a test has to set the fixture's flag before it calls
      // Open.
      selection->multipleLocks = multipleLocks;
    });
    StubScene("LoadingScene");
    StubScene("MainMenu");
    engine.LoadSceneNow("Consent");
  }
  void Open(int unlocked) {
    prefs().SetLevelUnlock(unlocked);
    engine.LoadSceneNow("LevelSelection");
    Frames(1);
  }
  // Takes an index from 0, so Lock(3) belongs to mission 4. Button and child must both exist.
  GameObject& Lock(int i) { return selection->levels[static_cast<size_t>(i)]->transform().Find("lock")->gameObject(); }

  LevelSelection* selection = nullptr;
  bool multipleLocks = false;
};

TEST_F(LevelSelectionTest, LockedMissionsAreDisabledAndShowTheLock) {
  for (bool perButton : {false, true}) {
    SCOPED_TRACE(perButton ? "a lock picture per button" : "one lock picture");
    multipleLocks = perButton;
    Open(3);
    for (int i = 0; i < 10; ++i) {
      // With three missions open, indexes 0 to 2 can be picked and index 3, mission 4, is the
      // first one locked.
      const bool locked = i >= 3;
      EXPECT_EQ(selection->levels[static_cast<size_t>(i)]->enabled(), !locked) << "button " << i;
      EXPECT_EQ(Lock(i).activeSelf(), locked) << "button " << i;
      if (locked) {
        const auto& expected =
            perButton ? selection->multipleLockSprite[static_cast<size_t>(i)] : selection->lockSprite;
        // The sprite is checked only on locked buttons, as the lock of an open mission is hidden.
        EXPECT_EQ(Lock(i).GetComponent<Image>()->sprite, expected) << "button " << i;
      }
    }
    // Click reports whether the press was taken, so a disabled button answers false.
    EXPECT_FALSE(selection->levels[3]->Click()) << "a locked mission cannot be picked";
  }
}

TEST_F(LevelSelectionTest, MissionsOpenedForTheRunAreSelectableButNotStored) {
  prefs().OpenForThisRun(6);
  Open(2);
  // The larger of the two numbers decides: 6 opened for the run against 2 earned gives six
  // buttons, and 8 earned below gives eight.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(selection->levels[static_cast<size_t>(i)]->enabled(), i < 6) << i;
  EXPECT_EQ(prefs().LevelUnlock(), 2);
  // The opening for the run must not leak into the saved progress, so the store is read as well as
  // the preferences.
  EXPECT_EQ(store->GetInt("levelUnlock", 0), 2);
  Open(8);  // the player's own progress beyond the opening
  for (int i = 0; i < 10; ++i) EXPECT_EQ(selection->levels[static_cast<size_t>(i)]->enabled(), i < 8) << i;
}

TEST_F(LevelSelectionTest, OpeningResetsTimeAndAsksForTheMenuAd) {
  engine.time().timeScale = 0.0f;
  ClearLines();
  Open(1);
  EXPECT_EQ(engine.time().timeScale, 1.0f);
  EXPECT_EQ(AdLines(), (std::vector<std::string>{"ShowSequence 0"}));
  ASSERT_TRUE(selection->srcBtnClick);
  // The source exists after opening but has not played, so the click sound belongs to presses
  // alone.
  EXPECT_EQ(selection->srcBtnClick->playCount(), 0);
}

// Presses a mission button during a frame's update, as a player's click lands.
class ClickInUpdate : public Component {
 public:
  std::function<void()> click;
  void Update() override {
    // The function is taken out and the member emptied before the call, so a click happens once
    // although Update runs each frame.
    if (click) std::exchange(click, nullptr)();
  }
};

TEST_F(LevelSelectionTest, PickingAMissionStoresItAndLoadsAFrameLater) {
  Open(10);
  // Created after Open, because the load would have removed it with the old scene.
  auto& clicker = engine.CreateObject("Clicker").AddComponent<ClickInUpdate>();
  clicker.click = [this] { selection->btnSelectLevel(7); };
  // The click falls inside this frame's update. The mission is stored at once, and the scene
  // changes in the frame after, which a press made between frames could not show.
  Frames(1);
  EXPECT_EQ(prefs().Level(), 7);
  EXPECT_EQ(store->GetInt("level", 0), 7);
  EXPECT_EQ(sceneName(), "LevelSelection") << "not in the frame of the click";
  Frames(1);
  EXPECT_EQ(sceneName(), "LoadingScene");
}

TEST_F(LevelSelectionTest, ModeButtonsSwitchTheGroups) {
  Open(1);
  struct Case {
    std::function<void(LevelSelection&)> press;
    bool modes, repair, pipeline;
  };
  // The cases run one after another on the same scene, so each also has to switch off what the one
  // before left on. The last returns to the mode choice from the pipeline group.
  const std::vector<Case> cases{{[](LevelSelection& s) { s.RepairMode(); }, false, true, false},
                                {[](LevelSelection& s) { s.NewPipelineMode(); }, false, false, true},
                                {[](LevelSelection& s) { s.ModeBack(); }, true, false, false}};
  for (const Case& c : cases) {
    c.press(*selection);
    EXPECT_EQ(selection->ModeSelection->activeSelf(), c.modes);
    EXPECT_EQ(selection->RepairModePanel->activeSelf(), c.repair);
    EXPECT_EQ(selection->NewPipelineModePanel->activeSelf(), c.pipeline);
  }
  selection->btn_back();
  Frames(1);
  EXPECT_EQ(sceneName(), "MainMenu");
}

// --- Briefing --------------------------------------------------------------

class BriefingTest : public FlowTest {
 protected:
  BriefingTest() {
    AddScene("GamePlay", [this](Engine& e, ws::Scene&) {
      briefing = &e.CreateObject("MissionUI").AddComponent<MissionUI>();
      briefing->panelMission = e.CreateObject("BriefingPanel");
      briefing->panelMission->SetActive(false);
      briefing->txtMission = e.CreateObject("BriefingText").AddComponent<Text>();
      // A text unlike each briefing, so it is clear whether the screen replaced it.
      briefing->txtMission->text = "scene text";
      // Ten entries, with mission n at index n - 1: mission 4 gets "briefing 4".
      for (int n = 1; n <= 10; ++n) briefing->missions.push_back("briefing " + std::to_string(n));
    });
  }
  void Start(int level) {
    prefs().SetLevel(level);
    engine.LoadSceneNow("GamePlay");
    Frames(1);
  }
  MissionUI* briefing = nullptr;
};

TEST_F(BriefingTest, OpensWithTheMissionTextAndHoldsTheGameUntilClosed) {
  Start(4);
  EXPECT_TRUE(briefing->panelMission->activeSelf());
  EXPECT_EQ(briefing->txtMission->text, "briefing 4");
  EXPECT_EQ(engine.time().timeScale, 0.0f);
  // Closing must start time again and reopening must stop it, so the panel and the time scale are
  // checked as a pair at each step.
  briefing->btnCloseBriefing();
  EXPECT_FALSE(briefing->panelMission->activeSelf());
  EXPECT_EQ(engine.time().timeScale, 1.0f);
  briefing->btnOpenBriefing();
  EXPECT_TRUE(briefing->panelMission->activeSelf());
  EXPECT_EQ(engine.time().timeScale, 0.0f);
}

TEST_F(BriefingTest, AMissionWithoutABriefingKeepsTheSceneText) {
  // The first number past the ten briefings. The panel still opens, and the text is left as the
  // scene had it.
  Start(11);
  EXPECT_TRUE(briefing->panelMission->activeSelf());
  EXPECT_EQ(briefing->txtMission->text, "scene text");
}

// --- Keep-alive and developer keys ----------------------------------------

TEST_F(FlowTest, OnlyTheFirstKeptObjectSurvives) {
  AddScene("First", [](Engine& e, ws::Scene&) {
    e.CreateObject("Music").AddComponent<DontDestroyOnLoad>();
    e.CreateObject("Other").AddComponent<DontDestroyOnLoad>();
  });
  AddScene("Second", [](Engine& e, ws::Scene&) { e.CreateObject("Music").AddComponent<DontDestroyOnLoad>(); });
  engine.LoadSceneNow("First");
  // Both lines are logged during the load, so the second object has logged its line before it
  // goes.
  EXPECT_EQ(engine.log().lines(), (std::vector<std::string>{"Dont destroy : Music", "Dont destroy : Other"}));
  // The second object is gone only after a frame has run, so the check waits for one.
  Frames(1);
  EXPECT_FALSE(engine.Find("Other", true)) << "the second destroys itself";
  engine.LoadSceneNow("Second");
  Frames(1);
  const auto music = engine.FindAll("Music", true);
  ASSERT_EQ(music.size(), 1u) << "a later copy, whatever its name, goes too";
  // The survivor sits in the kept scene, so it is the first object and not the copy that the
  // second scene built.
  EXPECT_EQ(&music[0]->scene(), &engine.keptScene());
}

TEST_F(FlowTest, DeveloperKeysSetTheTimeScale) {
  AddScene("Keys", [](Engine& e, ws::Scene&) { e.CreateObject("Keys").AddComponent<KeyPressPaused>(); });
  engine.LoadSceneNow("Keys");
  Frames(1);
  struct Case {
    std::vector<const char*> keys;
    float before, after;
  };
  // The single mapped keys each change the value they start from. With Alpha0 and Alpha7 together
  // 0 wins over 1, and an unmapped key or no key leaves the scale alone. Alpha0 from 0 shows that
  // keys are still read while game time stands still.
  for (const Case& c : std::vector<Case>{{{"Alpha8"}, 1.0f, 0.05f},
                                         {{"Alpha9"}, 1.0f, 0.3f},
                                         {{"Alpha7"}, 1.0f, 0.0f},
                                         {{"Alpha0"}, 0.0f, 1.0f},
                                         {{"Alpha0", "Alpha7"}, 1.0f, 0.0f},
                                         {{"Alpha5"}, 0.3f, 0.3f},
                                         {{}, 0.05f, 0.05f}}) {
    engine.time().timeScale = c.before;
    // Keys are scripted before the frame that reads them and must not last into the next round, or
    // the final case would not keep its 0.05.
    for (const char* key : c.keys) TouchControls::Of(engine).scripted().PressKey(key);
    Frames(1);
    EXPECT_FLOAT_EQ(engine.time().timeScale, c.after) << (c.keys.empty() ? "no key" : c.keys[0]);
  }
}

}  // namespace
}  // namespace ws
