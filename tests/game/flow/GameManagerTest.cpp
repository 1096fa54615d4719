/*
 * Drives the gameplay controller in a headless engine: progress is stored, a small gameplay scene
 * is loaded, the controller's button and result methods are called directly, and the panels,
 * stored keys, ad requests, audio and time scale are read back. Progress has to be written before
 * the load so that the new scene starts with it, and one frame must pass before the start-up work
 * is done. Tests that compare ad requests load the consent scene first, because its ad layer is
 * kept across the later loads. Each gameplay load replaces the controller, so gm holds good only
 * until the next one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlowFixture.h"
#include "game/flow/LevelManager.h"
#include "platform/audio/AudioSystem.h"

namespace ws {
namespace {

using test::FlowTest;

// "GamePlay" with the controller, its panels and a level manager of ten missions.
class GameManagerTest : public FlowTest {
 protected:
  GameManagerTest() {
    AddScene("Consent", [this](Engine&, ws::Scene&) { AddAdLayer(); });
    // Both gameplay scenes come from Build and differ in one assignment, so the second shows the
    // controller finding its level manager by itself.
    AddScene("GamePlay", [this](Engine& e, ws::Scene&) { Build(e, true); });
    AddScene("GamePlayWithoutManagerField", [this](Engine& e, ws::Scene&) { Build(e, false); });
    StubScene("LoadingScene");
    StubScene("MainMenu");
  }

  void Build(Engine& e, bool setLevelManager) {
    GameObject& lmObject = e.CreateObject("LevelManager");
    auto& lm = lmObject.AddComponent<LevelManager>();
    // Ten roots make 10 the last mission. The completion and next-button cases below depend on
    // that limit.
    for (int n = 1; n <= 10; ++n) {
      GameObject& root = e.CreateObject("Level" + std::to_string(n));
      root.SetActive(false);
      lm.Levels.emplace_back(root);
    }
    gm = &e.CreateObject("GameManager").AddComponent<GameManager>();
    for (const char* name : {"pnLevelComplete", "pnGameOver", "pnPause"}) e.CreateObject(name).SetActive(false);
    // The panels were switched off a moment ago, so the lookup passes true to include inactive
    // objects.
    gm->pnLevelComplete = e.Find("pnLevelComplete", true);
    gm->pnGameOver = e.Find("pnGameOver", true);
    gm->pnPause = e.Find("pnPause", true);
    gm->pnGamePlay = e.CreateObject("pnGamePlay");
    gm->nextButton = e.CreateObject("NextButton", &gm->pnLevelComplete->transform());
    gm->pnPleaseWait = e.CreateObject("pnPleaseWait");
    if (setLevelManager) gm->levelManager = lm;
  }

  // Saved progress, then the gameplay scene through its first frame.
  void Play(int level, int unlocked, const char* scene = "GamePlay") {
    prefs().SetLevelUnlock(unlocked);
    prefs().SetLevel(level);
    engine.LoadSceneNow(scene);
    Frames(1);
  }
  // Has to run before the gameplay load. Without it AdLines returns an empty list whatever the
  // screens ask for.
  void WithAdLayer() { engine.LoadSceneNow("Consent"); }

  // Reads the object's own flag, not its parents'. The result of Find is dereferenced, so the name
  // must exist in the current scene.
  bool Active(const char* name) { return engine.Find(name, true)->activeSelf(); }
  float timeScale() { return engine.time().timeScale; }

  GameManager* gm = nullptr;
};

TEST_F(GameManagerTest, WakeAndStartRequestTheirAdsAndSetUpThePanels) {
  WithAdLayer();
  // Paused beforehand, so the last check shows that opening the scene lets the audio run again.
  AudioSystem::Of(engine).SetPaused(true);
  prefs().SetLevel(1);
  // Loaded directly and not through Play, which would run the first frame too and hide which
  // request belongs to the load and which to that frame.
  engine.LoadSceneNow("GamePlay");
  EXPECT_EQ(GameManager::Instance(), gm);
  EXPECT_EQ(AdLines(), (std::vector<std::string>{"ShowSequence 1"}));
  EXPECT_TRUE(Active("pnPleaseWait"));
  Frames(1);
  EXPECT_EQ(AdLines(), (std::vector<std::string>{"ShowSequence 1", "HideBanner"}));
  EXPECT_FALSE(Active("pnPleaseWait"));
  EXPECT_FALSE(AudioSystem::Of(engine).paused());
}

TEST_F(GameManagerTest, FindsTheLevelManagerWhenNotSet) {
  Play(3, 3, "GamePlayWithoutManagerField");
  ASSERT_TRUE(gm->levelManager);
  gm->LevelComplete();
  EXPECT_EQ(prefs().LevelUnlock(), 4);
}

TEST_F(GameManagerTest, CompletingUnlocksOnlyTheNextOfTheHighestMission) {
  struct Case {
    int level, unlocked, unlockedAfter;
    bool next;
  };
  // Finishing 3 with 3 open opens 4. Finishing 3 with 5 open is a replay and leaves 5. Finishing 9
  // opens the last mission, and finishing 10 has nothing further to open, so the count stays at 10
  // and the next button is hidden.
  for (const Case& c : std::vector<Case>{{3, 3, 4, true}, {3, 5, 5, true}, {9, 9, 10, true}, {10, 10, 10, false}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", unlocked " + std::to_string(c.unlocked));
    Play(c.level, c.unlocked);
    gm->LevelComplete();
    EXPECT_TRUE(gm->isCompleted);
    EXPECT_EQ(prefs().LevelUnlock(), c.unlockedAfter);
    EXPECT_EQ(store->GetInt("levelUnlock", 0), c.unlockedAfter) << "written through at once";
    EXPECT_FALSE(Active("pnGamePlay"));
    EXPECT_TRUE(Active("pnLevelComplete"));
    EXPECT_EQ(Active("NextButton"), c.next);
  }
}

TEST_F(GameManagerTest, CompleteRequestsItsAdTwoSecondsLaterAndPausesAudio) {
  WithAdLayer();
  Play(1, 1);
  ClearLines();
  gm->LevelComplete();
  EXPECT_EQ(engine.log().lines(), (std::vector<std::string>{"Level Complete Fun", "Level Complete"}));
  // The two checks stand at 1.98 s and 2.02 s, one on either side of the two-second wait.
  Seconds(1.98);
  EXPECT_TRUE(AdLines().empty()) << "not yet at 1.98 s";
  EXPECT_FALSE(AudioSystem::Of(engine).paused());
  Seconds(0.04);
  EXPECT_EQ(AdLines(), (std::vector<std::string>{"ShowSequence 2"}));
  EXPECT_TRUE(AudioSystem::Of(engine).paused());
}

TEST_F(GameManagerTest, TheFirstOfCompleteAndOverWins) {
  WithAdLayer();
  {
    SCOPED_TRACE("complete twice, then over");
    // Each block loads the scene again, which gives it a new controller with neither result
    // reached.
    Play(2, 2);
    ClearLines();
    gm->LevelComplete();
    gm->LevelComplete();
    gm->GameOver();
    // Well past the two-second wait, so an ad from the game-over call would be in the list by now.
    Seconds(3);
    EXPECT_EQ(engine.log().Count("Level Complete Fun"), 1);
    EXPECT_EQ(prefs().LevelUnlock(), 3) << "one unlock";
    // The later call still sets its flag and logs its first line. Only the panel and the ad are
    // held back.
    EXPECT_TRUE(gm->isOver);
    EXPECT_EQ(engine.log().Count("Game Over Fun"), 1);
    EXPECT_FALSE(Active("pnGameOver"));
    EXPECT_EQ(AdLines(), (std::vector<std::string>{"ShowSequence 2"})) << "only the complete panel's ad";
  }
  {
    SCOPED_TRACE("over twice, then complete");
    Play(2, 2);
    ClearLines();
    gm->GameOver();
    gm->GameOver();
    EXPECT_TRUE(Active("pnGameOver"));
    EXPECT_FALSE(Active("pnGamePlay"));
    gm->LevelComplete();
    EXPECT_TRUE(gm->isCompleted);
    Seconds(1.98);
    EXPECT_TRUE(AdLines().empty()) << "not yet at 1.98 s";
    Seconds(0.04);
    EXPECT_EQ(AdLines(), (std::vector<std::string>{"ShowSequence 2"}));
    EXPECT_EQ(engine.log().Count("Game Over Fun"), 1);
    EXPECT_EQ(engine.log().Count("Level Complete Fun"), 1);
    // Contains has to match a whole line here: "Level Complete Fun" was logged, and a match on
    // part of a line would find this text in it.
    EXPECT_FALSE(engine.log().Contains("Level Complete"));
    EXPECT_FALSE(Active("pnLevelComplete"));
    EXPECT_EQ(prefs().LevelUnlock(), 2);
  }
}

TEST_F(GameManagerTest, ResultWaitRunsOnGameTime) {
  WithAdLayer();
  Play(1, 1);
  ClearLines();
  gm->GameOver();
  engine.time().timeScale = 0.0f;  // the briefing, or a developer key
  // Frames go by but game time stands still, so none of the wait is used up and the full two
  // seconds remain once the scale is back at 1.
  Seconds(5);
  EXPECT_TRUE(AdLines().empty());
  engine.time().timeScale = 1.0f;
  Seconds(1.98);
  EXPECT_TRUE(AdLines().empty()) << "not yet at 1.98 s of game time";
  Seconds(0.04);
  EXPECT_EQ(AdLines(), (std::vector<std::string>{"ShowSequence 2"}));
}

TEST_F(GameManagerTest, PauseHoldsTheGameAndResumeLetsItGo) {
  WithAdLayer();
  Play(4, 4);
  ClearLines();
  gm->btn_pause();
  EXPECT_EQ(timeScale(), 0.0f);
  EXPECT_FALSE(Active("pnGamePlay"));
  EXPECT_TRUE(Active("pnPause"));
  // The pause ad is requested within the call itself, with no wait as after a result.
  EXPECT_EQ(AdLines(), (std::vector<std::string>{"ShowSequence 2"}));
  gm->btn_resume();
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_TRUE(Active("pnGamePlay"));
  EXPECT_FALSE(Active("pnPause"));
  EXPECT_EQ(AdLines().size(), 1u) << "resuming asks for nothing";
}

TEST_F(GameManagerTest, ReplayAndNextGoThroughTheLoadingScene) {
  struct Case {
    bool next;
    int level;
    int levelAfter;
  };
  // Replay keeps mission 3, next moves from 3 to 4, and next from 10 stays at 10. All ten missions
  // are open in each case, so only the end of the list can hold the number back.
  for (const Case& c : std::vector<Case>{{false, 3, 3}, {true, 3, 4}, {true, 10, 10}}) {
    SCOPED_TRACE(std::string(c.next ? "next" : "replay") + " from " + std::to_string(c.level));
    Play(c.level, 10);
    // Pausing first sets the time scale to 0, which shows that the load below does not need game
    // time to pass.
    gm->btn_pause();
    c.next ? gm->btn_Next() : gm->btn_Replay();
    EXPECT_TRUE(Active("pnPleaseWait"));
    EXPECT_EQ(prefs().Level(), c.levelAfter);
    EXPECT_EQ(store->GetInt("level", 0), c.levelAfter);
    EXPECT_EQ(sceneName(), "GamePlay") << "the load waits for the end of the frame";
    Frames(1);
    EXPECT_EQ(sceneName(), "LoadingScene");
    EXPECT_EQ(timeScale(), 0.0f) << "left for the loading scene to reset";
    // The loading scene is a stub here and resets nothing, so the scale is put back by hand before
    // the next round.
    engine.time().timeScale = 1.0f;
  }
}

TEST_F(GameManagerTest, MainMenuButtonWaitsABeatThenLeaves) {
  WithAdLayer();
  Play(5, 5);
  gm->btn_pause();
  // Cleared after the pause, whose own ad request would otherwise head the list checked below.
  ClearLines();
  gm->btn_MainMenu();
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_TRUE(Active("pnPleaseWait"));
  Seconds(0.08);
  EXPECT_EQ(sceneName(), "GamePlay") << "not yet at 0.08 s";
  EXPECT_TRUE(AdLines().empty());
  Seconds(0.04);
  EXPECT_EQ(sceneName(), "MainMenu");
  // The menu scene is a stub that asks for nothing, so this request comes from the controller, and
  // only after the short wait.
  EXPECT_EQ(AdLines(), (std::vector<std::string>{"ShowSequence 0"}));
}

TEST_F(GameManagerTest, InstanceFollowsTheGameplayScene) {
  EXPECT_EQ(GameManager::Instance(), nullptr);
  Play(1, 1);
  GameManager* first = gm;
  EXPECT_EQ(GameManager::Instance(), first);
  engine.LoadSceneNow("MainMenu");
  EXPECT_EQ(GameManager::Instance(), nullptr) << "no pointer to a controller that is gone";
  Play(1, 1);
  // Compared with the renewed gm and not with first, since a new controller may happen to get the
  // old one's address.
  EXPECT_EQ(GameManager::Instance(), gm);
}

TEST_F(GameManagerTest, WorksWithoutTheAdLayer) {
  Play(1, 1);
  gm->btn_pause();
  gm->btn_resume();
  gm->LevelComplete();
  // Runs past the two-second mark, so the delayed ad request is reached with no layer to take it.
  Seconds(2.1);
  EXPECT_TRUE(AdLines().empty());
  EXPECT_EQ(prefs().LevelUnlock(), 2);
}

}  // namespace
}  // namespace ws
