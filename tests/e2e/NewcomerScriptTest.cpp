// The missions played from the screen alone: the example scripts in
// docs/examples act on what the objective line says ("until Step 3/7") and on
// where the beacons and edge arrows point, never on the autoplay's knowledge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "TempDir.h"
#include "app/lib/CommandLine.h"
#include "app/lib/Game.h"
#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"

namespace ws {
namespace {

struct NewcomerPlay {
  int mission;
  const char* script;  // under docs/examples
  int steps;           // of the mission's objective line
  double maxSeconds;   // of game time, a bound far above a newcomer's play
};

std::ostream& operator<<(std::ostream& os, const NewcomerPlay& p) { return os << "mission " << p.mission; }

// Mission 1 starts from a fresh data directory (the consent screen first); the
// others from one where consent was given and the mission is unlocked.
// One play a line, so rows added side by side merge cleanly.
// clang-format off
const NewcomerPlay kPlays[] = {
    {1, "mission-1-newcomer.txt", 7, 240.0},
    {2, "mission-2-newcomer.txt", 7, 300.0},
    {3, "mission-3-newcomer.txt", 5, 240.0},
    {4, "mission-4-newcomer.txt", 3, 240.0},
    {5, "mission-5-newcomer.txt", 2, 120.0},
    {6, "mission-6-newcomer.txt", 11, 300.0},
    {7, "mission-7-newcomer.txt", 6, 300.0},
    {8, "mission-8-newcomer.txt", 1, 120.0},
    {9, "mission-9-newcomer.txt", 6, 240.0},
    {10, "mission-10-newcomer.txt", 7, 300.0},
};
// clang-format on

class NewcomerScriptTest : public ::testing::TestWithParam<NewcomerPlay> {
 protected:
  static std::filesystem::path Example(const char* name) {
    const char* root = std::getenv("WS_SOURCE_DIR");
    return std::filesystem::path(root ? root : ".") / "docs" / "examples" / name;
  }
  std::filesystem::path data() const { return dir.path() / "data"; }
  std::unique_ptr<KeyValueStore> Store() {
    std::filesystem::create_directories(data());
    return KeyValueStore::Open(data() / kStoreFileName, engine.log());
  }
  int Play(const char* script, double maxSeconds) {
    GameOptions o;
    o.headless = true;
    o.dataDir = data();
    o.inputScript = Example(script);
    o.maxSeconds = maxSeconds;
    return RunGame(engine, o);
  }
  bool Logged(const std::string& prefix) { return engine.log().ContainsPrefix(prefix); }

  test::TempDir dir;
  Engine engine;
};

TEST_P(NewcomerScriptTest, CompletesTheMissionByTheObjectiveLineAlone) {
  const NewcomerPlay& p = GetParam();
  if (p.mission > 1) {
    auto store = Store();
    store->SetInt("PolicyAgreed", 1);
    store->SetInt("levelUnlock", p.mission);
  }
  engine.log().SetCapture(true);
  ASSERT_EQ(Play(p.script, p.maxSeconds), 0);
  const std::string of = "/" + std::to_string(p.steps) + " done";
  for (int n = 1; n <= p.steps; ++n) EXPECT_TRUE(Logged("Objective " + std::to_string(n) + of)) << "step " << n;
  EXPECT_TRUE(engine.log().Contains("Level Complete"));
  // The last mission has nothing further to unlock.
  EXPECT_EQ(Store()->GetInt("levelUnlock", -1), std::min(p.mission + 1, 10));
}

INSTANTIATE_TEST_SUITE_P(Missions, NewcomerScriptTest, ::testing::ValuesIn(kPlays),
                         [](const auto& info) { return "Mission" + std::to_string(info.param.mission); });

}  // namespace
}  // namespace ws
