/*
 * Loads, saves and applies the player's settings, and keeps the saved copy in step with the
 * window. Load overlays valid lines on the defaults and touches nothing in the engine; Apply hands
 * the values to the display and the mixer and records them in SettingsFiles::current. EndFrame
 * compares that record with the display and saves when fullscreen differs. Load and Save spell the
 * setting names separately, so a new setting has to be added to both, and to Apply.
 */
#include "game/flow/GameSettings.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace ws {

namespace {

// Carriage returns count as blanks, so files with Windows line endings read the same. "  on\r" has
// its first kept character at 2 and its last at 3, which gives "on".
std::string Trimmed(std::string s) {
  const auto a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// The whole string has to be a number, so "0.5x" fails. The negated range test also turns away
// NaN, which from_chars can produce. On failure `out` is untouched and the setting keeps the value
// it had.
bool Number(const std::string& s, float lo, float hi, float& out) {
  float v = 0.0f;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !(v >= lo && v <= hi)) return false;
  out = v;
  return true;
}

// Three significant digits: 0.12345 is written as "0.123" and 1.0 as "1", so a reloaded volume can
// differ slightly from the one saved.
std::string Format(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3g", static_cast<double>(v));
  return buf;
}

}  // namespace

SettingsFiles& SettingsFiles::Of(Engine& engine) { return engine.GetSubsystem<SettingsFiles>(); }

void SettingsFiles::EndFrame(Engine& engine) {
  // F11 asks the window for fullscreen without the settings screen; it is kept all the same.
  const bool fullscreen = DisplaySettings::Of(engine).fullscreen();
  if (fullscreen == current.fullscreen) return;
  // Updated before the save is tried, and even when saving is off. A failed save is therefore
  // logged once per change, not again on every frame.
  current.fullscreen = fullscreen;
  if (save && !directory.empty() && !current.Save(directory / GameSettings::kFileName))
    engine.log().Write("settings: cannot save " + (directory / GameSettings::kFileName).string());
}

GameSettings GameSettings::Load(const std::filesystem::path& file, Log& log) {
  GameSettings s;
  const std::string where = file.filename().string();
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (ec || !std::filesystem::exists(status)) return s;  // first run: nothing saved yet
  // A fifo or device would block or never end; only plain files are read.
  if (!std::filesystem::is_regular_file(status)) {
    log.Write(where + " is not a regular file, using the default settings");
    return s;
  }
  const auto size = std::filesystem::file_size(file, ec);
  // The limit itself still passes: 65536 bytes are read, 65537 are not.
  if (ec || size > kMaxFileBytes) {
    log.Write(where + " is larger than " + std::to_string(kMaxFileBytes / 1024) + " KiB, using the default settings");
    return s;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    log.Write("cannot read " + where + ", using the default settings");
    return s;
  }
  std::string line;
  int n = 0;
  int skipped = 0;
  while (std::getline(in, line)) {
    ++n;
    // A byte order mark left by a text editor would otherwise become part of the first name and
    // make that line unknown.
    if (n == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    // Without a '#', find returns npos and the whole line is kept. "vsync off # note" becomes
    // "vsync off".
    line = Trimmed(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const auto space = line.find_first_of(" \t");
    const std::string name = line.substr(0, space);
    const std::string value = space == std::string::npos ? "" : Trimmed(line.substr(space));
    // Each line is judged alone: when a name is repeated the last valid value wins, and a bad
    // repeat leaves the earlier one standing.
    bool ok = true;
    if (name == "fullscreen") {
      ok = value == "on" || value == "off";
      if (ok) s.fullscreen = value == "on";
    } else if (name == "quality") {
      const auto q = ParseRenderQuality(value);
      ok = q.has_value();
      if (ok) s.quality = *q;
    } else if (name == "master_volume") {
      ok = Number(value, 0.0f, 1.0f, s.masterVolume);
    } else if (name == "effects_volume") {
      ok = Number(value, 0.0f, 1.0f, s.effectsVolume);
    } else if (name == "ambience_volume") {
      ok = Number(value, 0.0f, 1.0f, s.ambienceVolume);
    } else if (name == "vsync") {
      ok = value == "on" || value == "off";
      if (ok) s.vsync = value == "on";
    } else {
      ok = false;
    }
    if (ok) continue;
    // A file of nothing but bad lines says so in a few lines, not thousands.
    if (++skipped <= kMaxSkippedLines)
      log.Write(where + " line " + std::to_string(n) + " skipped: " + Log::Excerpt(line));
  }
  // With 25 bad lines, 10 are logged singly and this one reports the other 15.
  if (skipped > kMaxSkippedLines)
    log.Write(where + ": " + std::to_string(skipped - kMaxSkippedLines) + " more lines skipped");
  return s;
}

bool GameSettings::Save(const std::filesystem::path& file) const {
  std::ostringstream s;
  s << "# Worksite settings (see docs/settings.md); the controls are in controls.cfg.\n"
    << "fullscreen " << (fullscreen ? "on" : "off") << "\n"
    << "quality " << RenderQualityName(quality) << "\n"
    << "master_volume " << Format(masterVolume) << "\n"
    << "effects_volume " << Format(effectsVolume) << "\n"
    << "ambience_volume " << Format(ambienceVolume) << "\n"
    << "vsync " << (vsync ? "on" : "off") << "\n";
  std::error_code ec;
  // The error is not checked here: if the folder cannot be made, opening the temporary file fails
  // and the flush below returns false.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // Through a temporary file, so a crash keeps the old settings.
  std::filesystem::path tmp = file;
  // Kept beside the target, so the rename stays within one folder instead of crossing file
  // systems.
  tmp += ".tmp";
  {
    // The inner block closes the stream before the rename, because Windows can refuse to rename a
    // file that is still open.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << s.str();
    if (!out.flush()) return false;
  }
  std::filesystem::rename(tmp, file, ec);
  return !ec;
}

void GameSettings::Apply(Engine& engine) const {
  DisplaySettings& display = DisplaySettings::Of(engine);
  display.SetQuality(quality);
  if (display.fullscreen() != fullscreen) display.SetFullscreen(fullscreen);
  AudioSystem& audio = AudioSystem::Of(engine);
  audio.SetMasterVolume(masterVolume);
  audio.SetEffectsVolume(effectsVolume);
  audio.SetAmbienceVolume(ambienceVolume);
  display.SetVsync(vsync);
  // Recorded so that EndFrame compares the window with the values just applied. Nothing is written
  // to disk here; the caller saves separately.
  SettingsFiles::Of(engine).current = *this;
}

}  // namespace ws
