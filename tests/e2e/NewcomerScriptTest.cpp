// The missions played from the screen alone: the example scripts in
// docs/examples act on what the objective line says ("until Step 3/7") and on
// where the beacons and edge arrows point, never on the autoplay's knowledge.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TempDir.h"
#include "app/lib/CommandLine.h"
#include "app/lib/Game.h"
#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"

namespace ws {
namespace {

class NewcomerScriptTest : public ::testing::Test {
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

TEST_F(NewcomerScriptTest, Mission1FromAFreshStartByTheObjectiveLineAlone) {
  engine.log().SetCapture(true);
  ASSERT_EQ(Play("mission-1-newcomer.txt", 240.0), 0);
  for (int n = 1; n <= 7; ++n) EXPECT_TRUE(Logged("Objective " + std::to_string(n) + "/7 done")) << n;
  EXPECT_TRUE(engine.log().Contains("Level Complete"));
  EXPECT_EQ(Store()->GetInt("levelUnlock", -1), 2);
}

TEST_F(NewcomerScriptTest, Mission6ByTheObjectiveLineAlone) {
  {
    auto store = Store();
    store->SetInt("PolicyAgreed", 1);
    store->SetInt("levelUnlock", 6);
  }
  engine.log().SetCapture(true);
  ASSERT_EQ(Play("mission-6-newcomer.txt", 300.0), 0);
  EXPECT_TRUE(Logged("Objective 11/11 done"));
  EXPECT_TRUE(engine.log().Contains("Level Complete"));
  EXPECT_EQ(Store()->GetInt("levelUnlock", -1), 7);
}

}  // namespace
}  // namespace ws
