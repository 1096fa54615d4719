/*
 * Runs the mission countdown inside a loaded scene, from the first tick to the failed panel. The
 * timer shows its panel at the start, writes the remaining seconds at each tick, and ends the
 * mission through the game controller on the tick after zero is shown. Its ticks use scaled time
 * and go on after the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "FlowFixture.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Timer.h"
#include "platform/ui/Graphics.h"

namespace ws {
namespace {

using test::FlowTest;

class TimerTest : public FlowTest {
 protected:
  // The scene is built when it loads, so gm and text are valid only after LoadSceneNow. The panel
  // starts inactive and the text as "--", which makes the timer's own changes visible. The length
  // is part of the scene name, so different lengths get different scenes.
  void Start(int seconds) {
    AddScene("GamePlay" + std::to_string(seconds), [this, seconds](Engine& e, ws::Scene&) {
      gm = &e.CreateObject("GameManager").AddComponent<GameManager>();
      gm->pnGameOver = e.CreateObject("pnGameOver");
      gm->pnGameOver->SetActive(false);
      gm->pnGamePlay = e.CreateObject("pnGamePlay");
      GameObject& panel = e.CreateObject("TimerPanel");
      panel.SetActive(false);
      text = &e.CreateObject("TimeText", &panel.transform()).AddComponent<Text>();
      text->text = "--";
      auto& timer = e.CreateObject("Timer").AddComponent<Timer>();
      timer.time = seconds;
      timer.timeTxt = *text;
    });
    engine.LoadSceneNow("GamePlay" + std::to_string(seconds));
    Frames(1);  // starts; the ticks count from here
  }
  bool panelShown() { return engine.Find("TimerPanel", true)->activeSelf(); }

  GameManager* gm = nullptr;
  Text* text = nullptr;
};

TEST_F(TimerTest, CountsDownOnceASecondThenEndsTheMission) {
  Start(3);
  EXPECT_TRUE(panelShown());
  EXPECT_EQ(text->text, "--") << "untouched before the first tick";
  Seconds(0.98);
  EXPECT_EQ(text->text, "--") << "not yet at 0.98 s";
  // Ticks fall at 1, 2 and 3 s. Each round looks at about 1.02, 2.02 and 3.02 s, then moves on to
  // just before the next tick. The end comes at 4 s, one tick after "0", so a timer of 3 runs for
  // four seconds.
  for (const char* shown : {"2", "1", "0"}) {
    Seconds(0.04);
    EXPECT_EQ(text->text, shown);
    Seconds(0.96);
  }
  EXPECT_FALSE(gm->isOver) << "not yet at 3.98 s";
  Seconds(0.04);
  EXPECT_TRUE(gm->isOver);
  EXPECT_TRUE(engine.Find("pnGameOver")) << "the failed panel shows";
  EXPECT_EQ(text->text, "0");
  // Later ticks repeat the end; the controller takes only the first.
  Seconds(3);
  EXPECT_EQ(text->text, "0");
  EXPECT_EQ(engine.log().Count("Game Over Fun"), 1);
}

TEST_F(TimerTest, ZeroSecondsEndsTheMissionAtTheFirstTick) {
  Start(0);
  Seconds(0.98);
  EXPECT_FALSE(gm->isOver) << "not yet at 0.98 s";
  EXPECT_EQ(text->text, "--");
  // Nothing is left to count down, so the first tick at 1 s both writes "0" and ends the mission.
  Seconds(0.04);
  EXPECT_TRUE(gm->isOver);
  EXPECT_EQ(text->text, "0");
}

TEST_F(TimerTest, StandsStillWhileTheGameIsHeld) {
  Start(3);
  engine.time().timeScale = 0.0f;
  Seconds(10);
  EXPECT_EQ(text->text, "--");
  engine.time().timeScale = 1.0f;
  Seconds(1.02);
  EXPECT_EQ(text->text, "2");
}

TEST_F(TimerTest, WithoutAControllerTheEndIsSkipped) {
  Start(0);
  // Drops the shared controller while its component stays in the scene, so gm can still be read to
  // show that the end never reached it.
  GameManager::ResetInstance();
  Seconds(2.02);
  EXPECT_EQ(text->text, "0");
  EXPECT_FALSE(gm->isOver);
}

}  // namespace
}  // namespace ws
