/*
 * Checks how finish times are formatted, kept per mission, and shown on the result line and the
 * level cards. The store links the parts: RecordFinish is called by a test, or the clock records a
 * finish after LevelComplete, and the cards and later finishes read the result back. Times go in
 * as seconds and are kept as whole tenths, so comparisons are between integers. The clock sees a
 * completed level only when a frame runs after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlowFixture.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelCards.h"
#include "game/flow/MissionClock.h"
#include "game/flow/MissionRecords.h"
#include "platform/core/Engine.h"
#include "platform/ui/Graphics.h"

namespace ws {
namespace {

using test::FlowTest;

TEST(MissionRecordsFormat, MinutesSecondsAndTenths) {
  struct Case {
    double seconds;
    const char* text;
  };
  // The time is rounded to tenths before it is split: 59.96 s becomes 600 tenths and reads 1:00.0,
  // where splitting first could give 0:60.0. Minutes run on past 59 with no hours, and a negative
  // time reads as zero.
  for (const Case& c : std::vector<Case>{
           {0.0, "0:00.0"}, {83.44, "1:23.4"}, {59.96, "1:00.0"}, {3600.0, "60:00.0"}, {-5.0, "0:00.0"}}) {
    EXPECT_EQ(records::FormatTime(c.seconds), c.text) << c.seconds;
  }
}

class MissionRecordsTest : public FlowTest {};

TEST_F(MissionRecordsTest, TheFirstFinishMarksTheMissionAndOnlyAFasterOneBeatsTheBest) {
  EXPECT_FALSE(records::Completed(*store, 4));
  EXPECT_EQ(records::BestTenths(*store, 4), 0);
  // 95.04 s is stored as 950 tenths, so the later 95.0 s is an exact tie.
  EXPECT_TRUE(records::RecordFinish(*store, 4, 95.04));
  EXPECT_TRUE(records::Completed(*store, 4));
  EXPECT_EQ(records::BestTenths(*store, 4), 950);
  EXPECT_FALSE(records::RecordFinish(*store, 4, 120.0));
  EXPECT_EQ(records::BestTenths(*store, 4), 950) << "a slower finish keeps the best";
  EXPECT_FALSE(records::RecordFinish(*store, 4, 95.0)) << "a tie is no new best";
  EXPECT_TRUE(records::RecordFinish(*store, 4, 61.0));
  EXPECT_EQ(records::BestTenths(*store, 4), 610);
  EXPECT_EQ(records::BestTenths(*store, 5), 0) << "per mission";
  // A best of 0 means no finish yet, so a time of 0.0 s is raised to 1 tenth to stay distinct from
  // it.
  EXPECT_TRUE(records::RecordFinish(*store, 5, 0.0));
  EXPECT_EQ(records::BestTenths(*store, 5), 1) << "an instant finish still reads as finished";
  EXPECT_EQ(store->GetInt("levelUnlock", 1), 1) << "the design's keys are not touched";
}

TEST_F(MissionRecordsTest, TheClockRunsOnGameTimeAndRecordsTheFinishOnce) {
  prefs().SetLevel(3);
  GameObject& o = engine.CreateObject("GameManager");
  auto& gm = o.AddComponent<GameManager>();
  auto& clock = o.AddComponent<MissionClock>();
  clock.manager = gm;
  Text& line = engine.CreateObject("ResultTime").AddComponent<Text>();
  clock.resultLine = line;
  Seconds(10.0);
  // With the time scale at 0 the next 30 s add nothing, so the clock reads 10 + 2 = 12 s. On
  // unscaled time it would read 42.
  engine.time().timeScale = 0.0f;  // the briefing or a pause
  Seconds(30.0);
  engine.time().timeScale = 1.0f;
  Seconds(2.0);
  EXPECT_NEAR(clock.seconds(), 12.0, 0.05) << "the held time does not count";
  EXPECT_FALSE(clock.recorded()) << "not yet";
  gm.LevelComplete();
  Frames(1);
  EXPECT_TRUE(clock.recorded());
  // Mission 3 had no record, so its first finish counts as a new best.
  EXPECT_TRUE(clock.newBest());
  EXPECT_TRUE(records::Completed(*store, 3));
  EXPECT_EQ(line.text, "Time 0:12.0   New best!");
  Seconds(5.0);
  EXPECT_NEAR(clock.seconds(), 12.0, 0.05) << "stopped at the finish";
}

TEST_F(MissionRecordsTest, ASlowerFinishShowsTheBest) {
  // Stored before the run, so the 9 s finish below loses to it and the line shows the kept 8 s in
  // place of "New best!".
  records::RecordFinish(*store, 2, 8.0);
  prefs().SetLevel(2);
  GameObject& o = engine.CreateObject("GameManager");
  auto& gm = o.AddComponent<GameManager>();
  auto& clock = o.AddComponent<MissionClock>();
  clock.manager = gm;
  Text& line = engine.CreateObject("ResultTime").AddComponent<Text>();
  clock.resultLine = line;
  Seconds(9.0);
  gm.LevelComplete();
  Frames(1);
  EXPECT_EQ(line.text, "Time 0:09.0   Best 0:08.0");
}

TEST_F(MissionRecordsTest, CardsSayWhatIsNextWhatUnlocksALockedOneAndTheBestOfFinishedOnes) {
  // Missions 1 to 3 are open and only mission 1 is finished, which gives four kinds of card: done,
  // next to play, open but not done, and locked.
  prefs().SetLevelUnlock(3);
  records::RecordFinish(*store, 1, 83.4);
  GameObject& o = engine.CreateObject("LevelSelection");
  auto& cards = o.AddComponent<LevelCards>();
  std::vector<Text*> lines;
  // Status, ticks and groups are matched by index, and index i stands for mission i + 1, so the
  // three lists need the same length and order.
  for (int i = 0; i < 10; ++i) {
    lines.push_back(&engine.CreateObject("S" + std::to_string(i)).AddComponent<Text>());
    cards.status.emplace_back(lines.back());
    cards.ticks.emplace_back(engine.CreateObject("T" + std::to_string(i)));
  }
  cards.groups.assign(10, "Repair Work");
  Text& next = engine.CreateObject("Next").AddComponent<Text>();
  cards.nextLine = next;
  Frames(1);
  EXPECT_EQ(lines[0]->text, "Done  -  best 1:23.4");
  EXPECT_TRUE(cards.ticks[0]->activeSelf());
  EXPECT_EQ(lines[1]->text, "Play next");
  EXPECT_FALSE(cards.ticks[1]->activeSelf());
  EXPECT_EQ(lines[2]->text, "Not done yet");
  // Index 3 is mission 4, the first locked one, and it names the mission just before it.
  EXPECT_EQ(lines[3]->text, "Unlocks after Mission 3");
  EXPECT_EQ(lines[9]->text, "Unlocks after Mission 9");
  EXPECT_EQ(next.text, "Missions unlock in order, 1 to 10.  Next: Mission 2 (Repair Work)");
}

}  // namespace
}  // namespace ws
