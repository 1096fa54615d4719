#include "app/lib/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include "autoplay/AutoplayRunner.h"
#include "platform/core/Application.h"
#include "platform/render/DisplaySettings.h"

namespace ws {

namespace {

// A render scale as the help and the errors write it: "0.4", "0.25".
std::string ScaleText(float v) {
  char s[16];
  std::snprintf(s, sizeof s, "%g", static_cast<double>(v));
  return s;
}

std::optional<double> Seconds(std::string_view option, std::string_view s, std::string& error) {
  double seconds = 0.0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), seconds);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(seconds) || seconds < 0.0) {
    error = std::string(option) + " needs a number of seconds, 0 or more, not '" + std::string(s) + "'";
    return std::nullopt;
  }
  return seconds;
}

// "10,20.5": ascending times, each once.
std::vector<double> SecondsList(std::string_view option, std::string_view s, std::string& error) {
  std::vector<double> times;
  for (size_t from = 0;;) {
    const size_t comma = std::min(s.find(',', from), s.size());
    const auto seconds = Seconds(option, s.substr(from, comma - from), error);
    if (!seconds) return {1.0};
    times.push_back(*seconds);
    if (comma == s.size()) break;
    from = comma + 1;
  }
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  return times;
}

std::optional<double> Share(std::string_view option, std::string_view s, std::string& error) {
  double share = 0.0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), share);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(share) || share < 0.0 || share > 1.0) {
    error = std::string(option) + " needs a share from 0 to 1, not '" + std::string(s) + "'";
    return std::nullopt;
  }
  return share;
}

std::optional<std::string> WebAddress(std::string_view option, std::string_view s, std::string& error) {
  if (!Application::IsWebAddress(s)) {
    error = std::string(option) + " needs an http:// or https:// address, not '" + std::string(s) + "'";
    return std::nullopt;
  }
  return std::string(s);
}

std::optional<WindowSize> ParseWindowSize(std::string_view s, std::string& error) {
  // The game's layouts hold from 4:3 to 21:9 and portrait; below this nothing is readable.
  constexpr int kMin = 320, kMax = 16384;
  const size_t x = s.find('x');
  WindowSize w;
  bool ok = x != std::string_view::npos;
  if (ok) {
    const auto a = std::from_chars(s.data(), s.data() + x, w.width);
    const auto b = std::from_chars(s.data() + x + 1, s.data() + s.size(), w.height);
    ok = a.ec == std::errc() && a.ptr == s.data() + x && b.ec == std::errc() && b.ptr == s.data() + s.size() &&
         w.width >= kMin && w.height >= kMin && w.width <= kMax && w.height <= kMax;
  }
  if (!ok) {
    error = "--window needs WIDTHxHEIGHT, each " + std::to_string(kMin) + " to " + std::to_string(kMax) + ", not '" +
            std::string(s) + "'";
    return std::nullopt;
  }
  return w;
}

std::optional<float> ParseRenderScale(std::string_view s, std::string& error) {
  if (s == "auto") return 0.0f;
  float v = 0.0f;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v) ||
      v < DisplaySettings::kMinFixedRenderScale || v > 1.0f) {
    error = "--render-scale needs 'auto' or a number from " + ScaleText(DisplaySettings::kMinFixedRenderScale) +
            " to 1, not '" + std::string(s) + "'";
    return std::nullopt;
  }
  return v;
}

std::optional<int> ParseFps(std::string_view s, std::string& error) {
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < 0 || v > 1000) {
    error = "--fps needs frames a second from 0 (no cap) to 1000, not '" + std::string(s) + "'";
    return std::nullopt;
  }
  return v;
}

}  // namespace

std::string UsageText() {
  // The render scale's limits are the code's own, so the text cannot drift from them.
  const auto scale = ScaleText;
  return "Usage: worksite [options]\n"
         "\n"
         "Starts the game at the consent screen.\n"
         "\n"
         "Options:\n"
         "  --headless            no window and no sound; frames run as fast as possible,\n"
         "                        each advancing 1/60 s\n"
         "  --data-dir DIR        keep saved progress in DIR (default: $WORKSITE_DATA_DIR,\n"
         "                        else $XDG_DATA_HOME/worksite, else ~/.local/share/worksite)\n"
         "  --log FILE            write log lines to FILE as well as to stderr\n"
         "  --input-script FILE   play the commands in FILE (see docs/input-script.md)\n"
         "  --record FILE         write the player's inputs (menus included) to FILE as an\n"
         "                        input script that --input-script replays\n"
         "  --max-seconds S       stop after S seconds of unscaled game time (status 0)\n"
         "  --autoplay LIST       the game's own bots play the missions in LIST (\"1,6\" or\n"
         "                        \"all\") from the first screen on; one line per mission;\n"
         "                        status 0 only when every listed mission was completed\n"
         "  --screenshot FILE     write a PNG of the frame at --screenshot-at seconds\n"
         "  --screenshot-at S     unscaled seconds for --screenshot (default 1); a list\n"
         "                        (\"10,20.5\") writes one picture per time, the time\n"
         "                        added to FILE's name (shot-10.0.png, shot-20.5.png);\n"
         "                        headless, only the frames just before a picture are\n"
         "                        drawn\n"
         "  --offscreen           render into an invisible surface (no display needed)\n"
         "  --fullscreen          start in fullscreen at the display's resolution (F11 toggles)\n"
         "  --window WxH          window size in screen points (default 1280x720); any\n"
         "                        shape from 4:3 to 21:9 or portrait, resizable\n"
         "  --quality Q           low, medium (default) or high: shadow detail\n"
         "  --render-scale S      draw the 3D view at S (" +
         scale(DisplaySettings::kMinFixedRenderScale) +
         " to 1) of the window's pixels,\n"
         "                        the UI always at full resolution; default 'auto' holds\n"
         "                        60 frames a second (never below " +
         scale(DisplaySettings::kMinRenderScale) +
         ")\n"
         "  --fps N               frames a second when vsync is off or not honoured\n"
         "                        (default: the display's refresh rate; 0 no cap)\n"
         "  --stats               frames a second, frame time, draw calls, triangles and\n"
         "                        render scale on screen and once a second in the log\n"
         "                        (F3 toggles)\n"
         "  --reset-settings      put the settings and the controls back to their defaults\n"
         "  --version             print the game's version\n"
         "  --ads on|off          off: no ad is loaded or shown, the game goes on as if\n"
         "                        every ad had been shown (default on; see docs/ads.md)\n"
         "  --ad-fill P           share of ad loads that fill, 0 to 1 (default 1)\n"
         "  --ad-latency S        seconds an ad takes to load (default 0.5)\n"
         "  --ad-server URL       base address of the ad switch feed (default:\n"
         "                        $WORKSITE_AD_SERVER, else https://ads.worksite.example)\n"
         "  --promo-server URL    base address of the house-ad feed and its pictures\n"
         "                        (default: $WORKSITE_PROMO_SERVER, else\n"
         "                        https://promo.worksite.example)\n"
         "  --offline             make no network request at all\n"
         "  --help                show this text\n"
         "\n"
         "Exit status: 0 done, 1 bad command line or file (also a screenshot that was\n"
         "asked for and not written), 2 malformed input script,\n"
         "3 the input script pressed a button that is not on screen, 4 an autoplay\n"
         "mission was not completed.\n";
}

CommandLineResult ParseCommandLine(int argc, const char* const* argv) {
  CommandLineResult r;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto value = [&](std::string_view option) -> const char* {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        r.error = std::string(option) + " needs a value";
        return nullptr;
      }
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      r.options.help = true;
    } else if (arg == "--reset-settings") {
      r.options.resetSettings = true;
    } else if (arg == "--version") {
      r.options.version = true;
    } else if (arg == "--headless") {
      r.options.headless = true;
    } else if (arg == "--data-dir") {
      if (const char* v = value(arg)) r.options.dataDir = std::filesystem::path(v);
    } else if (arg == "--log") {
      if (const char* v = value(arg)) r.options.logFile = std::filesystem::path(v);
    } else if (arg == "--record") {
      if (const char* v = value(arg)) r.options.record = std::filesystem::path(v);
    } else if (arg == "--input-script") {
      if (const char* v = value(arg)) r.options.inputScript = std::filesystem::path(v);
    } else if (arg == "--max-seconds") {
      if (const char* v = value(arg))
        if (auto seconds = Seconds(arg, v, r.error)) r.options.maxSeconds = *seconds;
    } else if (arg == "--screenshot-at") {
      if (const char* v = value(arg)) r.options.screenshotAt = SecondsList(arg, v, r.error);
    } else if (arg == "--screenshot") {
      if (const char* v = value(arg)) r.options.screenshot = std::filesystem::path(v);
    } else if (arg == "--offscreen") {
      r.options.offscreen = true;
    } else if (arg == "--fullscreen") {
      r.options.fullscreen = true;
    } else if (arg == "--ads") {
      if (const char* v = value(arg)) {
        const std::string_view mode = v;
        if (mode == "on" || mode == "off")
          r.options.adsOn = mode == "on";
        else
          r.error = "--ads needs on or off, not '" + std::string(mode) + "'";
      }
    } else if (arg == "--ad-fill") {
      if (const char* v = value(arg))
        if (auto share = Share(arg, v, r.error)) r.options.adFill = *share;
    } else if (arg == "--ad-latency") {
      if (const char* v = value(arg))
        if (auto seconds = Seconds(arg, v, r.error)) r.options.adLatency = *seconds;
    } else if (arg == "--ad-server") {
      if (const char* v = value(arg)) r.options.adServer = WebAddress(arg, v, r.error);
    } else if (arg == "--promo-server") {
      if (const char* v = value(arg)) r.options.promoServer = WebAddress(arg, v, r.error);
    } else if (arg == "--offline") {
      r.options.offline = true;
    } else if (arg == "--window") {
      if (const char* v = value(arg)) r.options.window = ParseWindowSize(v, r.error);
    } else if (arg == "--quality") {
      if (const char* v = value(arg)) {
        r.options.quality = ParseRenderQuality(v);
        if (!r.options.quality) r.error = "--quality needs low, medium or high, not '" + std::string(v) + "'";
      }
    } else if (arg == "--render-scale") {
      if (const char* v = value(arg)) r.options.renderScale = ParseRenderScale(v, r.error);
    } else if (arg == "--fps") {
      if (const char* v = value(arg)) r.options.fps = ParseFps(v, r.error);
    } else if (arg == "--stats") {
      r.options.stats = true;
    } else if (arg == "--autoplay") {
      if (const char* v = value(arg)) {
        std::string why;
        r.options.autoplay = ParseAutoplayList(v, &why);
        if (!r.options.autoplay) r.error = "--autoplay: " + why;
      }
    } else {
      r.error = "unknown option '" + std::string(arg) + "'";
    }
    if (!r.error.empty()) return r;
  }
  // The run stops at --max-seconds; a picture asked for after that would never come.
  if (r.options.screenshot && r.options.maxSeconds && r.options.screenshotAt.back() > *r.options.maxSeconds + 1e-6) {
    char line[160];
    std::snprintf(line, sizeof line, "--screenshot-at %g is after the end of the run (--max-seconds %g)",
                  r.options.screenshotAt.back(), *r.options.maxSeconds);
    r.error = line;
  }
  return r;
}

}  // namespace ws
