#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace ws {

class Log;

inline constexpr const char* kStoreFileName = "progress.db";

// Integers by key, kept in a SQLite file. Writes are staged in one transaction
// and become durable together on Flush, so a crash leaves the file as it was
// after some complete flush. Nothing here throws; failures are logged and the
// store keeps working (in memory if the file cannot be used at all).
// Single-threaded: the game touches it from the frame loop only.
class KeyValueStore {
 public:
  // Opens (creating it and its folder if needed) the store at `file`. A file that
  // is not a usable database, or not ours, is renamed aside (never deleted, and
  // unchanged) and a fresh one made. A file that can be read but not written
  // (read-only, locked by another process, a full disk) is read into memory and
  // left alone; so is every file when none can be used. Never null.
  static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file, Log& log);
  // A store that is never written to disk.
  static std::unique_ptr<KeyValueStore> OpenInMemory();

  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // A stored value that is not a 32-bit integer reads as absent (logged once);
  // it stays in the file until a write of another value than the default it
  // was read as.
  int GetInt(std::string_view key, int defaultValue) const;
  void SetInt(std::string_view key, int value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Makes every change so far durable (one transaction).
  void Flush();

  // The file asked for, even when the store fell back to memory.
  const std::filesystem::path& path() const;
  // False when changes only live in memory.
  bool persistent() const;
  // True while changes reach the disk: the store is on a file and no write to it
  // has failed since its last successful flush.
  bool saving() const;

 private:
  struct Impl;
  explicit KeyValueStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The user's data folder: `override` (the app's --data-dir) if given, else
// $WORKSITE_DATA_DIR, else $XDG_DATA_HOME/worksite, else ~/.local/share/worksite.
std::filesystem::path DataDirectory(const std::optional<std::filesystem::path>& override);
// The player's settings: a data folder that was named (`override`,
// $WORKSITE_DATA_DIR) holds them too, so such a run keeps its progress and
// settings in one place; otherwise $XDG_CONFIG_HOME/worksite, else ~/.config/worksite.
std::filesystem::path ConfigDirectory(const std::optional<std::filesystem::path>& override);
// The last run's log: $XDG_STATE_HOME/worksite, else ~/.local/state/worksite.
std::filesystem::path StateDirectory();

}  // namespace ws
