/*
 * These tests exercise saved progress end to end against a real store file in a temporary
 * directory. A Preferences instance reads its values from the attached store when it is created,
 * and its setters write them back and flush. The attached store and the shared instance are global
 * state, so the fixture replaces both before a test and drops both after it. Most checks therefore
 * change a value, then look at it through a second connection or a newly created instance, where
 * memory alone could not give the right answer.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <memory>
#include <string>

#include "TempDir.h"
#include "game/flow/Preferences.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

namespace ws {
namespace {

// Progress on a real store file; `OnDisk()` opens a second connection, which
// sees only what has been flushed.
class PreferencesTest : public ::testing::Test {
 protected:
  // The store is attached before the instance is reset, so the first Instance() call in a test
  // builds from this test's file and not from values an earlier test left behind.
  void SetUp() override {
    log.SetCapture(true);
    store = KeyValueStore::Open(file, log);
    Preferences::Attach(store.get());
    Preferences::ResetInstance();
  }
  // Detaching here matters because the store is destroyed with the fixture's members just after
  // this, while the attached pointer is global and would outlive it.
  void TearDown() override {
    Preferences::ResetInstance();
    Preferences::Attach(nullptr);
  }
  std::unique_ptr<KeyValueStore> OnDisk() { return KeyValueStore::Open(file, diskLog); }
  // Like a new run of the game: a new store on the same file, a new instance.
  void Restart() {
    // The instance goes first, so none is alive while the store is swapped. The assignment opens
    // the new store before it destroys the old one, and until Attach runs the global pointer still
    // refers to the old one, so no Instance() call may come in between.
    Preferences::ResetInstance();
    store = KeyValueStore::Open(file, log);
    Preferences::Attach(store.get());
  }

  // Declaration order counts: file is built from dir, and members are destroyed in reverse, so the
  // store closes before the logs it was opened with and before the directory goes.
  test::TempDir dir;
  std::filesystem::path file = dir / kStoreFileName;
  Log log, diskLog;
  std::unique_ptr<KeyValueStore> store;
};

// Pairs a store key with its accessors as member pointers, so one loop can run the same check on
// each property. They are called as (p.*prop.get)().
struct Property {
  const char* key;
  int defaultValue;
  int (Preferences::*get)() const;
  void (Preferences::*set)(int);
};

// In the order saved progress loads and saves them.
const Property kProperties[] = {
    {"level", 1, &Preferences::Level, &Preferences::SetLevel},
    {"levelUnlock", 1, &Preferences::LevelUnlock, &Preferences::SetLevelUnlock},
    {"score", 0, &Preferences::Score, &Preferences::SetScore},
    {"rateUs", 1, &Preferences::RateUs, &Preferences::SetRateUs},
    {"control", 1, &Preferences::Control, &Preferences::SetControl},
    {"swordSelected", 1, &Preferences::SwordSelected, &Preferences::SetSwordSelected},
    {"sword1Unlock", 0, &Preferences::Sword1Unlock, &Preferences::SetSword1Unlock},
    {"sword2Unlock", 0, &Preferences::Sword2Unlock, &Preferences::SetSword2Unlock},
};

TEST_F(PreferencesTest, FirstRunWithAnEmptyStoreHasTheDefaults) {
  Preferences& p = Preferences::Instance();
  for (const Property& prop : kProperties) EXPECT_EQ((p.*prop.get)(), prop.defaultValue) << prop.key;
  EXPECT_FALSE(store->HasKey("level"));  // reading writes nothing
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(PreferencesTest, InstanceIsSharedUntilReset) {
  Preferences& first = Preferences::Instance();
  EXPECT_EQ(&first, &Preferences::Instance());
  // The setter saves at once. After the reset a new instance can know the 3 only from the store,
  // since the default is 1.
  first.SetLevel(3);
  Preferences::ResetInstance();
  EXPECT_EQ(Preferences::Instance().Level(), 3);
}

TEST_F(PreferencesTest, LoadsStoredValuesAndDefaultsForAbsentKeys) {
  store->SetInt("level", 7);
  store->SetInt("rateUs", 12);
  store->SetInt("sword2Unlock", 1);
  // The values must be in the store before the first Instance() call, because creating the
  // instance is what loads them.
  store->Flush();
  Preferences& p = Preferences::Instance();
  EXPECT_EQ(p.Level(), 7);
  EXPECT_EQ(p.RateUs(), 12);
  EXPECT_EQ(p.Sword2Unlock(), 1);
  EXPECT_EQ(p.LevelUnlock(), 1);
  EXPECT_EQ(p.Score(), 0);
  EXPECT_EQ(p.Control(), 1);
}

TEST_F(PreferencesTest, WritingLevelRewritesEveryKeyAndFlushes) {
  Preferences::Instance().SetLevel(4);
  auto disk = OnDisk();
  // The fallback of -1 differs from both defaults in the table, 0 and 1, so a key absent from the
  // file cannot pass for one that was written with its default.
  EXPECT_EQ(disk->GetInt("level", -1), 4);
  for (const Property& prop : kProperties) {
    if (std::string(prop.key) == "level") continue;
    ASSERT_TRUE(disk->HasKey(prop.key)) << prop.key;
    EXPECT_EQ(disk->GetInt(prop.key, -1), prop.defaultValue) << prop.key;
  }
  EXPECT_TRUE(diskLog.lines().empty());
}

TEST_F(PreferencesTest, EachPropertyWritesItsOwnKey) {
  for (size_t i = 0; i < std::size(kProperties); ++i) {
    const Property& prop = kProperties[i];
    SCOPED_TRACE(prop.key);
    Preferences& p = Preferences::Instance();
    // Gives 40 to 47, a different number for each property. If a setter wrote under a neighbour's
    // key, the file would not hold, say, 42 under "score".
    const int value = 40 + static_cast<int>(i);
    (p.*prop.set)(value);
    EXPECT_EQ((p.*prop.get)(), value);
    EXPECT_EQ(OnDisk()->GetInt(prop.key, -1), value);
    Preferences::ResetInstance();  // the next run reads it back
    EXPECT_EQ((Preferences::Instance().*prop.get)(), value);
  }
}

TEST_F(PreferencesTest, SettingOnePropertyKeepsAnEarlierChangeToAnother) {
  Preferences& p = Preferences::Instance();
  p.SetLevelUnlock(5);
  p.SetLevel(3);
  // Each setter saves the whole set, so this third write has to carry the earlier 5 and 3 along.
  // The rate value goes from its default 1 to 2.
  p.SetRateUs(p.RateUs() + 1);
  auto disk = OnDisk();
  EXPECT_EQ(disk->GetInt("levelUnlock", -1), 5);
  EXPECT_EQ(disk->GetInt("level", -1), 3);
  EXPECT_EQ(disk->GetInt("rateUs", -1), 2);
}

TEST_F(PreferencesTest, SaveWritesTheInstanceOverTheStore) {
  Preferences& p = Preferences::Instance();
  p.SetScore(10);
  store->SetInt("score", 99);  // someone else wrote under the key
  store->Flush();
  // Save does not reread the store first: the instance still holds 10, and that replaces the 99.
  p.Save();
  EXPECT_EQ(OnDisk()->GetInt("score", -1), 10);
}

TEST_F(PreferencesTest, ProgressSurvivesARestart) {
  Preferences::Instance().SetLevelUnlock(6);
  Preferences::Instance().SetLevel(6);
  Restart();
  EXPECT_EQ(Preferences::Instance().LevelUnlock(), 6);
  EXPECT_EQ(Preferences::Instance().Level(), 6);
}

TEST_F(PreferencesTest, OutOfRangeValuesAreStoredUnchanged) {
  for (int value : {0, -7, 11, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(value);
    Preferences::Instance().SetLevel(value);
    // Restarting in each round makes the value come back from the file. Without it the getter
    // would only repeat what the setter left in memory.
    Restart();
    EXPECT_EQ(Preferences::Instance().Level(), value);
  }
}

TEST_F(PreferencesTest, AValueNotOf32BitsIsTheDefaultAndStaysInTheFileUntilProgressChangesIt) {
  store->SetInt("level", 4);
  store->Flush();
  // The instance and the store are both gone before the raw connection writes, so neither can
  // overwrite or hold the file meanwhile. Restart() below attaches a new store before progress is
  // used again.
  Preferences::ResetInstance();
  store.reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // 99999999999 is above INT_MAX, 2147483647, so it cannot be returned as an int and loading falls
  // back to the default 1.
  ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES ('levelUnlock', 99999999999)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  // Reads the raw column, past the store's own range handling. quote() renders an integer bare and
  // a text value in quotes, so the comparison checks the type too. The string is copied before
  // sqlite3_finalize, which invalidates the column pointer; no row gives an empty string.
  const auto storedUnlock = [&] {
    sqlite3* check = nullptr;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_open(file.c_str(), &check);
    sqlite3_prepare_v2(check, "SELECT quote(value) FROM prefs WHERE key = 'levelUnlock'", -1, &stmt, nullptr);
    std::string v = sqlite3_step(stmt) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)) : "";
    sqlite3_finalize(stmt);
    sqlite3_close(check);
    return v;
  };

  // Clearing first makes the count of one below cover just the restart and the save after it: the
  // bad value is reported once, not once for loading and again for saving.
  log.ClearCaptured();
  Restart();
  Preferences& p = Preferences::Instance();
  EXPECT_EQ(p.LevelUnlock(), 1);
  EXPECT_EQ(p.Level(), 4);
  p.SetRateUs(p.RateUs() + 1);  // the main menu opens: every key is saved
  EXPECT_EQ(storedUnlock(), "99999999999");
  EXPECT_EQ(log.lines().size(), 1u);
  // Now the property itself changes, from the fallback 1 to 2, so the oversized number is
  // replaced. The save above left it alone because the unlock level had not changed.
  p.SetLevelUnlock(2);  // a mission completed
  EXPECT_EQ(storedUnlock(), "2");
}

TEST_F(PreferencesTest, ResetDeletesEveryKeyAndRestoresDefaults) {
  // These two keys are not in the property table. They show that Reset empties the whole store
  // instead of removing just the keys that Preferences knows.
  store->SetInt("PolicyAgreed", 1);
  store->SetInt("someoneElsesKey", 5);
  Preferences& p = Preferences::Instance();
  for (const Property& prop : kProperties) (p.*prop.set)(prop.defaultValue + 20);

  p.Reset();

  for (const Property& prop : kProperties) EXPECT_EQ((p.*prop.get)(), prop.defaultValue) << prop.key;
  auto disk = OnDisk();  // flushed, not only staged
  for (const char* key : {"PolicyAgreed", "someoneElsesKey", "level", "sword2Unlock"})
    EXPECT_FALSE(disk->HasKey(key)) << key;
  EXPECT_FALSE(store->HasKey("PolicyAgreed"));
}

TEST_F(PreferencesTest, WorksInMemoryWithoutAStore) {
  Preferences::Attach(nullptr);
  Preferences::ResetInstance();
  Preferences& p = Preferences::Instance();
  EXPECT_EQ(p.Level(), 1);
  p.SetLevel(5);
  EXPECT_EQ(Preferences::Instance().Level(), 5);
  // With no store there is nothing to read, and Load must leave the 5 in place instead of going
  // back to defaults.
  p.Load();
  EXPECT_EQ(p.Level(), 5);  // kept for the run
  p.Reset();
  EXPECT_EQ(p.Level(), 1);
  EXPECT_FALSE(OnDisk()->HasKey("level"));
}

}  // namespace
}  // namespace ws
