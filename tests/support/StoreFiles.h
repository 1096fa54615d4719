#pragma once
// Helpers for tests of the saved-progress file: its bytes, files made by hand
// with SQLite, and other processes that hold it or may not write it.
#include <grp.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

namespace ws::test {

inline std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Every file under `dir`, by relative name, with its size and a hash of its
// bytes: two equal snapshots mean nothing was changed, added or removed.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    const std::string bytes = ReadBytes(e.path());
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    char text[64];
    std::snprintf(text, sizeof text, "%zu bytes, hash %016llx", bytes.size(), static_cast<unsigned long long>(hash));
    files[std::filesystem::relative(e.path(), dir).string()] = text;
  }
  return files;
}

// Runs `sql` on `file` with a plain SQLite connection (making the file if
// needed); returns SQLite's error message, empty on success.
inline std::string Sql(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string error;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) error = sqlite3_errmsg(db);
  char* message = nullptr;
  if (error.empty() && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
    error = message ? message : "failed";
  sqlite3_free(message);
  sqlite3_close(db);
  return error;
}

struct ChildResult {
  int status = -1;     // exit status, or 128 + signal
  std::string report;  // what the child wrote into its report
};

// Runs `body` in a forked child, which fills `report` for the parent to check;
// the child never returns into the test runner.
inline ChildResult RunInChild(const std::function<int(std::string& report)>& body) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a failed test run
    close(fds[0]);
    std::string report;
    const int status = body(report);
    for (size_t done = 0; done < report.size();) {
      const ssize_t n = write(fds[1], report.data() + done, report.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    _exit(status);
  }
  close(fds[1]);
  ChildResult result;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) result.report.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// The user "nobody", for tests that need file permissions to hold: root
// ignores them. A process that is not root stays as it is.
constexpr uid_t kNobody = 65534;
inline bool DropRootInChild() {
  if (geteuid() != 0) return true;
  return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

// Another process that holds `file` locked until this object goes: by default
// so that nobody else may even read it through SQLite (exclusive locking, an
// open exclusive transaction); `sql` may take a lesser lock.
class LockHolder {
 public:
  static constexpr const char* kNoReaders = "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE";
  static constexpr const char* kNoWriters = "BEGIN IMMEDIATE";

  explicit LockHolder(const std::filesystem::path& file, const char* sql = kNoReaders) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      close(ready[0]);
      close(release[1]);
      sqlite3* db = nullptr;
      const bool locked =
          sqlite3_open(file.c_str(), &db) == SQLITE_OK && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
      const char answer = locked ? 'y' : 'n';
      [[maybe_unused]] auto sent = write(ready[1], &answer, 1);
      char c = 0;
      [[maybe_unused]] auto got = read(release[0], &c, 1);  // until the parent closes its end
      _exit(0);                                             // the transaction is abandoned, as by a crash
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char answer = 0;
    holding_ = read(ready[0], &answer, 1) == 1 && answer == 'y';
    close(ready[0]);
  }
  ~LockHolder() {
    if (release_ >= 0) close(release_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool holding() const { return holding_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool holding_ = false;
};

}  // namespace ws::test
