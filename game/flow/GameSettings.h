#pragma once
#include <cstdint>
#include <filesystem>

#include "platform/core/EngineSubsystem.h"
#include "platform/render/DisplaySettings.h"

namespace ws {

class Engine;
class Log;

// The player's settings beside the controls: window or fullscreen, quality
// and volumes. Kept in settings.cfg in the data folder
// ("name value" lines, format in docs/settings.md); the controls keep their
// own controls.cfg.
struct GameSettings {
  static constexpr const char* kFileName = "settings.cfg";
  // A larger file is not read (the player's own is a few lines).
  static constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;
  static constexpr int kMaxSkippedLines = 10;  // logged one by one

  bool fullscreen = false;
  RenderQuality quality = DisplaySettings::kDefaultQuality;
  float masterVolume = 1.0f;
  float effectsVolume = 1.0f;
  float ambienceVolume = 1.0f;
  bool vsync = true;

  // The file's values, defaults for what is missing; bad lines are skipped with a log line.
  static GameSettings Load(const std::filesystem::path& file, Log& log);
  bool Save(const std::filesystem::path& file) const;
  // Into the display settings (read by the backend every frame) and the mixer.
  void Apply(Engine& engine) const;
  bool operator==(const GameSettings&) const = default;
};

// Where the settings and controls files live for this run; empty: nothing is
// saved (tests, a run without a data folder). Holds the current settings.
class SettingsFiles : public EngineSubsystem {
 public:
  explicit SettingsFiles(Engine&) {}
  static SettingsFiles& Of(Engine& engine);
  // A fullscreen change made outside the settings screen (F11) is saved too.
  void EndFrame(Engine& engine) override;
  std::filesystem::path directory;
  GameSettings current;
  // Off while an input script plays: a replay changes settings and controls
  // for its own run, never the player's files.
  bool save = true;
};

}  // namespace ws
