#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/DisplaySettings.h"

namespace ws {

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

struct GameOptions {
  bool headless = false;
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> logFile;
  std::optional<std::filesystem::path> inputScript;
  // The player's inputs of the run, written as an input script.
  std::optional<std::filesystem::path> record;
  std::optional<double> maxSeconds;
  // Missions the game's own bots play, in order (--autoplay 1,6 or all).
  std::optional<std::vector<int>> autoplay;
  std::optional<std::filesystem::path> screenshot;
  // Ascending unscaled seconds; with several, one picture per time (see
  // BackendOptions::ScreenshotPathFor).
  std::vector<double> screenshotAt{1.0};
  bool offscreen = false;
  bool fullscreen = false;
  // The local ad networks: --ads off, --ad-fill P, --ad-latency S.
  bool adsOn = true;
  double adFill = 1.0;
  double adLatency = 0.5;
  // Base addresses of the ad server and the promo feed server (http or https).
  std::optional<std::string> adServer;
  std::optional<std::string> promoServer;
  bool offline = false;                  // no network request at all
  std::optional<WindowSize> window;      // --window WxH, in screen points
  std::optional<RenderQuality> quality;  // --quality low|medium|high
  std::optional<float> renderScale;      // --render-scale S; 0 for automatic
  std::optional<int> fps;                // --fps N; 0 for no cap
  bool stats = false;                    // --stats: frame figures on screen and in the log
  // Back to the default settings and controls (settings.cfg, controls.cfg) before the run.
  bool resetSettings = false;
  bool help = false;
  bool version = false;
};

struct CommandLineResult {
  GameOptions options;
  std::string error;  // empty when the line was understood
};

CommandLineResult ParseCommandLine(int argc, const char* const* argv);
std::string UsageText();
// worksite.6, from the same table of options as UsageText.
std::string ManPageText(std::string_view version, std::string_view date);

// Exit statuses of the game.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 1;  // bad command line, or a file that cannot be read or written

}  // namespace ws
