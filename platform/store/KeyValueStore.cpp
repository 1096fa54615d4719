#include "platform/store/KeyValueStore.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"

namespace ws {

namespace fs = std::filesystem;

namespace {

// Busy waits only happen when a second copy of the game holds the file.
constexpr int kBusyTimeoutMs = 1000;

// Files SQLite keeps next to the database; they belong to it and move with it.
// A leftover journal or WAL beside a fresh database would be replayed into it.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

class Statement {
 public:
  Statement() = default;
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Prepare(sqlite3* db, const char* sql) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) == SQLITE_OK;
  }
  void Finalize() {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  sqlite3_stmt* get() const { return stmt_; }
  void BindText(int index, std::string_view text) {
    sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
  void BindInt(int index, int value) { sqlite3_bind_int(stmt_, index, value); }
  int Step() { return sqlite3_step(stmt_); }
  void Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  // Runs a statement that returns no rows.
  bool Run() {
    const int rc = Step();
    Reset();
    return rc == SQLITE_DONE;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

struct OpenError {
  int code = SQLITE_OK;
  std::string message;
};

// Failures that say nothing about the file's contents: leave the file alone.
bool Transient(int code) {
  switch (code) {
    case SQLITE_IOERR_LOCK:
    case SQLITE_IOERR_RDLOCK:
    case SQLITE_IOERR_NOMEM:
    case SQLITE_IOERR_SHMOPEN:
    case SQLITE_IOERR_SHMSIZE:
    case SQLITE_IOERR_SHMLOCK:
    case SQLITE_IOERR_SHMMAP:
      return true;
    default:
      break;
  }
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
    case SQLITE_FULL:
      return true;
    default:
      return false;
  }
}

std::string UtcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

bool AnyExists(const std::string& base) {
  std::error_code ec;
  if (fs::exists(base, ec)) return true;
  for (const char* s : kSidecars)
    if (fs::exists(base + s, ec)) return true;
  return false;
}

// Renames the database and its sidecars to "<file>.corrupt-<UTC time>[-n]".
// Returns the new name of the database, or nothing (with `error` set) if the
// file or a sidecar could not be moved.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
  const std::string stem = file.string() + ".corrupt-" + UtcStamp();
  std::string target = stem;
  for (int n = 2; AnyExists(target); ++n) target = stem + "-" + std::to_string(n);

  std::error_code ec;
  fs::rename(file, target, ec);
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  for (const char* s : kSidecars) {
    const fs::path side = file.string() + s;
    if (!fs::exists(side, ec)) continue;
    fs::rename(side, target + s, ec);
    if (ec) {
      error = "could not move " + side.string() + ": " + ec.message();
      return std::nullopt;
    }
  }
  return fs::path(target);
}

}  // namespace

struct KeyValueStore::Impl {
  fs::path path;
  Log* log = nullptr;
  bool persistent = false;

  sqlite3* db = nullptr;
  Statement get, set, del, delAll, begin, commit, rollback;

  bool inTransaction = false;
  // A statement failed and the open transaction no longer holds every staged
  // change; the next flush rebuilds it from `staged`.
  bool broken = false;
  // A failure has been logged and no flush has succeeded since (one line per outage).
  bool failing = false;

  // Changes since the last successful commit. Reads look here first, so staged
  // values survive a transaction SQLite had to roll back.
  std::map<std::string, std::optional<int>, std::less<>> staged;
  bool stagedDeleteAll = false;

  ~Impl() { Close(); }

  void Close() {
    for (Statement* s : {&get, &set, &del, &delAll, &begin, &commit, &rollback}) s->Finalize();
    if (db) sqlite3_close_v2(db);
    db = nullptr;
    inTransaction = false;
  }

  OpenError Fail() {
    OpenError e{sqlite3_extended_errcode(db), sqlite3_errmsg(db)};
    Close();
    return e;
  }

  bool Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  // Opens `name` (a file, or ":memory:") and prepares everything. On failure the
  // connection is closed again.
  OpenError Connect(const std::string& name, bool checkFile) {
    const int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      OpenError e{rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
      Close();
      return e;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    if (checkFile) {
      // Until the file is known good, closing must not checkpoint: that would
      // write into a damaged file and delete its WAL, which is moved aside with it.
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      Statement check;
      if (!check.Prepare(db, "PRAGMA integrity_check")) return Fail();
      if (check.Step() != SQLITE_ROW) {
        check.Finalize();
        return Fail();
      }
      const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
      const std::string verdict = first ? first : "";
      check.Finalize();
      if (verdict != "ok") {
        Close();
        return {SQLITE_CORRUPT, "integrity check: " + verdict};
      }
      // FULL: a commit that returned is on the disk, also across a power loss.
      if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=FULL")) return Fail();
    }
    if (!Exec("CREATE TABLE IF NOT EXISTS prefs ("
              "key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID"))
      return Fail();
    const bool prepared = get.Prepare(db, "SELECT value FROM prefs WHERE key = ?1") &&
                          set.Prepare(db,
                                      "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                                      "ON CONFLICT (key) DO UPDATE SET value = excluded.value") &&
                          del.Prepare(db, "DELETE FROM prefs WHERE key = ?1") &&
                          delAll.Prepare(db, "DELETE FROM prefs") && begin.Prepare(db, "BEGIN IMMEDIATE") &&
                          commit.Prepare(db, "COMMIT") && rollback.Prepare(db, "ROLLBACK");
    if (!prepared) return Fail();
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return {};
  }

  void ReportFailure(std::string_view what) {
    if (failing || !log) return;
    failing = true;
    log->Write("Store: could not " + std::string(what) + " " + path.string() + " (" + sqlite3_errmsg(db) +
               "); changes are kept in memory and written on the next flush");
  }

  void RollBack() {
    if (db && !sqlite3_get_autocommit(db)) rollback.Run();
    inTransaction = false;
  }

  bool EnsureTransaction() {
    if (inTransaction) return true;
    if (!begin.Run()) return false;
    inTransaction = true;
    return true;
  }

  bool ApplyDeleteAll() { return EnsureTransaction() && delAll.Run(); }

  bool Apply(std::string_view key, const std::optional<int>& value) {
    if (!EnsureTransaction()) return false;
    if (value) {
      set.BindText(1, key);
      set.BindInt(2, *value);
      return set.Run();
    }
    del.BindText(1, key);
    return del.Run();
  }

  // Stages one change; a failed statement leaves it in `staged` for the next flush.
  void Stage(std::string_view key, std::optional<int> value) {
    auto it = staged.find(key);
    if (it == staged.end())
      staged.emplace(std::string(key), value);
    else
      it->second = value;
    if (broken) return;
    if (!Apply(key, value)) {
      ReportFailure("write to");
      RollBack();
      broken = true;
    }
  }

  void StageDeleteAll() {
    staged.clear();
    stagedDeleteAll = true;
    if (broken) return;
    if (!ApplyDeleteAll()) {
      ReportFailure("write to");
      RollBack();
      broken = true;
    }
  }

  bool Replay() {
    if (stagedDeleteAll && !ApplyDeleteAll()) return false;
    for (const auto& [key, value] : staged)
      if (!Apply(key, value)) return false;
    return true;
  }

  void Flush() {
    if (!inTransaction && !broken) return;
    bool ok = true;
    if (broken) {
      RollBack();
      ok = Replay();
    }
    ok = ok && (!inTransaction || commit.Run());
    if (!ok) {
      ReportFailure("save");
      RollBack();
      broken = true;
      return;
    }
    inTransaction = false;
    broken = false;
    failing = false;
    staged.clear();
    stagedDeleteAll = false;
  }

  std::optional<int> Read(std::string_view key) {
    if (auto it = staged.find(key); it != staged.end()) return it->second;
    if (stagedDeleteAll) return std::nullopt;
    get.BindText(1, key);
    std::optional<int> result;
    if (get.Step() == SQLITE_ROW && sqlite3_column_type(get.get(), 0) == SQLITE_INTEGER)
      result = sqlite3_column_int(get.get(), 0);
    get.Reset();
    return result;
  }
};

KeyValueStore::KeyValueStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

KeyValueStore::~KeyValueStore() { Flush(); }

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
  auto impl = std::make_unique<Impl>();
  impl->Connect(":memory:", false);
  return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const fs::path& file, Log& log) {
  auto impl = std::make_unique<Impl>();
  impl->path = file;
  impl->log = &log;
  std::string line;
  try {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    const bool existed = fs::is_regular_file(file, ec);

    OpenError err = impl->Connect(file.string(), true);
    if (err.code != SQLITE_OK && existed && !Transient(err.code)) {
      std::string moveError;
      if (auto aside = MoveAside(file, moveError)) {
        const OpenError fresh = impl->Connect(file.string(), true);
        line = "Store: " + file.string() + " could not be used (" + err.message + "); moved it to " + aside->string();
        if (fresh.code == SQLITE_OK)
          line += " and started a fresh store";
        else
          line +=
              "; a fresh store could not be made (" + fresh.message + "), so progress is kept in memory for this run";
        err = fresh;
      } else {
        line = "Store: " + file.string() + " could not be used (" + err.message + ") nor moved aside (" + moveError +
               "); progress is kept in memory for this run";
      }
    } else if (err.code != SQLITE_OK) {
      line = "Store: cannot open " + file.string() + " (" + err.message + "); progress is kept in memory for this run";
    }
    impl->persistent = err.code == SQLITE_OK;
  } catch (const std::exception& e) {
    impl->Close();
    line = "Store: cannot open " + file.string() + " (" + e.what() + "); progress is kept in memory for this run";
  }
  if (!impl->persistent) {
    impl->Close();
    impl->Connect(":memory:", false);
  }
  if (!line.empty()) log.Write(line);
  return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  return impl_->Read(key).value_or(defaultValue);
}

void KeyValueStore::SetInt(std::string_view key, int value) { impl_->Stage(key, value); }

bool KeyValueStore::HasKey(std::string_view key) const { return impl_->Read(key).has_value(); }

void KeyValueStore::DeleteKey(std::string_view key) { impl_->Stage(key, std::nullopt); }

void KeyValueStore::DeleteAll() { impl_->StageDeleteAll(); }

void KeyValueStore::Flush() { impl_->Flush(); }

const fs::path& KeyValueStore::path() const { return impl_->path; }

bool KeyValueStore::persistent() const { return impl_->persistent; }

fs::path DataDirectory(const std::optional<fs::path>& override) {
  if (override && !override->empty()) return *override;
  auto env = [](const char* name) -> std::optional<fs::path> {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return fs::path(v);
  };
  if (auto dir = env("WORKSITE_DATA_DIR")) return *dir;
  // Relative XDG values are invalid by the base-directory rules and are ignored.
  if (auto xdg = env("XDG_DATA_HOME"); xdg && xdg->is_absolute()) return *xdg / "worksite";
  if (auto home = env("HOME")) return *home / ".local" / "share" / "worksite";
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir)
    return fs::path(pw->pw_dir) / ".local" / "share" / "worksite";
  return fs::path(".local") / "share" / "worksite";
}

}  // namespace ws
