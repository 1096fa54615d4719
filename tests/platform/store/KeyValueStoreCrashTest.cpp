#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <random>
#include <string>

#include "TempDir.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

namespace ws {
namespace {

namespace fs = std::filesystem;

// The keys saved progress writes together before each flush.
constexpr const char* kKeys[] = {"level",   "levelUnlock",   "score",        "rateUs",
                                 "control", "swordSelected", "sword1Unlock", "sword2Unlock"};

std::string IntegrityVerdict(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string verdict = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    else
      verdict = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return verdict;
}

// Child: saves a rising counter under every key, one flush per save, until killed.
[[noreturn]] void SaveForever(const fs::path& file, int readyFd) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a failed test run
  std::signal(SIGPIPE, SIG_IGN);     // the parent may stop listening early
  Log log;
  auto store = KeyValueStore::Open(file, log);
  if (!store->persistent()) _exit(2);
  int counter = store->GetInt(kKeys[0], 0);
  const char ready = 'r';
  [[maybe_unused]] const auto sent = write(readyFd, &ready, 1);
  close(readyFd);
  for (int i = 0; i < 10'000'000; ++i) {
    ++counter;
    for (const char* key : kKeys) store->SetInt(key, counter);
    store->Flush();
  }
  _exit(4);
}

// Kills a saving process at seeded random moments: after each kill the file
// is intact and holds one complete save, never older than the one seen before.
TEST(KeyValueStoreCrashTest, KillDuringSavesLeavesACompleteSave) {
  test::TempDir dir;
  const fs::path file = dir / kStoreFileName;
  std::mt19937 rng(20240601);
  std::uniform_int_distribution<int> delayUs(0, 15000);
  constexpr int kKills = 30;

  int lastSeen = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      SaveForever(file, fds[1]);
    }
    close(fds[1]);
    // Every fifth kill may land while the store is still opening; the others
    // wait until the child is saving.
    if (kill % 5 != 4) {
      char ready = 0;
      ASSERT_EQ(read(fds[0], &ready, 1), 1) << "child did not start";
    }
    close(fds[0]);
    usleep(static_cast<useconds_t>(delayUs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended on its own, status " << status;

    if (!fs::exists(file)) continue;  // killed before the file was made
    ASSERT_EQ(IntegrityVerdict(file), "ok");
    Log log;
    log.SetCapture(true);
    auto store = KeyValueStore::Open(file, log);
    ASSERT_TRUE(log.lines().empty()) << log.lines().front();
    const int counter = store->GetInt(kKeys[0], 0);
    for (const char* key : kKeys) EXPECT_EQ(store->GetInt(key, -1), counter) << key;
    ASSERT_GE(counter, lastSeen);
    lastSeen = counter;
  }
  EXPECT_GT(lastSeen, 0) << "no save completed before any kill";
  RecordProperty("saves", lastSeen);
}

}  // namespace
}  // namespace ws
