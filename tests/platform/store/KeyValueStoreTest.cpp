/*
 * Drives the key-value store against real SQLite files in a temporary folder. The usual path is to
 * open a store, stage changes, save them with Flush or the destructor, then open the same file
 * again and compare what it reads. The fixture's captured log lets a test demand silence or one
 * exact message. Cases that need a sudden process exit or a file size limit run in a forked child
 * and report through its exit status. The closing tests use no store: they set environment
 * variables and check which data, config and state folders are picked.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "StoreFiles.h"
#include "TempDir.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

namespace ws {
namespace {

using test::ScopedEnv;

namespace fs = std::filesystem;

using test::ReadBytes;
using test::WriteBytes;

// Files in `dir` whose names start with `prefix`, other than `except`.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
  // Looks at direct children only, and the iterator gives them in no fixed order, so callers must
  // count the result or search it rather than rely on positions.
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().starts_with(prefix)) found.push_back(e.path());
  return found;
}

// Runs `body` in a forked child and returns its exit status.
int RunInChild(const std::function<int()>& body) {
  // A failed gtest check inside a child would not reach the parent's results, so bodies signal by
  // exit status and the string argument goes unused.
  return test::RunInChild([&](std::string&) { return body(); }).status;
}

// Fixture with a fresh folder and log for each test. Stores are locals of the test bodies, so they
// are gone before the log and the folder are destroyed.
class KeyValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { log.SetCapture(true); }
  std::unique_ptr<KeyValueStore> OpenStore() { return KeyValueStore::Open(file, log); }

  // Must stay above `file`: members are initialised in declaration order, and `file` is built from
  // `dir`.
  test::TempDir dir;
  fs::path file = dir / kStoreFileName;
  Log log;
};

TEST_F(KeyValueStoreTest, ValuesSurviveReopen) {
  {
    // The inner scope matters: the store's destructor has to run before the reopen below, because
    // nothing else saves "score".
    auto store = OpenStore();
    ASSERT_TRUE(store->persistent());
    EXPECT_EQ(store->path(), file);
    store->SetInt("level", 4);
    store->SetInt("levelUnlock", 6);
    store->Flush();
    store->SetInt("score", 250);  // left to the destructor
  }
  auto store = OpenStore();
  // The defaults passed here differ from the stored values, so a lost key shows up as 1 instead of
  // 4 rather than passing by luck.
  EXPECT_EQ(store->GetInt("level", 1), 4);
  EXPECT_EQ(store->GetInt("levelUnlock", 1), 6);
  EXPECT_EQ(store->GetInt("score", 0), 250);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(KeyValueStoreTest, OverwriteKeepsTheLastValue) {
  {
    auto store = OpenStore();
    store->SetInt("rateUs", 1);
    store->Flush();
    // Covers two kinds of overwrite: 2 replaces a value already flushed, and 3 replaces one that
    // is still staged.
    store->SetInt("rateUs", 2);
    store->SetInt("rateUs", 3);
    store->Flush();
  }
  EXPECT_EQ(OpenStore()->GetInt("rateUs", 0), 3);
}

TEST_F(KeyValueStoreTest, ExtremeValuesRoundTrip) {
  const int values[] = {0, -1, 1, INT_MIN, INT_MAX};
  {
    auto store = OpenStore();
    for (int v : values) store->SetInt("k" + std::to_string(v), v);
  }
  auto store = OpenStore();
  // 12345 is not among the values, so a missing key cannot be mistaken for a stored one.
  for (int v : values) EXPECT_EQ(store->GetInt("k" + std::to_string(v), 12345), v);
}

TEST_F(KeyValueStoreTest, AbsentKeysGiveTheDefault) {
  auto store = OpenStore();
  for (int def : {0, 1, -5, INT_MAX}) EXPECT_EQ(store->GetInt("never-set", def), def);
  EXPECT_FALSE(store->HasKey("never-set"));
  // A stored 0 must count as present; a store that treated zero as absent would return 9 below.
  store->SetInt("set", 0);
  EXPECT_TRUE(store->HasKey("set"));
  EXPECT_EQ(store->GetInt("set", 9), 0);
}

TEST_F(KeyValueStoreTest, DeleteKeyAndDeleteAllPersist) {
  {
    auto store = OpenStore();
    for (const char* k : {"a", "b", "c"}) store->SetInt(k, 1);
    store->Flush();
    // "b" is already saved at this point, so the staged delete has to hide an existing row at
    // once, before the destructor writes it out.
    store->DeleteKey("b");
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_TRUE(store->HasKey("a"));
  }
  {
    auto store = OpenStore();
    EXPECT_TRUE(store->HasKey("a"));
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_EQ(store->GetInt("b", 7), 7);
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_FALSE(store->HasKey("c"));
    store->SetInt("after", 5);  // a write after DeleteAll in the same flush stays
  }
  auto store = OpenStore();
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_FALSE(store->HasKey("c"));
  EXPECT_EQ(store->GetInt("after", 0), 5);
  store->DeleteKey("not-there");  // harmless
  store->Flush();
}

TEST_F(KeyValueStoreTest, StagedChangesAreSeenHereButDurableOnlyAfterFlush) {
  auto store = OpenStore();
  store->SetInt("level", 1);
  store->Flush();

  store->SetInt("level", 2);
  store->SetInt("PolicyAgreed", 1);
  EXPECT_EQ(store->GetInt("level", 0), 2);
  EXPECT_TRUE(store->HasKey("PolicyAgreed"));

  // A second connection sees only what has been flushed.
  Log otherLog;
  // Each of these stores is a temporary that closes at the end of its statement, so every check
  // reads the file through a new connection.
  EXPECT_EQ(KeyValueStore::Open(file, otherLog)->GetInt("level", 0), 1);
  EXPECT_FALSE(KeyValueStore::Open(file, otherLog)->HasKey("PolicyAgreed"));

  store->Flush();
  EXPECT_EQ(KeyValueStore::Open(file, otherLog)->GetInt("level", 0), 2);
  EXPECT_TRUE(KeyValueStore::Open(file, otherLog)->HasKey("PolicyAgreed"));
  EXPECT_TRUE(otherLog.lines().empty());
}

TEST_F(KeyValueStoreTest, UnflushedChangesAreLostWhenTheProcessDies) {
  {
    auto store = OpenStore();
    store->SetInt("level", 3);
  }
  // The parent's store is closed before the fork, since an SQLite connection must not be carried
  // into a child process.
  const int status = RunInChild([&] {
    auto store = OpenStore();
    store->SetInt("level", 8);
    store->SetInt("score", 8);
    _exit(0);  // no destructor, no flush: like a crash
    return 0;
  });
  ASSERT_EQ(status, 0);
  auto store = OpenStore();
  // 3 comes from the parent's save; reading 8 would mean SetInt had written to disk without a
  // flush.
  EXPECT_EQ(store->GetInt("level", 0), 3);
  EXPECT_FALSE(store->HasKey("score"));
}

TEST_F(KeyValueStoreTest, UsesWriteAheadLogging) {
  // The temporary store saves and closes within this statement. Write-ahead mode is recorded in
  // the database file itself, so the plain connection below can still see it.
  OpenStore()->SetInt("x", 1);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  // The text belongs to the statement, so it is compared before sqlite3_finalize frees it.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

TEST_F(KeyValueStoreTest, KeysAreDataNeverSql) {
  // Quotes, placeholders and wildcards would change a query that was pasted together from text.
  // The key with an embedded nul has an explicit length of 10; if it were cut at the nul it would
  // collide with the plain "nul" key, and index 8 would read 109 instead of 108.
  const std::string keys[] = {
      "'; DROP TABLE prefs; --",
      "Robert'); DELETE FROM prefs WHERE ('1'='1",
      "\"quoted\"",
      "' OR '1'='1",
      "?1",
      "%_*",
      "",
      "Größe ✓",
      std::string("nul\0inside", 10),
      "nul",
  };
  {
    auto store = OpenStore();
    for (size_t i = 0; i < std::size(keys); ++i) store->SetInt(keys[i], static_cast<int>(i) + 100);
    // Pasted into a WHERE clause, this key could match every row. The other keys surviving below
    // shows that it removes just itself.
    store->DeleteKey("' OR '1'='1");
  }
  auto store = OpenStore();
  EXPECT_TRUE(log.lines().empty());
  for (size_t i = 0; i < std::size(keys); ++i) {
    SCOPED_TRACE(keys[i]);
    if (keys[i] == "' OR '1'='1") {
      EXPECT_FALSE(store->HasKey(keys[i]));
      continue;
    }
    EXPECT_EQ(store->GetInt(keys[i], -1), static_cast<int>(i) + 100);
  }
  EXPECT_FALSE(store->HasKey("prefs"));
}

TEST_F(KeyValueStoreTest, CreatesMissingFolders) {
  // Neither "a" nor "b" exists yet, so opening the store has to create both levels.
  const fs::path nested = dir / "a" / "b" / kStoreFileName;
  {
    auto store = KeyValueStore::Open(nested, log);
    EXPECT_TRUE(store->persistent());
    store->SetInt("level", 2);
  }
  EXPECT_TRUE(fs::is_regular_file(nested));
  EXPECT_EQ(KeyValueStore::Open(nested, log)->GetInt("level", 0), 2);
  EXPECT_TRUE(log.lines().empty());
}

// Places no store can be made: the store says so once and lives in memory.
TEST_F(KeyValueStoreTest, UnusablePlaceFallsBackToMemory) {
  WriteBytes(dir / "plain-file", "not a folder");
  fs::create_directories(dir / "is-a-folder" / "inside");
  // None of these can become a database file, whatever the user's rights: a folder cannot be made
  // below a plain file, and a folder cannot be opened as a database.
  const fs::path places[] = {
      dir / "plain-file" / kStoreFileName,  // parent is a file
      dir / "plain-file" / "x" / kStoreFileName,
      dir / "is-a-folder",  // the store's name is taken by a folder
  };
  for (const fs::path& place : places) {
    SCOPED_TRACE(place.string());
    // Clearing per place makes the count of one line below apply to this place alone.
    log.ClearCaptured();
    auto store = KeyValueStore::Open(place, log);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(store->path(), place);
    ASSERT_EQ(log.lines().size(), 1u);
    // Only the start and end of the message are fixed; the reason between the brackets may differ
    // from place to place.
    EXPECT_TRUE(log.ContainsPrefix("Store: cannot open " + place.string() + " ("));
    EXPECT_TRUE(log.lines()[0].ends_with("; progress is kept in memory for this run"));

    EXPECT_EQ(store->GetInt("level", 1), 1);
    // The fallback must behave like a normal store within the run: flushing neither loses the
    // staged value nor fails, and DeleteAll still empties it.
    store->SetInt("level", 6);
    store->Flush();
    EXPECT_EQ(store->GetInt("level", 1), 6);
    store->DeleteAll();
    store->Flush();
    EXPECT_FALSE(store->HasKey("level"));
  }
  // Falling back must not damage what already occupied the place.
  EXPECT_EQ(ReadBytes(dir / "plain-file"), "not a folder");
  EXPECT_TRUE(fs::is_directory(dir / "is-a-folder" / "inside"));
}

TEST_F(KeyValueStoreTest, ReadOnlyFolderDoesNotCrash) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  fs::create_directories(dir / "locked");
  // Read and execute without write lets the process enter and list the folder but not create a
  // file in it.
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  auto store = KeyValueStore::Open(dir / "locked" / kStoreFileName, log);
  EXPECT_FALSE(store->persistent());
  store->SetInt("level", 2);
  store->Flush();
  EXPECT_EQ(store->GetInt("level", 1), 2);
  EXPECT_EQ(log.lines().size(), 1u);
}

std::string MakeRealDatabaseBytes(const fs::path& where) {
  {
    // A separate log keeps messages from building the sample out of the fixture's log, whose lines
    // the tests count.
    Log quiet;
    auto store = KeyValueStore::Open(where, quiet);
    // 3000 keys spread the database over many pages, which the cases that cut or damage it depend
    // on. The scope closes the store before the bytes are read, so that SQLite has moved the
    // write-ahead log into the main file.
    for (int i = 0; i < 3000; ++i) store->SetInt("key-" + std::to_string(i), i);
  }
  return ReadBytes(where);
}

// One way of producing an unusable store file. `bytes` returns the file's content and may build a
// database at `scratch` to get it.
struct CorruptCase {
  const char* name;
  std::function<std::string(const fs::path& scratch)> bytes;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of CorruptCase;
// it makes failures show the case name instead of raw object bytes.
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

class CorruptFileTest : public KeyValueStoreTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptFileTest, IsMovedAsideAndAFreshStoreOpens) {
  const std::string original = GetParam().bytes(dir / "scratch.db");
  // An empty file counts as a fresh store, so an empty sample would not exercise the move at all.
  ASSERT_FALSE(original.empty());
  WriteBytes(file, original);
  // Sidecars left behind would sit beside the fresh database under the names SQLite uses for it,
  // so they have to move along with the damaged file.
  WriteBytes(file.string() + "-wal", "stale wal");
  WriteBytes(file.string() + "-shm", "stale shm");

  {
    auto store = OpenStore();
    ASSERT_TRUE(store->persistent());
    EXPECT_EQ(store->GetInt("level", 1), 1);
    EXPECT_FALSE(store->HasKey("key-1"));
    store->SetInt("level", 3);
  }

  const auto aside = FilesStartingWith(dir.path(), std::string(kStoreFileName) + ".corrupt-");
  ASSERT_EQ(aside.size(), 3u);  // the database and both sidecars
  fs::path moved;
  for (const fs::path& p : aside)
    if (!p.string().ends_with("-wal") && !p.string().ends_with("-shm")) moved = p;
  ASSERT_FALSE(moved.empty());
  // The damaged file must be kept byte for byte, so its content could still be examined or rescued
  // later.
  EXPECT_EQ(ReadBytes(moved), original);
  EXPECT_EQ(ReadBytes(moved.string() + "-wal"), "stale wal");
  EXPECT_TRUE(fs::exists(moved.string() + "-shm"));  // an index SQLite may rebuild

  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.ContainsPrefix("Store: " + file.string() + " could not be used ("));
  EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos) << "one line per message: " << log.lines()[0];
  EXPECT_NE(log.lines()[0].find("; moved it to " + moved.string() + " and started a fresh store"), std::string::npos)
      << log.lines()[0];

  // The fresh store is a working one.
  log.ClearCaptured();
  EXPECT_EQ(OpenStore()->GetInt("level", 1), 3);
  EXPECT_TRUE(log.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, CorruptFileTest,
                         ::testing::Values(CorruptCase{"Garbage",
                                                       [](const fs::path&) {
                                                         std::string junk;
                                                         // The bytes run 11, 48, 85 and so on, which does not
                                                         // match the text header that opens an SQLite file.
                                                         for (int i = 0; i < 5000; ++i)
                                                           junk += static_cast<char>((i * 37 + 11) % 251);
                                                         return junk;
                                                       }},
                                           CorruptCase{"TruncatedDatabase",
                                                       [](const fs::path& scratch) {
                                                         const std::string full = MakeRealDatabaseBytes(scratch);
                                                         // The header survives but describes a database about
                                                         // twice as long as the file now is.
                                                         return full.substr(0, full.size() / 2);
                                                       }},
                                           CorruptCase{"DamagedPages",
                                                       [](const fs::path& scratch) {
                                                         std::string full = MakeRealDatabaseBytes(scratch);
                                                         // Changes one byte in each 4096-byte page from the
                                                         // second on, at offsets 4296, 8392 and so on. The
                                                         // first page, with the file header, stays intact, so
                                                         // the damage lies deeper than the opening bytes.
                                                         for (size_t i = 4096 + 200; i < full.size(); i += 4096)
                                                           full[i] ^= 0x5a;
                                                         return full;
                                                       }},
                                           // Its integrity verdict comes in several lines of text.
                                           CorruptCase{"FreeSpaceDamage",
                                                       [](const fs::path& scratch) {
                                                         sqlite3* db = nullptr;
                                                         sqlite3_open(scratch.c_str(), &db);
                                                         // Builds the table with plain SQLite rather than
                                                         // through the store, so the page layout that the
                                                         // edit below relies on does not depend on how the
                                                         // store writes. The recursive query yields 0 to
                                                         // 2999, giving 3000 rows.
                                                         sqlite3_exec(db,
                                                                      "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT "
                                                                      "NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
                                                                      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL "
                                                                      "SELECT i + 1 FROM n WHERE i < 2999) INSERT INTO "
                                                                      "prefs SELECT 'key-' || i, i FROM n",
                                                                      nullptr, nullptr, nullptr);
                                                         sqlite3_close(db);
                                                         std::string bytes = ReadBytes(scratch);
                                                         // Page 4 begins at 3 * 4096 = 12288, and bytes 1 and
                                                         // 2 of a b-tree page header hold the offset of its
                                                         // first free block, high byte first. An offset of 0
                                                         // becomes 0xff00, or 65280, far beyond the 4096-byte
                                                         // page.
                                                         bytes[3 * 4096 + 1] ^= '\xff';  // page 4's first free block
                                                         return bytes;
                                                       }},
                                           CorruptCase{"ForeignDatabase",
                                                       [](const fs::path& scratch) {
                                                         sqlite3* db = nullptr;
                                                         sqlite3_open(scratch.c_str(), &db);
                                                         // The file is a sound SQLite database, but the name
                                                         // prefs belongs to a view without a value column. An
                                                         // integrity check alone would not reveal that.
                                                         sqlite3_exec(db, "CREATE VIEW prefs AS SELECT 1 AS key",
                                                                      nullptr, nullptr, nullptr);
                                                         sqlite3_close(db);
                                                         return ReadBytes(scratch);
                                                       }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyValueStoreTest, EmptyFileIsAFreshStore) {
  // SQLite treats a zero-length file as a new, empty database, so nothing should be moved aside or
  // logged.
  WriteBytes(file, "");
  auto store = OpenStore();
  EXPECT_TRUE(store->persistent());
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(FilesStartingWith(dir.path(), std::string(kStoreFileName) + ".corrupt-").empty());
}

TEST_F(KeyValueStoreTest, RepeatedCorruptionKeepsEveryCopy) {
  for (int round = 0; round < 3; ++round) {
    WriteBytes(file, "garbage round " + std::to_string(round) + std::string(600, 'x'));
    // The temporary store closes at once, leaving the path free for the next round's garbage.
    OpenStore();
  }
  // The rounds follow each other quickly, so names for the moved files must differ even then, or a
  // later copy would replace an earlier one.
  EXPECT_EQ(FilesStartingWith(dir.path(), std::string(kStoreFileName) + ".corrupt-").size(), 3u);
  EXPECT_EQ(log.lines().size(), 3u);
}

// The file may not grow past a small limit, as on a full disk: saves fail, one
// line is logged, staged values stay readable, and the next flush after the
// disk has room writes them all.
TEST_F(KeyValueStoreTest, WriteFailureIsLoggedOnceAndRetried) {
  OpenStore()->SetInt("before", 1);
  constexpr int kKeys = 2000;
  const int status = RunInChild([&] {
    // Exceeding the size limit raises SIGXFSZ, which ends the process by default. Once it is
    // ignored, the write fails with an error that the store can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    auto store = OpenStore();
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit original = limit;
    // Only the soft limit drops, so the process may raise it again later without special rights.
    // The key text alone exceeds 120,000 bytes, well over these 16,384.
    limit.rlim_cur = 16 * 1024;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;

    const std::string pad(60, 'p');
    for (int round = 0; round < 3; ++round) {
      for (int i = 0; i < kKeys; ++i) store->SetInt(pad + std::to_string(i), i + round);
      store->Flush();
    }
    // Three flushes have failed by now, yet one line is expected. Every check returns its own
    // number, so the parent's failure message tells which one broke.
    if (log.lines().size() != 1) return 11;
    if (!log.lines()[0].starts_with("Store: could not save " + file.string() + " (")) return 12;
    // The last round stored i + 2, so key 7 must read 9 although no round reached the disk.
    if (store->GetInt(pad + "7", -1) != 7 + 2) return 13;
    if (store->GetInt("before", -1) != 1) return 14;
    if (store->saving()) return 17;  // the main menu says progress is not being saved

    if (setrlimit(RLIMIT_FSIZE, &original) != 0) return 15;
    // Nothing new has been staged since the failures, so this flush succeeds only if the store
    // kept the unsaved values.
    store->Flush();
    if (!store->saving()) return 18;  // and stops saying so once a flush has worked
    // Destroying the store before counting also catches any line logged while it closes.
    store.reset();
    return log.lines().size() == 1 ? 0 : 16;
  });
  ASSERT_EQ(status, 0);
  auto store = OpenStore();
  EXPECT_EQ(store->GetInt(std::string(60, 'p') + "7", -1), 9);
  // The last key is 1999 and holds 1999 + 2 = 2001, which shows that the retry wrote the whole
  // batch and not just its beginning.
  EXPECT_EQ(store->GetInt(std::string(60, 'p') + std::to_string(kKeys - 1), -1), kKeys - 1 + 2);
  EXPECT_EQ(store->GetInt("before", -1), 1);
  EXPECT_TRUE(log.lines().empty());
}

// Another process takes the write lock while the game runs: the first save
// waits for it once, the later ones do not stall their frames, and the first
// flush after the lock is gone writes everything.
TEST_F(KeyValueStoreTest, AWriteLockHeldElsewhereStallsOneSaveOnly) {
  auto store = OpenStore();
  store->SetInt("level", 1);
  store->Flush();
  ASSERT_TRUE(store->saving());
  {
    // Must be declared in this inner scope: the flush after the closing brace relies on the lock
    // being gone.
    test::LockHolder lock(file, test::LockHolder::kNoWriters);
    ASSERT_TRUE(lock.holding());
    store->SetInt("level", 2);
    store->Flush();
    EXPECT_FALSE(store->saving());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.ContainsPrefix("Store: could not write to " + file.string() + " (database is locked)"))
        << log.lines()[0];

    // The clock starts after the first blocked save, whose wait is allowed. With about a second
    // per full wait, the 2.5 second limit leaves room for a slow machine but fails if three of the
    // five saves wait.
    const auto start = std::chrono::steady_clock::now();
    for (int save = 3; save <= 7; ++save) {
      store->SetInt("level", save);
      store->Flush();
    }
    // Five saves that each waited for the lock would take five seconds.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.5);
    EXPECT_EQ(store->GetInt("level", 0), 7);
    // Still the line from the first blocked save; the five later failures must add none.
    EXPECT_EQ(log.lines().size(), 1u);
  }
  // No change is staged here, so the 7 read below has to come from the saves that failed under the
  // lock.
  store->Flush();
  EXPECT_TRUE(store->saving());
  Log other;
  EXPECT_EQ(KeyValueStore::Open(file, other)->GetInt("level", 0), 7);
}

TEST_F(KeyValueStoreTest, InMemoryStoreNeedsNoFile) {
  // Reports itself as not persistent, just as the fallback for an unusable place does, but
  // involves no path or log.
  auto store = KeyValueStore::OpenInMemory();
  EXPECT_FALSE(store->persistent());
  store->SetInt("level", 5);
  store->Flush();
  EXPECT_EQ(store->GetInt("level", 1), 5);
  store->DeleteAll();
  EXPECT_EQ(store->GetInt("level", 1), 1);
}

// One row of inputs and the folder they should lead to. The three pointers become
// WORKSITE_DATA_DIR, XDG_DATA_HOME and HOME.
struct DataDirCase {
  std::optional<fs::path> override;
  const char* worksite;
  const char* xdg;
  const char* home;
  fs::path expected;
};

TEST(DataDirectoryTest, PicksTheFirstThatIsSet) {
  // Rows follow the order of precedence: the override, then WORKSITE_DATA_DIR, both used as they
  // are; then XDG_DATA_HOME with "worksite" added; then .local/share/worksite under HOME. A
  // relative XDG path is passed over, and an empty override path counts as none.
  const DataDirCase cases[] = {
      {fs::path("/cli"), "/env", "/xdg", "/home/u", "/cli"},
      {std::nullopt, "/env", "/xdg", "/home/u", "/env"},
      {std::nullopt, nullptr, "/xdg", "/home/u", "/xdg/worksite"},
      {std::nullopt, nullptr, nullptr, "/home/u", "/home/u/.local/share/worksite"},
      {std::nullopt, "", "", "/home/u", "/home/u/.local/share/worksite"},
      {std::nullopt, nullptr, "relative/xdg", "/home/u", "/home/u/.local/share/worksite"},
      {fs::path(), "/env", nullptr, "/home/u", "/env"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected.string());
    // These need to be named objects: temporaries would be destroyed before the check on the next
    // line runs.
    ScopedEnv a("WORKSITE_DATA_DIR", c.worksite), b("XDG_DATA_HOME", c.xdg), h("HOME", c.home);
    EXPECT_EQ(DataDirectory(c.override), c.expected);
  }
}

TEST(DataDirectoryTest, SettingsFollowANamedDataFolderAndTheLogKeepsItsXdgPlace) {
  struct Case {
    std::optional<fs::path> override;
    const char* worksite;
    const char* config;
    const char* state;
    fs::path expectedConfig, expectedState;
  };
  // The config folder follows the override or WORKSITE_DATA_DIR directly, while the state folder
  // ignores both: with "/cli" given, settings go to /cli but state stays in /st/worksite. Relative
  // XDG values lead to the defaults under HOME.
  const Case cases[] = {
      {fs::path("/cli"), nullptr, "/cfg", "/st", "/cli", "/st/worksite"},
      {std::nullopt, "/env", "/cfg", "/st", "/env", "/st/worksite"},
      {std::nullopt, nullptr, "/cfg", "/st", "/cfg/worksite", "/st/worksite"},
      {std::nullopt, nullptr, nullptr, nullptr, "/home/u/.config/worksite", "/home/u/.local/state/worksite"},
      {std::nullopt, nullptr, "rel", "rel", "/home/u/.config/worksite", "/home/u/.local/state/worksite"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expectedConfig.string());
    ScopedEnv a("WORKSITE_DATA_DIR", c.worksite), b("XDG_CONFIG_HOME", c.config), d("XDG_STATE_HOME", c.state),
        h("HOME", "/home/u");
    EXPECT_EQ(ConfigDirectory(c.override), c.expectedConfig);
    // StateDirectory takes no override, so the environment alone decides its result.
    EXPECT_EQ(StateDirectory(), c.expectedState);
  }
}

}  // namespace
}  // namespace ws
