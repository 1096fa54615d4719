/*
 * Runs the game's scenes and checks what a player meets in each mission: machines, panels,
 * briefing, objective line, mini-map, help and ad requests. Apart from the ad flow, which walks in
 * from the consent screen, the tests begin with Start, which stores the level and loads GamePlay.
 * They then press buttons by name or call the scene's managers, let frames or seconds pass and
 * read the objects back. A mission opens with its briefing up and the time scale at zero, so tests
 * of running play close the briefing first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "SceneTestFixture.h"
#include "game/flow/ControlHighlight.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LevelStartingMechanism.h"
#include "game/flow/MissionObjective.h"
#include "game/flow/MissionUI.h"
#include "game/flow/RunTimeInst.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/Camera.h"
#include "platform/render/MiniMap.h"
#include "platform/ui/ControlsHelp.h"
#include "platform/ui/Graphics.h"
#include "scenes/gameplay/GamePlayScene.h"
#include "scenes/ui/HelpForPanels.h"

namespace ws {
namespace {

using test::GameScenesTest;

class GamePlaySceneTest : public GameScenesTest {
 protected:
  // Both prefs are written before the load, because the scene sets up its mission as it starts. A
  // test may call this again: each call loads anew and replaces startUp, so pointers taken from
  // the scene before must be fetched again.
  void Start(int level, int unlocked = 10) {
    prefs().SetLevelUnlock(unlocked);
    prefs().SetLevel(level);
    Load("GamePlay");
    startUp = engine.FindObjectOfType<LevelStartingMechanism>();
  }
  LevelStartingMechanism* startUp = nullptr;
};

// Holds pointers to members rather than to objects: the table outlives each load, and the fields
// are looked up on the startUp of the present scene.
struct Vehicle {
  const char* name;
  Ref<GameObject> LevelStartingMechanism::*vehicle;
  Ref<GameObject> LevelStartingMechanism::*camera;
};
// The names only label the traces. The bulldozer is listed too, although no mission in the test
// below starts in it.
const std::vector<Vehicle> kVehicles{
    {"Excavator", &LevelStartingMechanism::Excavator, &LevelStartingMechanism::ExcavatorCam},
    {"Buldozer", &LevelStartingMechanism::Buldozer, &LevelStartingMechanism::BuldozerCam},
    {"MobileMagnetCrane", &LevelStartingMechanism::MobileMagnetCrane, &LevelStartingMechanism::MobileMagnetCraneCam},
    {"MagnetPicker", &LevelStartingMechanism::MagnetPicker, &LevelStartingMechanism::MagnetPickerCam},
    {"Van", &LevelStartingMechanism::Van, &LevelStartingMechanism::VanCam},
    {"Loader", &LevelStartingMechanism::Loader, &LevelStartingMechanism::LoaderCam},
    {"Mixture", &LevelStartingMechanism::Mixture, &LevelStartingMechanism::MixtureCam},
};

TEST_F(GamePlaySceneTest, FrameHoldsEverythingTheStartUpAndControllerNeed) {
  Start(11);  // not a mission: the scene stays as built
  auto* levelManager = engine.FindObjectOfType<LevelManager>();
  ASSERT_EQ(levelManager->Levels.size(), 10u);
  for (int n = 1; n <= 10; ++n) {
    EXPECT_EQ(levelManager->Levels[static_cast<size_t>(n - 1)]->name, "Level" + std::to_string(n));
    EXPECT_FALSE(levelManager->Levels[static_cast<size_t>(n - 1)]->activeSelf());
  }
  for (const char* panel : {"VehicleCtrl", "ExcCtrl", "PickerCtrl", "WorkerCtrl"}) {
    EXPECT_FALSE(Obj(panel).activeSelf()) << panel;
    EXPECT_GT(Obj(panel).transform().childCount(), 0) << panel << " marks its controls";
  }
  GameObject& inst = Obj("RuntimeInstruct");
  EXPECT_TRUE(inst.GetComponent<RunTimeInst>());
  EXPECT_FALSE(inst.GetComponent<Image>()->enabled());
  EXPECT_TRUE(inst.transform().GetChild(0)->gameObject().GetComponent<Text>());
  EXPECT_FALSE(inst.transform().GetChild(0)->gameObject().activeSelf());
  EXPECT_TRUE(startUp->map->GetComponent<MiniMap>());

  for (const Vehicle& v : kVehicles) {
    SCOPED_TRACE(v.name);
    GameObject& root = *(startUp->*v.vehicle);
    EXPECT_TRUE(root.GetComponent<VehicleController>());
    EXPECT_FALSE(root.GetComponent<VehicleController>()->driverControl());
    EXPECT_TRUE(root.GetComponent<Rigidbody>());
    EXPECT_FALSE(root.GetComponentsInChildren<Collider>(true).empty());
    EXPECT_TRUE((startUp->*v.camera)->GetComponent<Camera>());
    EXPECT_FALSE((startUp->*v.camera)->activeSelf());
  }
  // Of this pipe only the collider is checked to be off; the props below are inactive as whole
  // objects.
  EXPECT_FALSE(startUp->Lev2Pipe->GetComponent<BoxCollider>()->enabled());
  for (auto prop : {startUp->Lev2Indicator, startUp->Lev7Indicator, startUp->Lev4Pipe, startUp->Lev8Pipes})
    EXPECT_FALSE(prop->activeSelf()) << prop->name;
}

TEST_F(GamePlaySceneTest, EachMissionStartsWithItsBriefingOpenAndTheGameHeld) {
  // Indexed by mission less one: mission 5 takes entry 4, MagnetPicker, and its camera is the
  // object named MagnetPickerCam.
  const std::vector<const char*> driven{
      "Excavator", "MobileMagnetCrane", "Van",    "Loader", "MagnetPicker", "Excavator", "MobileMagnetCrane",
      "Loader",    "MobileMagnetCrane", "Mixture"};
  std::set<std::string> briefings;
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE("mission " + std::to_string(n));
    // Cleared before each load, so that the level line found afterwards comes from this start and
    // not from an earlier one.
    engine.log().ClearCaptured();
    Start(n);
    EXPECT_TRUE(engine.log().Contains("level " + std::to_string(n)));
    EXPECT_TRUE(Obj("Level" + std::to_string(n)).activeSelf());
    const std::string vehicle = driven[static_cast<size_t>(n - 1)];
    EXPECT_TRUE(Obj(vehicle).GetComponent<VehicleController>()->driverControl());
    EXPECT_TRUE(Obj(vehicle + "Cam").activeInHierarchy());
    EXPECT_TRUE(Obj("VehicleCtrl").activeInHierarchy());
    EXPECT_TRUE(Obj("BriefingPanel").activeSelf());
    const std::string text = Obj("BriefingText").GetComponent<Text>()->text;
    EXPECT_EQ(text, MissionBriefings()[static_cast<size_t>(n - 1)]);
    briefings.insert(text);
    EXPECT_EQ(engine.time().timeScale, 0.0f);
    ASSERT_TRUE(Press("CloseBriefingButton"));
    EXPECT_EQ(engine.time().timeScale, 1.0f);
    EXPECT_FALSE(Obj("BriefingPanel").activeSelf());
  }
  EXPECT_EQ(briefings.size(), 10u) << "a text of its own per mission";
}

TEST_F(GamePlaySceneTest, InstructionWaitsForTheBriefingToClose) {
  Start(1);
  GameObject& line = Obj("RuntimeInstruct").transform().GetChild(0)->gameObject();
  // Far longer than the 8 s the line lasts, so a timer that ignored the time scale would have
  // hidden it here.
  Seconds(20);
  EXPECT_TRUE(line.activeSelf()) << "game time stands still under the briefing";
  Press("CloseBriefingButton");
  // With the 0.04 s below this brackets the moment: shown at 7.98 s, gone at 8.02 s of play.
  Seconds(7.98);
  EXPECT_TRUE(line.activeSelf()) << "not yet at 7.98 s";
  Seconds(0.04);
  EXPECT_FALSE(line.activeSelf());
}

TEST_F(GamePlaySceneTest, PanelsOfTheControllerCarryTheirButtons) {
  struct Case {
    int level;
    // A plain function pointer, to which the captureless lambdas convert. It is called after
    // Start, so Instance() is asked for only once the mission's scene is loaded.
    void (*end)();
    std::vector<std::string> buttons;
  };
  // Mission 10 is the last, so its result panel has no NextButton, unlike that of mission 3.
  const std::vector<Case> cases{
      {3,
       [] { GameManager::Instance()->LevelComplete(); },
       {"NextButton", "CompleteReplayButton", "CompleteMainMenuButton"}},
      {10, [] { GameManager::Instance()->LevelComplete(); }, {"CompleteReplayButton", "CompleteMainMenuButton"}},
      {3, [] { GameManager::Instance()->GameOver(); }, {"RetryButton", "FailedMainMenuButton"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mission " + std::to_string(c.level));
    Start(c.level);
    // The whole list of visible buttons is compared below, so the briefing's own button has to be
    // gone first.
    Press("CloseBriefingButton");
    c.end();
    Frames(1);
    std::vector<std::string> visible = VisibleButtons();
    // Both lists are sorted, since it matters which buttons show and not in what order; an extra
    // or missing one still fails.
    std::sort(visible.begin(), visible.end());
    std::vector<std::string> expected = c.buttons;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(visible, expected);
  }

  Start(2);
  Press("CloseBriefingButton");
  ASSERT_TRUE(Press("PauseButton"));
  std::vector<std::string> visible = VisibleButtons();
  std::sort(visible.begin(), visible.end());
  EXPECT_EQ(visible, (std::vector<std::string>{"PauseMainMenuButton", "PauseReplayButton", "PauseSettingsButton",
                                               "ResumeButton", "SaveReplayButton"}));
  // The button puts up the wait panel at once and the scene changes with the next frame, so the
  // panel is checked before any frame runs.
  ASSERT_TRUE(Press("PauseReplayButton"));
  EXPECT_TRUE(Obj("pnPleaseWait").activeSelf());
  Frames(1);
  EXPECT_EQ(sceneName(), "LoadingScene");
}

// The ad requests of the whole flow, in the order a player meets them.
TEST_F(GamePlaySceneTest, AdRequestsComeAtTheirMomentsInFlowOrder) {
  // Begins at the consent screen, since the requests made by the menus on the way count too. The
  // presses are asserted because each one needs the screen that the steps before it opened.
  Load("Consent");
  ASSERT_TRUE(Press("ContinueButton"));
  Seconds(3.1);
  ASSERT_EQ(sceneName(), "MainMenu");
  ASSERT_TRUE(Press("MoreFunButton"));
  ASSERT_TRUE(Press("RateNowButton"));
  ASSERT_TRUE(Press("PlayButton"));
  Frames(2);
  ASSERT_TRUE(Press("RepairModeButton"));
  ASSERT_TRUE(Press("Level1Button"));
  Seconds(5.2);
  ASSERT_EQ(sceneName(), "GamePlay");
  ASSERT_TRUE(Press("CloseBriefingButton"));
  ASSERT_TRUE(Press("PauseButton"));
  ASSERT_TRUE(Press("ResumeButton"));
  GameManager::Instance()->LevelComplete();  // as the mission's last task does
  // Stops just short of 2 s; the 0.04 s below then takes it to 2.02 s, and exactly one new line in
  // between pins the result ad to that moment.
  Seconds(1.98);
  const size_t beforeResultAd = AdLines().size();
  Seconds(0.04);
  EXPECT_EQ(AdLines().size(), beforeResultAd + 1) << "the result ad comes at 2 s";
  ASSERT_TRUE(Press("CompleteMainMenuButton"));
  Seconds(0.2);
  EXPECT_EQ(sceneName(), "MainMenu");
  // The whole list is compared, so a request that is missing, repeated or out of order fails.
  EXPECT_EQ(AdLines(), (std::vector<std::string>{
                           "ShowSplashAd", "ShowBanner",    // main menu opens
                           "MoreFun", "RateUs",             // its two buttons
                           "ShowSequence 0",                // level selection opens
                           "ShowSequence 1", "HideBanner",  // controller wakes, starts
                           "ShowSequence 2",                // pause
                           "ShowSequence 2",                // 2 s after completion
                           "ShowSequence 0",                // 0.1 s after the main-menu button
                           "ShowSplashAd", "ShowBanner",    // main menu again
                       }));
  EXPECT_EQ(prefs().LevelUnlock(), 2);
}

// The objective line in play: the first step with its count for the missions
// that declare steps, no line for the others.
TEST_F(GamePlaySceneTest, TheObjectiveLineShowsTheFirstStepOfTheMissionInPlay) {
  struct Case {
    int level;
    std::string line;
  };
  for (const Case& c : std::vector<Case>{{1, "Step 1/7: Drive the excavator to the broken ground"},
                                         {6, "Step 1/11: Drive the excavator to the dig spot"},
                                         {9, "Step 1/6: Lower the magnet onto the first pipe"},
                                         {2, "Step 1/7: Drive the magnet crane to the pipe"}}) {
    Start(c.level);
    Frames(2);
    EXPECT_EQ(Obj("ObjectiveText").GetComponent<Text>()->text, c.line) << c.level;
    // Each case above has a text, so the plate must show every time, and it does so with the
    // briefing still open, as nothing here closes it.
    EXPECT_EQ(Obj("ObjectivePlate").activeInHierarchy(), !c.line.empty()) << c.level;
  }
}

// A step is done by what the player does: left alone after the briefing, every
// mission still shows its first step (a place whose trigger starts off is no
// proof of a parked machine).
TEST_F(GamePlaySceneTest, NoStepIsDoneBeforeThePlayerActs) {
  for (int level = 1; level <= 10; ++level) {
    Start(level);
    // Play has to run for this to prove anything: under the open briefing game time stands still,
    // and the 60 frames would pass without any.
    engine.FindObjectOfType<MissionUI>()->btnCloseBriefing();
    Frames(60);
    // Searching backwards from position 0 looks at the start only: it gives 0 for "Step 1/7: ..."
    // and npos for "Step 2/7: ..." or an empty line.
    EXPECT_EQ(Obj("ObjectiveText").GetComponent<Text>()->text.rfind("Step 1/", 0), 0u)
        << "mission " << level << ": " << Obj("ObjectiveText").GetComponent<Text>()->text;
  }
}

// Drawn outside the canvases, the mini-map and its legend go while a dialog is open.
TEST_F(GamePlaySceneTest, TheMiniMapHidesUnderTheBriefingPauseAndResultPanels) {
  Start(1);
  // One frame follows each change of panel before the map is read, here and below, so that the
  // scene can react to it.
  Frames(1);
  auto* map = engine.FindObjectOfType<MiniMap>();
  ASSERT_TRUE(map);
  EXPECT_FALSE(map->enabled()) << "the briefing is open";
  EXPECT_FALSE(Obj("MiniMapLegend").activeSelf());
  engine.FindObjectOfType<MissionUI>()->btnCloseBriefing();
  Frames(1);
  EXPECT_TRUE(map->enabled());
  EXPECT_TRUE(Obj("MiniMapLegend").activeSelf());
  auto* gm = engine.FindObjectOfType<GameManager>();
  gm->btn_pause();
  Frames(1);
  EXPECT_FALSE(map->enabled());
  gm->btn_resume();
  Frames(1);
  EXPECT_TRUE(map->enabled());
  gm->LevelComplete();
  Frames(1);
  EXPECT_FALSE(map->enabled()) << "the result panel";
}

// The controls match the machine in hand: the help lists its groups only, the
// arm panel has no buttons that move nothing, and the ones the step needs glow.
TEST_F(GamePlaySceneTest, ControlsAndHelpFollowTheMachineInHandAndTheStepsNeeds) {
  Start(1);
  // The test adds the help itself, before any frame runs; its groups matching those of
  // HelpForPanels further down shows that they reached it.
  auto& help = engine.CreateObject("Help").AddComponent<ControlsHelp>();
  engine.FindObjectOfType<MissionUI>()->btnCloseBriefing();
  Frames(2);
  auto* follow = engine.FindObjectOfType<HelpForPanels>();
  ASSERT_TRUE(follow);
  EXPECT_EQ(follow->Groups(), (std::vector<std::string>{"Driving", "Excavator arm", "Mission"}));
  EXPECT_EQ(help.groups(), follow->Groups());
  EXPECT_EQ(engine.Find("BucketDownButton", true), nullptr) << "the bucket works by itself";

  const auto* glow = engine.FindObjectOfType<ControlHighlight>();
  ASSERT_TRUE(glow);
  // The two checks belong together: a highlight that marked every control would pass here and fail
  // on the boom button.
  EXPECT_TRUE(glow->Needed(Obj("DriveStick"))) << "step 1: drive";
  EXPECT_FALSE(glow->Needed(Obj("BoomDownButton")));
  EXPECT_TRUE(Obj("BoomDownButton").transform().Find("Pictogram")) << "every arm button has a pictogram";
}

// The arm steps highlight every control a player needs on screen: the crane
// reaches a pipe off the road only by driving up, braking, swinging, reaching
// out and lowering its boom, and carries it so; the picker's arm only goes up and down.
TEST_F(GamePlaySceneTest, ArmStepsHighlightEveryControlTheyNeed) {
  // The crane rolls on for metres once the throttle is let go: the brake holds it while the arm works.
  const std::vector<std::string> crane{"Throttle",     "Steering",    "Handbrake",
                                       "ExcvatorBody", "ExcvatorArm", "ExcvatorForeArm"};
  // Shorter than the crane's list: neither Handbrake nor ExcvatorBody nor ExcvatorForeArm is asked
  // of these steps.
  const std::vector<std::string> picker{"Throttle", "Steering", "ExcvatorArm"};
  struct Case {
    int mission;
    std::vector<std::string> needed;
  };
  // The lists go by the arm steps, not by the machine a mission starts in: mission 4 opens in the
  // loader but is held to the picker's controls.
  for (const Case& c : std::vector<Case>{{2, crane}, {4, picker}, {5, picker}, {7, crane}, {9, crane}}) {
    Start(c.mission);
    const std::vector<ObjectiveStep>* steps = engine.FindObjectOfType<MissionObjective>()->StepsOf(c.mission);
    ASSERT_TRUE(steps) << "mission " << c.mission;
    int armSteps = 0;
    for (const ObjectiveStep& step : *steps) {
      // Arm steps are known by their opening words, so rewording one can drop it from the check.
      // The count after the loop catches a mission left with fewer than two.
      if (!step.text.starts_with("Lower the") && !step.text.starts_with("Carry") && !step.text.starts_with("Lay"))
        continue;
      ++armSteps;
      for (const std::string& control : c.needed)
        EXPECT_NE(std::ranges::find(step.controls, control), step.controls.end())
            << "mission " << c.mission << ", \"" << step.text << "\" highlights no " << control;
    }
    EXPECT_GE(armSteps, 2) << "mission " << c.mission;
  }
}

}  // namespace
}  // namespace ws
