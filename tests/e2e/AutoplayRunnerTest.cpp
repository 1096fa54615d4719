// The runner's way through the game's screens and its report, with stand-in
// bots so that each case is short; the real bots are played in AutoplayTest.
#include <gtest/gtest.h>

#include <sstream>

#include "GameStoreFixture.h"
#include "TempDir.h"
#include "ads/TarvexSdk.h"
#include "autoplay/AutoplayRunner.h"
#include "autoplay/Task.h"
#include "game/flow/DontDestroyOnLoad.h"
#include "game/flow/GameManager.h"
#include "game/flow/Preferences.h"
#include "game/flow/ProgressStore.h"
#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"

namespace ws {
namespace {

using autoplay::BotContext;
using autoplay::BotFactory;
using autoplay::Make;
using autoplay::TaskResult;
using autoplay::WaitUntil;

// The order given is kept, because missions are played in it, and blanks around a number are
// dropped.
TEST(AutoplayListTest, ReadsMissionListsAsGiven) {
  std::string error;
  EXPECT_EQ(ParseAutoplayList("1,6", &error), (std::vector<int>{1, 6}));
  EXPECT_EQ(ParseAutoplayList(" 6 , 1 ", &error), (std::vector<int>{6, 1}));
  EXPECT_EQ(ParseAutoplayList("3", &error), (std::vector<int>{3}));
  EXPECT_EQ(ParseAutoplayList("all", &error), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// One bad entry refuses the whole list, and the message names that entry: 1,11 fails on 11
// although mission 1 exists. Ranges are not understood, the word all must be in lower case, and an
// empty entry between commas is an error rather than skipped.
TEST(AutoplayListTest, RefusesListsItCannotPlay) {
  const auto why = [](const char* text) {
    std::string error;
    EXPECT_FALSE(ParseAutoplayList(text, &error)) << text;
    return error;
  };
  EXPECT_EQ(why(""), "the mission list is empty (give e.g. 1,6 or all)");
  EXPECT_EQ(why("1,,6"), "'' is not a mission number (give e.g. 1,6 or all)");
  EXPECT_EQ(why("1-3"), "'1-3' is not a mission number (give e.g. 1,6 or all)");
  EXPECT_EQ(why("0"), "mission 0 does not exist (missions are 1 to 10)");
  EXPECT_EQ(why("1,11"), "mission 11 does not exist (missions are 1 to 10)");
  EXPECT_EQ(why("ALL"), "'ALL' is not a mission number (give e.g. 1,6 or all)");
}

class AutoplayRunnerTest : public ::testing::Test, protected test::GameStoreFixture {
 protected:
  int Play(std::vector<int> missions, double missionLimit = 60.0) {
    AutoplayOptions o;
    o.missions = std::move(missions);
    o.missionTimeLimit = missionLimit;
    // Hands the runner a pointer into the bots map, so the map must be filled before Play and left
    // alone until it returns. A null pointer tells the runner that there is no bot for the
    // mission.
    o.findBot = [this](int n) -> const BotFactory* {
      const auto it = bots.find(n);
      return it == bots.end() ? nullptr : &it->second;
    };
    std::ostringstream out;
    const int rc = RunAutoplay(engine, o, out);
    output = out.str();
    return rc;
  }
  bool Traced(const std::string& line) { return engine.log().Contains("autoplay: " + line); }

  // A bot that gives up at once with `why`.
  static BotFactory Failing(std::string why) {
    // The reason is copied into both lambdas because the factory is kept in the map and called
    // long after this function has returned. The check yields a failed result the first time it is
    // asked, so the bot ends before any game time has passed.
    return [why](Engine&) {
      return std::make_unique<autoplay::Bot>(
          "stand-in", Make<WaitUntil>("give up", WaitUntil::Check([why](BotContext&) -> std::optional<TaskResult> {
                                        return TaskResult::Fail(why);
                                      }),
                                      0.0));
    };
  }

  std::map<int, BotFactory> bots;
  std::string output;
};

TEST_F(AutoplayRunnerTest, AMissionWithoutABotIsReportedAndFailsTheRun) {
  EXPECT_EQ(Play({3}), kExitAutoplayFailed);
  EXPECT_EQ(output,
            "mission 3: not played: the autoplay has no bot for this mission\n"
            "autoplay: 0 of 1 missions completed\n");
  // Nothing was played: the game never left its first screen.
  EXPECT_EQ(Preferences::Instance().Level(), 1);
}

// The same mission is listed twice so that the runner has to leave a failed mission and find its
// way back to it from the main menu.
TEST_F(AutoplayRunnerTest, AFailedMissionIsLeftThroughThePauseMenuForTheNextOne) {
  bots[1] = Failing("the stand-in gave up");

  EXPECT_EQ(Play({1, 1}), kExitAutoplayFailed);

  EXPECT_EQ(output,
            "mission 1: failed after 0.0 s game time: the stand-in gave up\n"
            "mission 1: failed after 0.0 s game time: the stand-in gave up\n"
            "autoplay: 0 of 2 missions completed\n");
  // The player's way each time: consent once, then menu, group, mission, briefing.
  EXPECT_EQ(engine.log().Count("autoplay: press ContinueButton"), 1);
  EXPECT_EQ(engine.log().Count("autoplay: press PlayButton"), 2);
  EXPECT_EQ(engine.log().Count("autoplay: press RepairModeButton"), 2);
  EXPECT_EQ(engine.log().Count("autoplay: press Level1Button"), 2);
  EXPECT_EQ(engine.log().Count("autoplay: press CloseBriefingButton"), 2);
  // Pressed once for two failures: the way out is taken when another mission follows, and after
  // the last one the game stays in the GamePlay scene.
  EXPECT_EQ(engine.log().Count("autoplay: press PauseMainMenuButton"), 1);
  EXPECT_EQ(engine.activeScene().name, "GamePlay");
}

TEST_F(AutoplayRunnerTest, ALockedMissionIsReportedWithTheHighestUnlockedOne) {
  bots[1] = Failing("the stand-in gave up");
  // A bot is supplied so that the refusal can come from the lock and not from a missing bot.
  // Mission 1 fails first, so nothing beyond it gets unlocked.
  bots[7] = Failing("never made");

  EXPECT_EQ(Play({1, 7}), kExitAutoplayFailed);

  EXPECT_NE(output.find("mission 7: not played: locked (the highest unlocked mission is 1)\n"), std::string::npos)
      << output;
  // Mission 7 is in the other group: the lock was seen there, and the mission never opened.
  EXPECT_TRUE(Traced("press NewPipelineModeButton")) << output;
  EXPECT_FALSE(Traced("press Level7Button"));
}

TEST_F(AutoplayRunnerTest, AMissionThatTakesTooLongIsStoppedAtItsGameTimeLimit) {
  bots[1] = [](Engine&) {
    auto seq = std::make_unique<autoplay::Sequence>("stand-in");
    // The condition never comes true, and the 0.0 sets no time limit of its own, so the step goes
    // on until the mission's limit of 5 s of game time stops it. The report names this step, not
    // the sequence around it.
    seq->Then(Make<WaitUntil>(
        "wait forever", [](BotContext&) { return false; }, 0.0));
    return std::make_unique<autoplay::Bot>("stand-in", std::move(seq));
  };

  EXPECT_EQ(Play({1}, 5.0), kExitAutoplayFailed);

  EXPECT_NE(output.find("mission 1: failed after 5.0 s game time: not completed within 5 s of game time "
                        "(at step 'wait forever')\n"),
            std::string::npos)
      << output;
  // Its controls were let go and the mission was never won.
  EXPECT_FALSE(engine.log().Contains("Level Complete"));
  // Completing mission 1 would have raised this, so 1 shows that a mission stopped at its limit
  // does not count as completed.
  EXPECT_EQ(Preferences::Instance().LevelUnlock(), 1);
}

}  // namespace
}  // namespace ws
