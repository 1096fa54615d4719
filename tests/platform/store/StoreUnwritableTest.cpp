// Saved progress that can be read but not written: what was saved is read,
// changes live in memory with one log line, and nothing on the disk changes.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "StoreFiles.h"
#include "TempDir.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

namespace ws {
namespace {

namespace fs = std::filesystem;

// Without write permission no file can be created, renamed or removed in the folder; the execute
// bits stay so that the store's file can still be reached by its path.
constexpr auto kReadOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
constexpr auto kReadOnlyFile = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

// Gives `file` to the user the opening process runs as (see DropRootInChild).
void GiveToOpener(const fs::path& file) {
  // Only root can give files away, and only under root does the opener become another user. The
  // result is put in a variable because chown may be declared so that ignoring it warns.
  if (geteuid() == 0) [[maybe_unused]]
    auto ignored = chown(file.c_str(), test::kNobody, test::kNobody);
}

// One way of losing write access. The cases fill it by position, so the order of the fields
// matters.
struct UnwritableCase {
  const char* name;
  // Runs in the test after the save is made: takes write access away.
  std::function<void(const fs::path& folder, const fs::path& file)> prepare;
  bool asUser = false;                  // the opener is an ordinary user, so permissions hold
  bool locked = false;                  // another process holds the file meanwhile
  std::optional<rlim_t> fileSizeLimit;  // no file may grow past this in the opener: a full disk
  // Must contain {file}: the test replaces it without a check, and std::string::replace throws
  // when the search found nothing.
  std::string logged;                   // the one line ({file}: the store's path)
  // Needs the same keys as kSaved, because the opener reports those keys and the two texts are
  // compared whole.
  std::map<std::string, int> values;    // what the opener reads
};

void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }

// Each saved value differs from its default below, so a default can't pass for a value read from
// the file. Both are sorted maps, which gives the report and the expected text the same order:
// PolicyAgreed comes first, as capitals sort before small letters.
const std::map<std::string, int> kSaved = {{"level", 4}, {"levelUnlock", 6}, {"PolicyAgreed", 1}};
const std::map<std::string, int> kDefaults = {{"level", 1}, {"levelUnlock", 1}, {"PolicyAgreed", 0}};
// Starts with the bracket that closes the reason opened in each case's text.
constexpr const char* kReadIt = "); read the saved progress from it, changes are kept in memory for this run";

class StoreUnwritableTest : public ::testing::TestWithParam<UnwritableCase> {
 protected:
  void SetUp() override {
    // Ordinary users must reach the folder the store is in.
    fs::permissions(dir.path(), fs::perms::all, fs::perm_options::replace);
    fs::create_directories(folder);
    // Set explicitly, since the process's umask may have taken bits away when the folder was
    // created.
    fs::permissions(folder, fs::perms::all, fs::perm_options::replace);
  }

  test::TempDir dir;
  // `folder` is built from `dir` and `file` from `folder`, so these three have to keep their
  // order.
  fs::path folder = dir / "data";
  fs::path file = folder / kStoreFileName;
};

// Makes a good save, takes write access away, then lets a child process open the store and report
// what it saw. The folder's snapshots from before and after the child must match.
TEST_P(StoreUnwritableTest, ReadsWhatWasSavedAndChangesNothingOnDisk) {
  const UnwritableCase& c = GetParam();
  // As root the opener is "nobody", who must reach the temp folder.
  if (c.asUser && geteuid() == 0 &&
      test::RunInChild([&](std::string&) {
        // Tried in a child because giving up root cannot be undone in the test's own process.
        return test::DropRootInChild() && access(folder.c_str(), R_OK | W_OK | X_OK) == 0 ? 0 : 1;
      }).status != 0)
    GTEST_SKIP() << "the user nobody cannot reach " << folder << " (set TMPDIR to a folder all may enter)";
  {
    // The block closes this store, so the save is complete before `prepare` changes any
    // permissions.
    Log quiet;
    auto store = KeyValueStore::Open(file, quiet);
    for (const auto& [key, value] : kSaved) store->SetInt(key, value);
  }
  c.prepare(folder, file);
  std::optional<test::LockHolder> lock;
  if (c.locked) {
    // Taken after the save, which could not be written under the lock.
    lock.emplace(file);
    ASSERT_TRUE(lock->holding());
  }
  const auto before = test::Snapshot(folder);

  // A failed expectation in a child process would not reach this one, so the child only collects
  // text and returns a status; the comparing is done here. Status 90 means root could not be
  // dropped, 91 that the size limit could not be set.
  const test::ChildResult child = test::RunInChild([&](std::string& report) {
    if (c.asUser && !test::DropRootInChild()) return 90;
    if (c.fileSizeLimit) {
      // By default this signal ends the process at the first write past the limit. Ignored, the
      // write fails with an error instead, which the store then has to handle.
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{};
      getrlimit(RLIMIT_FSIZE, &limit);
      // Only the soft limit is lowered; the hard one keeps the value getrlimit gave.
      limit.rlim_cur = *c.fileSizeLimit;
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 91;
    }
    Log log;
    log.SetCapture(true);
    auto store = KeyValueStore::Open(file, log);
    std::ostringstream out;
    // Booleans print as 0 or 1, which is what the expected text uses.
    out << "persistent " << store->persistent() << " saving " << store->saving() << "\n";
    for (const auto& [key, value] : kSaved) out << key << " " << store->GetInt(key, kDefaults.at(key)) << "\n";
    // Progress goes on for the run, in memory, with no more lines.
    store->SetInt("levelUnlock", 7);
    // A key the save does not have, so memory must take new keys as well as the changed
    // levelUnlock.
    store->SetInt("rateUs", 3);
    store->Flush();
    out << "after " << store->GetInt("levelUnlock", 1) << " " << store->GetInt("rateUs", 1) << "\n";
    // Closed before the log is collected, so that a line written while closing would show up in
    // the report.
    store.reset();
    for (const std::string& line : log.lines()) out << "log: " << line << "\n";
    report = out.str();
    return 0;
  });
  const auto after = test::Snapshot(folder);
  // Let go only after the second snapshot, so both are taken while the lock is held.
  lock.reset();

  ASSERT_EQ(child.status, 0) << child.report;
  std::ostringstream expected;
  expected << "persistent 0 saving 0\n";
  for (const auto& [key, value] : c.values) expected << key << " " << value << "\n";
  expected << "after 7 3\n";
  std::string line = c.logged;
  line.replace(line.find("{file}"), 6, file.string());
  expected << "log: " << line << "\n";
  // Comparing the whole text also catches a second log line or a missing one.
  EXPECT_EQ(child.report, expected.str());
  EXPECT_EQ(after, before) << "a file was changed, added or removed";
}

// The order of the reasons shows in the cases: with both the file and the folder read-only, the
// line names the file.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreUnwritableTest,
    ::testing::Values(
        UnwritableCase{
            "ReadOnlyFile", [](const fs::path&, const fs::path& file) { fs::permissions(file, kReadOnlyFile); }, true,
            false, std::nullopt, "Store: cannot write to {file} (the file is read-only" + std::string(kReadIt), kSaved},
        UnwritableCase{"ReadOnlyFolder",
                       [](const fs::path& folder, const fs::path& file) {
                         // A file made by root would normally be read-only to the opener, which is
                         // the case above. Handing it over leaves the folder as the only obstacle.
                         GiveToOpener(file);
                         fs::permissions(folder, kReadOnlyFolder);
                       },
                       true, false, std::nullopt,
                       "Store: cannot write to {file} (attempt to write a readonly database" + std::string(kReadIt),
                       kSaved},
        UnwritableCase{"ReadOnlyFolderAndFile",
                       [](const fs::path& folder, const fs::path& file) {
                         fs::permissions(file, kReadOnlyFile);
                         fs::permissions(folder, kReadOnlyFolder);
                       },
                       true, false, std::nullopt,
                       "Store: cannot write to {file} (the file is read-only" + std::string(kReadIt), kSaved},
        UnwritableCase{"LockedByAnotherProcess", [](const fs::path&, const fs::path&) {}, false, true, std::nullopt,
                       "Store: cannot write to {file} (database is locked" + std::string(kReadIt), kSaved},
        UnwritableCase{"FullDisk", [](const fs::path&, const fs::path&) {}, false, false, 4096,
                       "Store: cannot write to {file} (disk I/O error" + std::string(kReadIt), kSaved},
        UnwritableCase{"ReadOnlyFolderWithASaveLeftInTheWal",
                       [](const fs::path& folder, const fs::path& file) {
                         // A run that ended without closing the store: its last save is only in the WAL.
                         test::RunInChild([&](std::string&) {
                           Log quiet;
                           auto store = KeyValueStore::Open(file, quiet);
                           store->SetInt("level", 5);
                           store->Flush();
                           // Leaves without running destructors, so the store is never closed and
                           // level 5 stays in the side file. The case expects 5 and not the 4 of
                           // kSaved, which proves that the WAL is read too.
                           _exit(0);
                           return 0;
                         });
                         for (const char* side : {"-wal", "-shm"}) fs::permissions(file.string() + side, kReadOnlyFile);
                         fs::permissions(file, kReadOnlyFile);
                         fs::permissions(folder, kReadOnlyFolder);
                       },
                       true,
                       false,
                       std::nullopt,
                       "Store: cannot write to {file} (the file is read-only" + std::string(kReadIt),
                       {{"level", 5}, {"levelUnlock", 6}, {"PolicyAgreed", 1}}},
        UnwritableCase{"ReadOnlyFolderWithoutAStore",
                       [](const fs::path& folder, const fs::path& file) {
                         // With no file there is nothing to read, so this case expects the
                         // defaults and a different line.
                         fs::remove(file);
                         fs::permissions(folder, kReadOnlyFolder);
                       },
                       true, false, std::nullopt,
                       "Store: cannot open {file} (unable to open database file); progress is kept in memory for this "
                       "run",
                       kDefaults}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ws
