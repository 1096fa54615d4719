// Missions played headless by the autoplay from the first screen on, through
// the player's own controls, with saved progress in a real store.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "GameStoreFixture.h"
#include "TempDir.h"
#include "ads/TarvexSdk.h"
#include "autoplay/AutoplayRunner.h"
#include "game/flow/DontDestroyOnLoad.h"
#include "game/flow/GameManager.h"
#include "game/flow/Preferences.h"
#include "game/flow/ProgressStore.h"
#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"
#include "scenes/Scenes.h"

namespace ws {
namespace {

// A mission's game-time bound for these tests: a player who knows the job
// takes a few minutes; the autoplay must do it well inside that.
constexpr double kMissionBound = 400.0;

class AutoplayTest : public ::testing::Test, protected test::GameStoreFixture {
 protected:
  AutoplayTest() {
    // WS_AUTOPLAY_LOG=1 shows the developer log with game and frame times, to see what a bot did.
    if (std::getenv("WS_AUTOPLAY_LOG"))
      engine.log().AddSink([this](std::string_view line) {
        std::fprintf(stderr, "[%7.2f %7.2f] %.*s\n", engine.time().time, engine.time().unscaledTime,
                     static_cast<int>(line.size()), line.data());
      });
  }

  int Play(AutoplayOptions options) {
    std::ostringstream out;
    const auto start = std::chrono::steady_clock::now();
    const int rc = RunAutoplay(engine, options, out);
    wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    output = out.str();
    std::printf("%s(wall time %.1f s, %.1f s of frames)\n", output.c_str(), wallSeconds, engine.time().unscaledTime);
    return rc;
  }
  int Play(std::vector<int> missions) {
    AutoplayOptions o;
    o.missions = std::move(missions);
    o.missionTimeLimit = kMissionBound;
    return Play(std::move(o));
  }

  // Game seconds in "mission N: completed in S s game time", or -1.
  double CompletedIn(int mission) const {
    const std::string head = "mission " + std::to_string(mission) + ": completed in ";
    const auto at = output.find(head);
    return at == std::string::npos ? -1.0 : std::stod(output.substr(at + head.size()));
  }
  void RegisterScenesOnce() {
    if (engine.sceneManager().sceneCountInBuildSettings() == 0) RegisterScenes(engine);
  }
  int Stored(const char* key, int otherwise = -1) const { return store->GetInt(key, otherwise); }

  std::string output;
  double wallSeconds = 0.0;
};

TEST_F(AutoplayTest, PlaysMission1FromTheConsentScreenToTheResultPanel) {
  ASSERT_EQ(Stored("PolicyAgreed", 0), 0);

  ASSERT_EQ(Play({1}), 0) << output;

  const double seconds = CompletedIn(1);
  EXPECT_GT(seconds, 0.0) << output;
  EXPECT_LT(seconds, kMissionBound);
  EXPECT_NE(output.find("autoplay: 1 of 1 missions completed"), std::string::npos) << output;
  // It went the player's way: agreed to the policy, then played.
  EXPECT_EQ(Stored("PolicyAgreed"), 1);
  EXPECT_TRUE(engine.log().Contains("Level Complete"));
  EXPECT_EQ(Stored("levelUnlock"), 2);
  EXPECT_EQ(Stored("level"), 1);
  // The objective line followed the whole mission, step by step.
  for (int n = 1; n <= 7; ++n)
    EXPECT_TRUE(engine.log().ContainsPrefix("Objective " + std::to_string(n) + "/7 done")) << n;
}

TEST_F(AutoplayTest, PlaysMission6OnceItIsUnlocked) {
  // A player who has come this far: agreed before, missions up to 6 open.
  store->SetInt("PolicyAgreed", 1);
  Preferences::Instance().SetLevelUnlock(6);

  ASSERT_EQ(Play({6}), 0) << output;

  const double seconds = CompletedIn(6);
  EXPECT_GT(seconds, 0.0) << output;
  EXPECT_LT(seconds, kMissionBound);
  EXPECT_TRUE(engine.log().Contains("Level Complete"));
  // Five layers dug, one at a time.
  int digs = 0;
  for (const std::string& line : engine.log().lines()) digs += line.starts_with("Gravel Name") ? 1 : 0;
  EXPECT_EQ(digs, 5);
  EXPECT_EQ(Stored("levelUnlock"), 7);
  EXPECT_EQ(Stored("level"), 6);
  EXPECT_TRUE(engine.log().ContainsPrefix("Objective 11/11 done"));
  // The consent screen was not shown again: no Continue press.
  EXPECT_FALSE(engine.log().Contains("autoplay: press ContinueButton"));
}

// The delivery missions, each well inside two minutes of game time (they take
// 10 to 70 s): a bot that wanders would run out long before the general bound.
constexpr double kDeliveryBound = 120.0;

TEST_F(AutoplayTest, PlaysTheVanLoaderAndPickerMissionsEachUnlockingTheNext) {
  store->SetInt("PolicyAgreed", 1);
  Preferences::Instance().SetLevelUnlock(3);

  ASSERT_EQ(Play({3, 4, 5}), 0) << output;

  for (int mission : {3, 4, 5}) {
    SCOPED_TRACE(mission);
    EXPECT_GT(CompletedIn(mission), 0.0) << output;
    EXPECT_LT(CompletedIn(mission), kDeliveryBound);
  }
  EXPECT_EQ(engine.log().Count("Level Complete"), 3);
  EXPECT_EQ(Stored("levelUnlock"), 6);
  EXPECT_EQ(Stored("level"), 5);
  // Every step of each mission's objective line was done on the way.
  for (const char* last : {"Objective 5/5 done", "Objective 3/3 done", "Objective 2/2 done"})
    EXPECT_TRUE(engine.log().ContainsPrefix(last)) << last;
}

TEST_F(AutoplayTest, PlaysMission8OnceItIsUnlocked) {
  store->SetInt("PolicyAgreed", 1);
  Preferences::Instance().SetLevelUnlock(8);

  ASSERT_EQ(Play({8}), 0) << output;

  EXPECT_GT(CompletedIn(8), 0.0) << output;
  EXPECT_LT(CompletedIn(8), kDeliveryBound);
  EXPECT_TRUE(engine.log().Contains("Level Complete"));
  EXPECT_EQ(Stored("levelUnlock"), 9);
  EXPECT_EQ(Stored("level"), 8);
}

// The crane's drive to the site, the pipe onto the bridge, then the hand-over
// of mission 1 with the three-step lift: about two minutes of game time.
constexpr double kBridgeBound = 200.0;

TEST_F(AutoplayTest, PlaysMission2FromThePipeToTheMendedLeak) {
  store->SetInt("PolicyAgreed", 1);
  Preferences::Instance().SetLevelUnlock(2);

  ASSERT_EQ(Play({2}), 0) << output;

  EXPECT_GT(CompletedIn(2), 0.0) << output;
  EXPECT_LT(CompletedIn(2), kBridgeBound);
  EXPECT_EQ(engine.log().Count("Level Complete"), 1);
  EXPECT_EQ(Stored("levelUnlock"), 3);
  EXPECT_EQ(Stored("level"), 2);
  // The bulldozer's arm logged its hinge before lifting the basket to the leak.
  EXPECT_TRUE(engine.log().ContainsPrefix("XPos"));
  EXPECT_TRUE(engine.log().ContainsPrefix("Objective 7/7 done"));
}

// Three pours of 5 s each, two drives across the map and the gravel: about two
// minutes of game time.
constexpr double kRoadBound = 180.0;

TEST_F(AutoplayTest, PlaysTheMixerAndRollerMissionToTheFinishedRoad) {
  store->SetInt("PolicyAgreed", 1);
  Preferences::Instance().SetLevelUnlock(10);

  ASSERT_EQ(Play({10}), 0) << output;

  EXPECT_GT(CompletedIn(10), 0.0) << output;
  EXPECT_LT(CompletedIn(10), kRoadBound);
  EXPECT_EQ(engine.log().Count("Level Complete"), 1);
  EXPECT_EQ(Stored("levelUnlock"), 10) << "the last mission unlocks nothing further";
  EXPECT_EQ(Stored("level"), 10);
  EXPECT_TRUE(engine.log().ContainsPrefix("Objective 7/7 done"));
}

// The crane's pipe chains: three pipes each, a few minutes for a player; the
// autoplay must stay well inside the general bound.
constexpr double kChainBound = 240.0;

TEST_F(AutoplayTest, PlaysBothPipeChainsOneAfterTheOther) {
  store->SetInt("PolicyAgreed", 1);
  Preferences::Instance().SetLevelUnlock(9);

  ASSERT_EQ(Play({7, 9}), 0) << output;

  for (int mission : {7, 9}) {
    SCOPED_TRACE(mission);
    EXPECT_GT(CompletedIn(mission), 0.0) << output;
    EXPECT_LT(CompletedIn(mission), kChainBound);
  }
  EXPECT_NE(output.find("autoplay: 2 of 2 missions completed"), std::string::npos) << output;
  EXPECT_EQ(engine.log().Count("Level Complete"), 2);
  // 7 was below the highest unlocked mission; 9 unlocked 10.
  EXPECT_EQ(Stored("levelUnlock"), 10);
  EXPECT_EQ(Stored("level"), 9);
  int lastSteps = 0;
  for (const std::string& line : engine.log().lines()) lastSteps += line.starts_with("Objective 6/6 done") ? 1 : 0;
  EXPECT_EQ(lastSteps, 2) << "every step of both chains";
}

TEST_F(AutoplayTest, PlaysSeveralMissionsInOneRunThroughTheResultPanel) {
  store->SetInt("PolicyAgreed", 1);
  Preferences::Instance().SetLevelUnlock(6);

  // 1, then back to the menu for 6, then 6 again with Replay.
  ASSERT_EQ(Play({1, 6, 6}), 0) << output;

  EXPECT_NE(output.find("autoplay: 3 of 3 missions completed"), std::string::npos) << output;
  EXPECT_TRUE(engine.log().Contains("autoplay: press CompleteMainMenuButton"));
  EXPECT_TRUE(engine.log().Contains("autoplay: press CompleteReplayButton"));
  EXPECT_EQ(engine.log().Count("Level Complete"), 3);
  // Mission 1 was a replay below the highest unlocked one; the first 6 unlocked 7, the replay nothing more.
  EXPECT_EQ(Stored("levelUnlock"), 7);
}

TEST_F(AutoplayTest, PlaysAllTenMissionsInOrderFromAFreshStoreThroughNext) {
  // From the consent screen: each completion unlocks the next mission, whose
  // Next button the bot presses on the result panel.
  std::vector<int> all;
  for (int n = 1; n <= 10; ++n) all.push_back(n);

  ASSERT_EQ(Play(all), 0) << output;

  EXPECT_NE(output.find("autoplay: 10 of 10 missions completed"), std::string::npos) << output;
  for (int n = 1; n <= 10; ++n) EXPECT_GT(CompletedIn(n), 0.0) << "mission " << n;
  EXPECT_TRUE(engine.log().Contains("autoplay: press ContinueButton"));
  EXPECT_TRUE(engine.log().Contains("autoplay: press NextButton"));
  EXPECT_EQ(engine.log().Count("Level Complete"), 10);
  EXPECT_EQ(Stored("levelUnlock"), 10);
  EXPECT_EQ(Stored("level"), 10);
}

TEST_F(AutoplayTest, Mission1FromAnAwkwardStartStillFindsItsWay) {
  // The excavator facing away from the site and off to one side: the bot has
  // to read where things are, not follow a fixed route.
  store->SetInt("PolicyAgreed", 1);
  AutoplayOptions o;
  o.missions = {1};
  o.missionTimeLimit = kMissionBound;
  std::ostringstream out;
  AutoplaySession session(engine, o, out);
  RegisterScenesOnce();
  engine.LoadSceneNow(engine.sceneManager().Get(0)->name);
  bool moved = false;
  for (int frame = 0; frame < 60 * 600 && !session.finished(); ++frame) {
    if (!moved && engine.activeScene().name == "GamePlay" && engine.time().timeScale == 0.0f) {
      if (GameObject* excavator = engine.Find("Excavator")) {
        excavator->transform().SetPosition(excavator->transform().position() + Vec3(-4.0f, 0.0f, -5.0f));
        excavator->transform().SetLocalEulerAngles(Vec3(0.0f, 250.0f, 0.0f));
        moved = true;
      }
    }
    engine.RunFrame(1.0 / 60.0);
  }
  output = out.str();
  std::printf("%s", output.c_str());
  ASSERT_TRUE(moved);
  ASSERT_TRUE(session.finished());
  EXPECT_EQ(session.exitCode(), 0) << output;
  EXPECT_GT(CompletedIn(1), 0.0) << output;
  EXPECT_EQ(Stored("levelUnlock"), 2);
}

}  // namespace
}  // namespace ws
