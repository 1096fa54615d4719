// Saved-progress files whose table or values are not what the game writes:
// a table that is not ours is moved aside exactly as it was; values that are
// not 32-bit integers read as missing and stay in the file.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "StoreFiles.h"
#include "TempDir.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

namespace ws {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::Sql;

// The keys saved progress reads, with the defaults it reads them with.
const std::pair<const char*, int> kProgressKeys[] = {
    {"level", 1},   {"levelUnlock", 1},   {"score", 0},        {"rateUs", 1},
    {"control", 1}, {"swordSelected", 1}, {"sword1Unlock", 0}, {"sword2Unlock", 0},
};

// Every row of the prefs table as SQLite quotes it (type and value).
std::map<std::string, std::string> Rows(const fs::path& file) {
  // Stays empty when the open or the prepare fails, so a file without a prefs table (the accounts
  // case) gives no rows instead of an error.
  std::map<std::string, std::string> rows;
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  // Opening read-only keeps this check from creating a missing file. quote() keeps the type
  // visible: the integer 4 comes back as 4, the text '4' with its quotes, so a value whose type
  // changed no longer compares equal.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT key, quote(value) FROM prefs", -1, &stmt, nullptr) == SQLITE_OK)
    while (sqlite3_step(stmt) == SQLITE_ROW)
      rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] =
          reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
  // The statement has to go before the connection, because sqlite3_close refuses to close while a
  // statement is open. Both calls accept the null pointers a failed open or prepare leaves.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rows;
}

// Lists the databases set aside in `dir`. Their -wal and -shm side files are skipped, so one
// database moved together with its side files counts once.
std::vector<fs::path> MovedAside(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with(std::string(kStoreFileName) + ".corrupt-") && !name.ends_with("-wal") &&
        !name.ends_with("-shm"))
      found.push_back(e.path());
  }
  return found;
}

constexpr const char* kOurTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;";

// One file to open and what must come of it. The name becomes part of the test's name, so it may
// hold only letters, digits and underscores.
struct ShapeCase {
  const char* name;
  std::string sql;                    // makes the file
  bool movedAside;                    // else: kept, and every row it had is still there
  std::vector<std::string> logged;    // a part of each log line, in order ({file}: the store's path)
  std::map<std::string, int> values;  // what reads give (the others: their defaults)
};

// GoogleTest finds this by argument lookup and prints the name in failures; without it the struct
// would be dumped as raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class StoreShapeTest : public ::testing::TestWithParam<ShapeCase> {
 protected:
  void SetUp() override { log.SetCapture(true); }
  test::TempDir dir;
  // Built from `dir`, so it has to stay declared after it: members are initialised in the order of
  // their declaration.
  fs::path file = dir / kStoreFileName;
  Log log;
};

TEST_P(StoreShapeTest, OpensAsTheFileDeserves) {
  const ShapeCase& c = GetParam();
  ASSERT_EQ(Sql(file, c.sql), "");
  // Read before anything opens the file again, so the copy moved aside can be compared byte for
  // byte with what Sql made.
  const std::string original = ReadBytes(file);
  const auto rowsBefore = Rows(file);

  {
    // The inner block closes the store before the files are examined below, so what it writes on
    // closing is included.
    auto store = KeyValueStore::Open(file, log);
    ASSERT_TRUE(store->persistent());
    // Reads twice, as saved progress does when a scene reloads, then saves back
    // what it holds, as every change of progress does.
    for (int pass = 0; pass < 2; ++pass)
      for (const auto& [key, def] : kProgressKeys) {
        const auto expected = c.values.find(key);
        // A value that is not a 32-bit integer must give the caller's default on both passes.
        // Repeated reads must not repeat the log line either: the count checked after the block
        // allows one line for each such value.
        EXPECT_EQ(store->GetInt(key, def), expected == c.values.end() ? def : expected->second) << key;
      }
    // For an unreadable value this saves the default it was read as, and that must not overwrite
    // the row: with levelUnlock at 99999999999 the call is SetInt("levelUnlock", 1), yet the big
    // number has to be there afterwards. In a fresh store the same loop writes a row for every
    // key.
    for (const auto& [key, def] : kProgressKeys) store->SetInt(key, store->GetInt(key, def));
    store->Flush();
  }

  // Fatal on a mismatch, because the loop below indexes both lists by the same position.
  ASSERT_EQ(log.lines().size(), c.logged.size()) << (log.lines().empty() ? "" : log.lines().front());
  for (size_t i = 0; i < c.logged.size(); ++i) {
    std::string part = c.logged[i];
    // The temp folder's path is known only at run time, so the six characters of {file} are
    // replaced here.
    if (const auto at = part.find("{file}"); at != std::string::npos) part.replace(at, 6, file.string());
    EXPECT_NE(log.lines()[i].find(part), std::string::npos) << log.lines()[i];
    // Values from the file end up in the message, and each message still has to be a single line.
    EXPECT_EQ(log.lines()[i].find('\n'), std::string::npos);
  }

  const auto aside = MovedAside(dir.path());
  if (c.movedAside) {
    // Fatal, since aside[0] is used next. The use of lines()[0] below rests on each moved-aside
    // case listing a log line, which the size check above has matched.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), original) << "the kept copy is the file as it was";
    EXPECT_NE(log.lines()[0].find("; moved it to " + aside[0].string() + " and started a fresh store"),
              std::string::npos);
    // Defaults count as rows too: a fresh store has nothing unreadable to protect, so all the keys
    // saved above must be there.
    EXPECT_EQ(Rows(file).size(), std::size(kProgressKeys)) << "the fresh store took the save";
  } else {
    EXPECT_TRUE(aside.empty());
    const auto rowsAfter = Rows(file);
    // Only rows that were there before are compared. New rows are allowed, because saving back
    // also adds keys the file did not have, such as "control" with its default 1.
    for (const auto& [key, quoted] : rowsBefore) {
      const auto it = rowsAfter.find(key);
      ASSERT_NE(it, rowsAfter.end()) << key << " was lost";
      EXPECT_EQ(it->second, quoted) << key;
    }
  }

  // Open again: a file that was kept gives the same reads and logs the same.
  log.ClearCaptured();
  // This second store begins with no memory of what the first one logged, so unreadable values
  // still in the file are reported anew.
  auto again = KeyValueStore::Open(file, log);
  for (const auto& [key, def] : kProgressKeys) {
    const auto expected = c.values.find(key);
    // `||` binds tighter than `?:`, so a moved-aside case expects the default for each key,
    // whatever its value list says.
    EXPECT_EQ(again->GetInt(key, def), expected == c.values.end() || c.movedAside ? def : expected->second) << key;
  }
  // After a move the file is now one the store made itself, so opening it has nothing to report.
  EXPECT_EQ(log.lines().size(), c.movedAside ? 0u : c.logged.size());
}

// The number cases sit on the edge of the range: -2147483649 is one too low and reads as missing,
// -2147483648 is the lowest accepted. The latter is spelled -2147483647 - 1 because 2147483648
// does not fit an int. A database with no tables is kept and used without a log line, while one
// holding only an accounts table is moved aside. Our columns in an ordinary rowid table are
// accepted as well, so WITHOUT ROWID is not required.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreShapeTest,
    ::testing::Values(
        ShapeCase{"ValueColumnIsText",
                  "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
                  "INSERT INTO prefs VALUES ('level', '4'), ('levelUnlock', '6');",
                  true,
                  {"could not be used (its prefs table has the columns (key TEXT, value TEXT), not (key TEXT, value "
                   "INTEGER))"},
                  {}},
        ShapeCase{"ValueColumnIsTextInWalMode",
                  "PRAGMA journal_mode=WAL;"
                  "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
                  "INSERT INTO prefs VALUES ('level', '4');",
                  true,
                  {"its prefs table has the columns (key TEXT, value TEXT)"},
                  {}},
        ShapeCase{"ExtraColumn",
                  "CREATE TABLE prefs (key TEXT PRIMARY KEY, value INTEGER, note TEXT);"
                  "INSERT INTO prefs VALUES ('level', 4, 'x');",
                  true,
                  {"its prefs table has the columns (key TEXT, value INTEGER, note TEXT)"},
                  {}},
        ShapeCase{"PrefsIsAView",
                  "CREATE TABLE t (x); CREATE VIEW prefs AS SELECT 'level' AS key, 4 AS value FROM t;",
                  true,
                  {"could not be used (its prefs is a view)"},
                  {}},
        ShapeCase{"AnotherProgramsDatabase",
                  "CREATE TABLE accounts (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO accounts VALUES (1, 'a');",
                  true,
                  {"could not be used (a database without a prefs table)"},
                  {}},
        ShapeCase{"OurColumnsInARowidTable",
                  "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                  "INSERT INTO prefs VALUES ('level', 4), ('levelUnlock', 6);",
                  false,
                  {},
                  {{"level", 4}, {"levelUnlock", 6}}},
        ShapeCase{"LevelUnlockPast32Bits",
                  std::string(kOurTable) + "INSERT INTO prefs VALUES ('level', 4), ('levelUnlock', 99999999999);",
                  false,
                  {"Store: \"levelUnlock\" in {file} holds 99999999999, not a 32-bit integer; read as missing and "
                   "left as it is"},
                  {{"level", 4}}},
        ShapeCase{"LevelBelow32Bits",
                  std::string(kOurTable) + "INSERT INTO prefs VALUES ('level', -2147483649), ('score', -2147483648);",
                  false,
                  {"\"level\" in {file} holds -2147483649, not"},
                  {{"score", -2147483647 - 1}}},
        ShapeCase{"TextRealAndBlobValues",
                  std::string(kOurTable) +
                      "INSERT INTO prefs VALUES ('level', 'four'), ('levelUnlock', 2.5), ('rateUs', x'00ff'), "
                      "('score', 7);",
                  false,
                  {"\"level\" in {file} holds the text 'four', not", "\"levelUnlock\" in {file} holds 2.500000, not",
                   "\"rateUs\" in {file} holds a blob of 2 bytes, not"},
                  {{"score", 7}}},
        ShapeCase{"EmptyDatabase", "PRAGMA user_version = 0;", false, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows one row through its states: unreadable and left alone, replaced by a differing value,
// then written like any other. The steps depend on each other, as the same SetInt of 1 is left out
// at first and written at the end.
TEST(StoreValuesTest, AValueNobodyCouldReadIsReplacedOnlyByAChange) {
  test::TempDir dir;
  const fs::path file = dir / kStoreFileName;
  ASSERT_EQ(Sql(file, std::string(kOurTable) + "INSERT INTO prefs VALUES ('levelUnlock', 99999999999);"), "");
  Log log;
  log.SetCapture(true);
  {
    auto store = KeyValueStore::Open(file, log);
    ASSERT_EQ(store->GetInt("levelUnlock", 1), 1);
    // Missing holds for HasKey as well as GetInt, although the row is still in the file.
    EXPECT_FALSE(store->HasKey("levelUnlock"));
    store->SetInt("levelUnlock", 1);  // what it was read as: left out
    store->Flush();
    // Rows opens its own connection while the store is still open, so it sees only what Flush has
    // written.
    EXPECT_EQ(Rows(file)["levelUnlock"], "99999999999");
    store->SetInt("levelUnlock", 2);  // the player unlocked a mission
    store->Flush();
    EXPECT_EQ(Rows(file)["levelUnlock"], "2");
    store->SetInt("levelUnlock", 1);  // now an ordinary value: written
  }
  // There was no Flush after the last SetInt; closing the store must have written it.
  EXPECT_EQ(Rows(file)["levelUnlock"], "1");
  // One line covers the whole run, for the first and only unreadable value.
  EXPECT_EQ(log.lines().size(), 1u);
}

// A reset has to clear rows that read as missing too, not just those the store can read: here 'x'
// under level goes along with the readable score.
TEST(StoreValuesTest, DeletingAllRemovesValuesNobodyCouldRead) {
  test::TempDir dir;
  const fs::path file = dir / kStoreFileName;
  ASSERT_EQ(Sql(file, std::string(kOurTable) + "INSERT INTO prefs VALUES ('level', 'x'), ('score', 3);"), "");
  Log log;
  {
    auto store = KeyValueStore::Open(file, log);
    EXPECT_EQ(store->GetInt("level", 1), 1);
    store->DeleteAll();
    // Before DeleteAll this would be left out, as 1 is what level was read as. Afterwards there is
    // no old row to keep, so it has to be written as an ordinary value.
    store->SetInt("level", 1);  // the defaults a reset leaves, written again
  }
  // Comparing the whole map also proves that score is gone.
  EXPECT_EQ(Rows(file), (std::map<std::string, std::string>{{"level", "1"}}));
}

}  // namespace
}  // namespace ws
