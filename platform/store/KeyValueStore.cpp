#include "platform/store/KeyValueStore.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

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
  // The file's contents are at fault (not a database, damaged, not ours), as
  // opposed to the place it is in (permissions, locks, a full disk).
  bool damaged = false;
};

bool Damaged(int code) {
  switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return true;
    default:
      return false;
  }
}

// Text from a file or SQLite made fit for one log line: control characters
// become spaces, and long text is cut.
std::string OneLine(std::string_view text, size_t max = 160) {
  std::string out;
  for (char c : text.substr(0, max)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? ' ' : c;
  if (text.size() > max) out += "...";
  return out;
}

// A "file:" URI for `file`, so that read-only and immutable opens can be asked for.
std::string FileUri(const fs::path& file, std::string_view query) {
  std::string uri = "file:";
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : fs::absolute(file).string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xf];
    }
  }
  return uri + "?" + std::string(query);
}

// What an unreadable stored value holds, for the log.
std::string Describe(sqlite3_stmt* stmt, int column) {
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT:
      return std::to_string(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
      return "the text '" + OneLine(text ? text : "", 32) + "'";
    }
    case SQLITE_BLOB:
      return "a blob of " + std::to_string(sqlite3_column_bytes(stmt, column)) + " bytes";
    default:
      return "nothing (NULL)";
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

// The sidecar files of `file` that are there now.
std::set<std::string> Sidecars(const fs::path& file) {
  std::set<std::string> found;
  std::error_code ec;
  for (const char* s : kSidecars)
    if (fs::exists(file.string() + s, ec)) found.insert(s);
  return found;
}

// Removes the sidecars a failed open made beside a file it could not use (on
// a full disk, say), as long as they hold no data: an empty journal or WAL, and
// the WAL index once no WAL is left.
void RemoveNewSidecars(const fs::path& file, const std::set<std::string>& before) {
  std::error_code ec;
  for (const char* s : {"-wal", "-journal"}) {
    const fs::path side = file.string() + s;
    if (!before.contains(s) && fs::exists(side, ec) && fs::file_size(side, ec) == 0 && !ec) fs::remove(side, ec);
  }
  if (!before.contains("-shm") && !fs::exists(file.string() + "-wal", ec)) fs::remove(file.string() + "-shm", ec);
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

  // Keys whose stored value is not a 32-bit integer, with the default their last
  // read gave. Writing that default back would replace what the file holds with
  // a value nobody chose, so such a write is left out.
  std::map<std::string, int, std::less<>> unreadable;
  // Keys already named in the log as unreadable (one line each per run).
  std::set<std::string, std::less<>> reported;

  ~Impl() { Close(); }

  void Close() {
    for (Statement* s : {&get, &set, &del, &delAll, &begin, &commit, &rollback}) s->Finalize();
    if (db) sqlite3_close_v2(db);
    db = nullptr;
    inTransaction = false;
  }

  OpenError LastError() const {
    const int code = sqlite3_extended_errcode(db);
    return {code, OneLine(sqlite3_errmsg(db)), Damaged(code)};
  }

  OpenError Fail() {
    OpenError e = LastError();
    Close();
    return e;
  }

  bool Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  // Runs a check pragma ("integrity_check", "quick_check") and gives its verdict
  // in one line; empty when the check could not run (see the connection's error).
  std::optional<std::string> Verdict(const std::string& pragma) {
    Statement check;
    if (!check.Prepare(db, pragma.c_str())) return std::nullopt;
    std::string verdict;
    int rc = SQLITE_ROW;
    // The first few findings are enough to tell a damaged file.
    for (int row = 0; row < 4 && (rc = check.Step()) == SQLITE_ROW; ++row) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
      if (!verdict.empty()) verdict += "; ";
      verdict += text ? text : "";
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return std::nullopt;
    return OneLine(verdict);
  }

  // Whether the saved progress table in `schema` ("main", or an attached file)
  // is ours: absent from an empty file, or a table of a text key and an integer
  // value. Anything else belongs to someone else and is left as it is.
  OpenError CheckShape(const std::string& schema, bool* present = nullptr) {
    if (present) *present = false;
    const auto notOurs = [](std::string why) { return OpenError{SQLITE_FORMAT, std::move(why), true}; };
    Statement find;
    if (!find.Prepare(db,
                      ("SELECT type FROM " + schema + ".sqlite_master WHERE name = 'prefs' COLLATE NOCASE").c_str()))
      return LastError();
    const int rc = find.Step();
    if (rc == SQLITE_DONE) {
      Statement count;
      if (!count.Prepare(db, ("SELECT count(*) FROM " + schema + ".sqlite_master").c_str()) ||
          count.Step() != SQLITE_ROW)
        return LastError();
      if (sqlite3_column_int64(count.get(), 0) == 0) return {};  // a new file: the table is made next
      return notOurs("a database without a prefs table");
    }
    if (rc != SQLITE_ROW) return LastError();
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(find.get(), 0));
    if (!type || std::string_view(type) != "table") return notOurs("its prefs is a " + OneLine(type ? type : "", 16));
    find.Finalize();
    if (present) *present = true;

    Statement columns;
    if (!columns.Prepare(db, ("PRAGMA " + schema + ".table_info(prefs)").c_str())) return LastError();
    std::string found;
    bool key = false, value = false;
    int count = 0;
    while (columns.Step() == SQLITE_ROW) {
      const auto text = [&](int i) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), i));
        return std::string(t ? t : "");
      };
      const std::string name = text(1), declared = text(2);
      const bool primary = sqlite3_column_int(columns.get(), 5) != 0;
      const auto is = [](const std::string& a, const char* b) { return sqlite3_stricmp(a.c_str(), b) == 0; };
      key |= is(name, "key") && is(declared, "TEXT") && primary;
      value |= is(name, "value") && is(declared, "INTEGER") && !primary;
      if (!found.empty()) found += ", ";
      found += name + (declared.empty() ? "" : " " + declared);
      ++count;
    }
    if (count != 2 || !key || !value)
      return notOurs("its prefs table has the columns (" + OneLine(found, 80) + "), not (key TEXT, value INTEGER)");
    return {};
  }

  // Opens `name` (a file, or ":memory:") and prepares everything. A file is
  // checked before anything is written to it, so that a file that is moved aside
  // is the file as it was. On failure the connection is closed again.
  OpenError Connect(const std::string& name, bool checkFile) {
    // URIs only for the store in memory, which attaches saved files read-only.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | (checkFile ? 0 : SQLITE_OPEN_URI);
    const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
      OpenError e{rc, OneLine(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))};
      Close();
      return e;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    if (checkFile) {
      // Until the file is known good, closing must not checkpoint: that would
      // write into a damaged file and delete its WAL, which is moved aside with it.
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      // SQLite quietly opens a file it may not write read-only.
      if (sqlite3_db_readonly(db, "main") == 1) {
        Close();
        return {SQLITE_READONLY, "the file is read-only"};
      }
      const std::optional<std::string> verdict = Verdict("PRAGMA integrity_check");
      if (!verdict) return Fail();
      if (*verdict != "ok") {
        Close();
        return {SQLITE_CORRUPT, "integrity check: " + *verdict, true};
      }
      if (OpenError shape = CheckShape("main"); shape.code != SQLITE_OK) {
        Close();
        return shape;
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

  // Copies what can be read of `file` into this store in memory, writing
  // nothing, not even SQLite's sidecar files. The main file is read as it lies
  // on the disk, unless a WAL beside it holds saves not yet moved into it: then
  // through SQLite's read lock, which may fail while another process holds the
  // file. False (with `why`) when nothing could be read.
  bool CopyFrom(const fs::path& file, std::string& why) {
    sqlite3_busy_timeout(db, 0);  // the open has waited for locks already
    std::error_code ec;
    const auto walSize = fs::file_size(file.string() + "-wal", ec);
    std::vector<const char*> queries;
    if (!ec && walSize > 0) queries.push_back("mode=ro");
    queries.push_back("mode=ro&immutable=1");
    bool copied = false;
    for (const char* query : queries) {
      Statement attach;
      bool attached = attach.Prepare(db, "ATTACH DATABASE ?1 AS saved");
      if (attached) {
        attach.BindText(1, FileUri(file, query));
        attached = attach.Run();
      }
      if (!attached) {
        why = OneLine(sqlite3_errmsg(db));
        continue;
      }
      const std::optional<std::string> verdict = Verdict("PRAGMA saved.quick_check");
      OpenError shape;
      bool present = false;
      if (!verdict)
        why = OneLine(sqlite3_errmsg(db));
      else if (*verdict != "ok")
        why = "quick check: " + *verdict;
      else if (shape = CheckShape("saved", &present); shape.code != SQLITE_OK)
        why = shape.message;
      else if (present && !Exec("INSERT OR IGNORE INTO main.prefs (key, value) SELECT key, value FROM saved.prefs "
                                "WHERE key IS NOT NULL AND value IS NOT NULL"))
        why = OneLine(sqlite3_errmsg(db));
      else
        copied = true;
      Exec("DETACH DATABASE saved");
      // A file that is not ours stays unread, however it is opened.
      if (copied || shape.damaged) break;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return copied;
  }

  void ReportFailure(std::string_view what) {
    if (failing) return;
    failing = true;
    // A write that has waited for a lock in vain once does not wait again until
    // a flush works: the frame must not stall on every save while another
    // process holds the file.
    sqlite3_busy_timeout(db, 0);
    if (log)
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
    if (failing) sqlite3_busy_timeout(db, kBusyTimeoutMs);
    failing = false;
    staged.clear();
    stagedDeleteAll = false;
  }

  enum class Found { Absent, Value, Unreadable };
  struct Lookup {
    Found found = Found::Absent;
    int value = 0;
  };

  Lookup Read(std::string_view key) {
    if (auto it = staged.find(key); it != staged.end())
      return it->second ? Lookup{Found::Value, *it->second} : Lookup{};
    if (stagedDeleteAll) return {};
    get.BindText(1, key);
    Lookup result;
    if (get.Step() == SQLITE_ROW) {
      // The type first: reading a value as a number may convert it.
      const bool integer = sqlite3_column_type(get.get(), 0) == SQLITE_INTEGER;
      const sqlite3_int64 v = integer ? sqlite3_column_int64(get.get(), 0) : 0;
      if (integer && v >= INT32_MIN && v <= INT32_MAX) {
        result = {Found::Value, static_cast<int>(v)};
      } else {
        result.found = Found::Unreadable;
        if (log && reported.emplace(key).second)
          log->Write("Store: \"" + OneLine(key, 40) + "\" in " + path.string() + " holds " + Describe(get.get(), 0) +
                     ", not a 32-bit integer; read as missing and left as it is");
      }
    }
    get.Reset();
    return result;
  }

  int GetInt(std::string_view key, int defaultValue) {
    const Lookup l = Read(key);
    if (l.found == Found::Value) return l.value;
    if (l.found == Found::Unreadable) unreadable.insert_or_assign(std::string(key), defaultValue);
    return defaultValue;
  }

  void SetInt(std::string_view key, int value) {
    if (auto it = unreadable.find(key); it != unreadable.end()) {
      if (it->second == value) return;  // only what the read gave: nobody changed it
      unreadable.erase(it);
    }
    Stage(key, value);
  }

  void DeleteKey(std::string_view key) {
    if (auto it = unreadable.find(key); it != unreadable.end()) unreadable.erase(it);
    Stage(key, std::nullopt);
  }

  void DeleteAll() {
    unreadable.clear();
    StageDeleteAll();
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
  std::optional<std::string> unwritable;  // why a file that is there cannot be written
  try {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    const bool existed = fs::is_regular_file(file, ec);
    const std::set<std::string> sidecarsBefore = Sidecars(file);

    OpenError err = impl->Connect(file.string(), true);
    if (err.code != SQLITE_OK && existed && err.damaged) {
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
    } else if (err.code != SQLITE_OK && existed) {
      // Readable perhaps, but not writable here and now: nothing is moved.
      unwritable = err.message;
      RemoveNewSidecars(file, sidecarsBefore);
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
  if (unwritable) {
    std::string why;
    if (impl->CopyFrom(file, why))
      line = "Store: cannot write to " + file.string() + " (" + *unwritable +
             "); read the saved progress from it, changes are kept in memory for this run";
    else
      line = "Store: cannot open " + file.string() + " (" + *unwritable + "; reading it: " + why +
             "); progress is kept in memory for this run";
  }
  if (!line.empty()) log.Write(line);
  return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const { return impl_->GetInt(key, defaultValue); }

void KeyValueStore::SetInt(std::string_view key, int value) { impl_->SetInt(key, value); }

bool KeyValueStore::HasKey(std::string_view key) const { return impl_->Read(key).found == Impl::Found::Value; }

void KeyValueStore::DeleteKey(std::string_view key) { impl_->DeleteKey(key); }

void KeyValueStore::DeleteAll() { impl_->DeleteAll(); }

void KeyValueStore::Flush() { impl_->Flush(); }

const fs::path& KeyValueStore::path() const { return impl_->path; }

bool KeyValueStore::persistent() const { return impl_->persistent; }

bool KeyValueStore::saving() const { return impl_->persistent && !impl_->failing; }

namespace {

std::optional<fs::path> Env(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  return fs::path(v);
}

// The data folder the player named, if any.
std::optional<fs::path> NamedDataDirectory(const std::optional<fs::path>& override) {
  if (override && !override->empty()) return *override;
  return Env("WORKSITE_DATA_DIR");
}

// $VARIABLE/worksite, else ~/FALLBACK/worksite.
fs::path XdgDirectory(const char* variable, const fs::path& fallback) {
  // Relative XDG values are invalid by the base-directory rules and are ignored.
  if (auto xdg = Env(variable); xdg && xdg->is_absolute()) return *xdg / "worksite";
  if (auto home = Env("HOME")) return *home / fallback / "worksite";
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir)
    return fs::path(pw->pw_dir) / fallback / "worksite";
  return fallback / "worksite";
}

}  // namespace

fs::path DataDirectory(const std::optional<fs::path>& override) {
  if (auto named = NamedDataDirectory(override)) return *named;
  return XdgDirectory("XDG_DATA_HOME", fs::path(".local") / "share");
}

fs::path ConfigDirectory(const std::optional<fs::path>& override) {
  if (auto named = NamedDataDirectory(override)) return *named;
  return XdgDirectory("XDG_CONFIG_HOME", ".config");
}

fs::path StateDirectory() { return XdgDirectory("XDG_STATE_HOME", fs::path(".local") / "state"); }

}  // namespace ws
