/*
 * Turns the program's arguments into a GameOptions and writes the two texts that describe them,
 * the terminal help and a roff manual page. ParseCommandLine walks the arguments once and passes
 * values that need checking to small parsers, which fill a shared error string when they refuse
 * one. A non-empty error is the sign of failure, and the walk stops at the first. Help and manual
 * are built from the tables of options, files and exit statuses, which the parser does not read,
 * so a new option needs both a table row and a branch in ParseCommandLine.
 */
#include "app/lib/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "autoplay/AutoplayRunner.h"
#include "platform/core/Application.h"
#include "platform/render/DisplaySettings.h"

namespace ws {

namespace {

// A render scale as the help and the errors write it: "0.4", "0.25".
std::string ScaleText(float v) {
  // %g writes at most six significant digits, so even a float with a sign and an exponent fits in
  // 16 bytes. It also hides the float's rounding: 0.4f prints as 0.4.
  char s[16];
  std::snprintf(s, sizeof s, "%g", static_cast<double>(v));
  return s;
}

// The whole of `s` must be the number: "1.5s" stops the conversion at the 's' and is refused, as
// is an empty string. from_chars ignores the locale, so the decimal sign is a dot everywhere. It
// also accepts "inf" and "nan", which is why isfinite is tested.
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
  // For "10,20.5" the first comma is at 2, giving 10. The next search starts at 3, finds none and
  // is clamped to the size 7, giving 20.5 and the end. A trailing comma leaves an empty last
  // piece, which Seconds refuses.
  std::vector<double> times;
  for (size_t from = 0;;) {
    const size_t comma = std::min(s.find(',', from), s.size());
    const auto seconds = Seconds(option, s.substr(from, comma - from), error);
    // `error` is set by now and tells the caller to drop the result; the list is still not empty,
    // so back() on it stays valid.
    if (!seconds) return {1.0};
    times.push_back(*seconds);
    if (comma == s.size()) break;
    from = comma + 1;
  }
  // unique removes equal neighbours only, so the sort must come first. It also puts the latest
  // time last, where ParseCommandLine and RunGame read it with back().
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  return times;
}

// Both ends are allowed, 0 and 1. As in Seconds, text left over after the number makes the value
// invalid, so "50%" is refused rather than read as 50.
std::optional<double> Share(std::string_view option, std::string_view s, std::string& error) {
  double share = 0.0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), share);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(share) || share < 0.0 || share > 1.0) {
    error = std::string(option) + " needs a share from 0 to 1, not '" + std::string(s) + "'";
    return std::nullopt;
  }
  return share;
}

// Application::IsWebAddress alone decides; an accepted address is passed on exactly as typed.
std::optional<std::string> WebAddress(std::string_view option, std::string_view s, std::string& error) {
  if (!Application::IsWebAddress(s)) {
    error = std::string(option) + " needs an http:// or https:// address, not '" + std::string(s) + "'";
    return std::nullopt;
  }
  return std::string(s);
}

// Splits at the first lower-case 'x' and requires each side to be used up entirely. "1280x720"
// splits at 4 into 1280 and 720; in "1280x720x2" the second number stops at the next 'x', short of
// the end, so it is refused.
std::optional<WindowSize> ParseWindowSize(std::string_view s, std::string& error) {
  // The game's layouts hold from 4:3 to 21:9 and portrait; below this nothing is readable.
  constexpr int kMin = 320, kMax = 16384;
  const size_t x = s.find('x');
  WindowSize w;
  bool ok = x != std::string_view::npos;
  // Without an 'x' the position is npos, and the pointers below would point far outside the text.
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

// "auto" becomes 0, the value GameOptions uses for automatic. It is tested before the number
// because from_chars would refuse the word.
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

// Parsed as an integer, so "59.9" is refused: the conversion stops at the dot. A number too large
// for int comes back as an error code and gets the same message.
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

namespace {

// The one table of options: --help and the manual page are both made from it.
struct OptionHelp {
  const char* name;
  const char* argument;  // empty: a switch
  // An owned string, not a literal pointer, because the --render-scale text is put together at run
  // time from its limits.
  std::string text;
};

// The render scale's limits are the code's own, so the text cannot drift from them.
const std::vector<OptionHelp>& Options() {
  // Built on the first call and kept for the life of the process, so the returned reference stays
  // valid. The rows appear in the help and the manual in this order.
  static const std::vector<OptionHelp> options = {
      {"--headless", "",
       "no window and no sound; frames run as fast as possible, each advancing 1/60 s. The run ends by itself: at "
       "--max-seconds, or once its input script, its bots and its pictures are done"},
      {"--data-dir", "DIR",
       "keep saved progress and replays in DIR (default: $WORKSITE_DATA_DIR, else $XDG_DATA_HOME/worksite, else "
       "~/.local/share/worksite)"},
      {"--log", "FILE",
       "write log lines to FILE as well as to stderr (each run also keeps its log in "
       "$XDG_STATE_HOME/worksite/worksite.log, else ~/.local/state/worksite/worksite.log)"},
      {"--input-script", "FILE", "play the commands in FILE (see docs/input-script.md)"},
      {"--record", "FILE",
       "write the player's inputs (menus included) to FILE as an input script that --input-script replays"},
      {"--max-seconds", "S", "stop after S seconds of unscaled game time (status 0)"},
      {"--autoplay", "LIST",
       "the game's own bots play the missions in LIST (\"1,6\" or \"all\") from the first screen on; one line per "
       "mission; status 0 only when every listed mission was completed"},
      {"--screenshot", "FILE", "write a PNG of the frame at --screenshot-at seconds"},
      {"--screenshot-at", "S",
       "unscaled seconds for --screenshot (default 1); a list (\"10,20.5\") writes one picture per time, the time "
       "added to FILE's name (shot-10.0.png, shot-20.5.png); headless, only the frames just before a picture are "
       "drawn"},
      {"--offscreen", "", "render into an invisible surface (no display needed)"},
      {"--fullscreen", "", "start in fullscreen at the display's resolution (F11 toggles)"},
      {"--window", "WxH",
       "window size in screen points (default 1280x720); any shape from 4:3 to 21:9 or portrait, resizable"},
      {"--quality", "Q", "low, medium (default) or high: shadow detail"},
      {"--render-scale", "S",
       "draw the 3D view at S (" + ScaleText(DisplaySettings::kMinFixedRenderScale) +
           " to 1) of the window's pixels, the UI always at full resolution; default 'auto' holds 60 frames a second "
           "(never below " +
           ScaleText(DisplaySettings::kMinRenderScale) + ")"},
      {"--fps", "N",
       "frames a second when vsync is off or not honoured (default: the display's refresh rate; 0 no cap)"},
      {"--stats", "",
       "frames a second, frame time, draw calls, triangles and render scale on screen and once a second in the log "
       "(F3 toggles)"},
      {"--reset-settings", "", "put the settings and the controls back to their defaults"},
      {"--version", "", "print the game's version"},
      {"--ads", "on|off",
       "off: no ad is loaded or shown, the game goes on as if every ad had been shown (default on; see docs/ads.md)"},
      {"--ad-fill", "P", "share of ad loads that fill, 0 to 1 (default 1)"},
      {"--ad-latency", "S", "seconds an ad takes to load (default 0.5)"},
      {"--ad-server", "URL",
       "base address of the ad switch feed (default: $WORKSITE_AD_SERVER, else https://ads.worksite.example)"},
      {"--promo-server", "URL",
       "base address of the house-ad feed and its pictures (default: $WORKSITE_PROMO_SERVER, else "
       "https://promo.worksite.example)"},
      {"--offline", "", "make no network request at all"},
      {"--help", "", "show this text"},
  };
  return options;
}

constexpr const char* kSummary = "Starts the game at the consent screen.";

struct ExitHelp {
  int status;
  const char* text;
};
// The texts carry no closing punctuation: UsageText joins them with commas and ends the sentence
// itself.
constexpr ExitHelp kExits[] = {
    {0, "done"},
    {1,
     "bad command line or file (also a screenshot that was asked for and not written, and a run without a window "
     "that has nothing to play)"},
    {2, "malformed input script"},
    {3, "the input script pressed a button that is not on screen"},
    {4, "an autoplay mission was not completed"},
};

// Each row is a path, then its description.
constexpr const char* kFiles[][2] = {
    {"$XDG_CONFIG_HOME/worksite/settings.cfg", "display, sound and window settings (default ~/.config/worksite)"},
    {"$XDG_CONFIG_HOME/worksite/controls.cfg", "the player's key and gamepad bindings"},
    {"$XDG_DATA_HOME/worksite/progress.db", "saved progress (default ~/.local/share/worksite)"},
    {"$XDG_STATE_HOME/worksite/worksite.log",
     "the log of the last run, kept to 1 MiB, the one before as worksite.log.1 (default ~/.local/state/worksite)"},
};

// Words of `text` in lines of at most `width` columns.
std::vector<std::string> Wrap(std::string_view text, size_t width) {
  // Starts with one empty line so back() is valid from the first word; an empty text therefore
  // gives one empty line, not none.
  std::vector<std::string> lines(1);
  size_t from = 0;
  while (from < text.size()) {
    const size_t space = std::min(text.find(' ', from), text.size());
    const std::string_view word = text.substr(from, space - from);
    // The 1 is the space that would join the word. At width 5, "ab cd ef" gives "ab cd" (2 + 1 + 2
    // = 5 fits), then "ef" (5 + 1 + 2 = 8 does not). A word wider than `width` is not broken; it
    // gets a line of its own and overruns.
    if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width) lines.emplace_back();
    if (!lines.back().empty()) lines.back() += ' ';
    lines.back() += word;
    // After the last word `space` is the text's size, so this steps past it and ends the loop.
    from = space + 1;
  }
  return lines;
}

// roff: a backslash and the hyphens of options must be escaped; a line may not start with a dot.
std::string Roff(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  // A leading dot or apostrophe would make roff take the line for a request; the zero-width \& in
  // front keeps it text. Only the first character is tested, so callers must pass text without
  // line breaks.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

}  // namespace

std::string UsageText() {
  // Descriptions start at column 24, which leaves 80 - 24 = 56 columns to wrap them in.
  constexpr size_t kColumn = 24, kWidth = 80;
  std::string text = std::string("Usage: worksite [options]\n\n") + kSummary + "\n\nOptions:\n";
  for (const OptionHelp& o : Options()) {
    std::string head = std::string("  ") + o.name + (*o.argument ? std::string(" ") + o.argument : "");
    const std::vector<std::string> lines = Wrap(o.text, kWidth - kColumn);
    // At least two blanks must separate an option from its text, so one longer than 22 columns
    // gets its own line. "  --input-script FILE" is 21 long and stays, with three blanks after it.
    if (head.size() + 2 > kColumn) {
      text += head + "\n";
      head.clear();
    }
    for (const std::string& line : lines) {
      text += head + std::string(kColumn - head.size(), ' ') + line + "\n";
      // The option is printed beside the first line; once it is cleared, the following lines are
      // padded by the full 24 columns.
      head.clear();
    }
  }
  text += "\nFiles:\n";
  for (const auto& f : kFiles) {
    text += std::string("  ") + f[0] + "\n";
    for (const std::string& line : Wrap(f[1], kWidth - kColumn)) text += std::string(kColumn, ' ') + line + "\n";
  }
  std::string exits = "Exit status:";
  for (const ExitHelp& e : kExits)
    exits.append(" ").append(std::to_string(e.status)).append(" ").append(e.text).append(",");
  // Every entry ended in a comma; the last one becomes the full stop.
  exits.back() = '.';
  text += "\n";
  for (const std::string& line : Wrap(exits, kWidth - 2)) text += line + "\n";
  return text;
}

// Roff requests must start a line, so each one here follows a newline. Table texts go through
// Roff; the fixed strings are written already escaped.
std::string ManPageText(std::string_view version, std::string_view date) {
  std::string t;
  t += ".TH WORKSITE 6 \"" + std::string(date) + "\" \"worksite " + std::string(version) + "\" \"Games\"\n";
  t += ".SH NAME\nworksite \\- drive construction machines through ten missions\n";
  t += ".SH SYNOPSIS\n.B worksite\n[\\fIoptions\\fR]\n";
  t += ".SH DESCRIPTION\n";
  t += Roff(kSummary) +
       " On one construction map the player drives an excavator, a bulldozer, cranes, a van, a loader, a concrete "
       "mixer and a road roller, and walks a worker on foot. F1 in the game lists the controls.\n";
  t += ".SH OPTIONS\n";
  for (const OptionHelp& o : Options()) {
    // .TP takes the next line as the tag and the one after as its indented text. Name and argument
    // must therefore share one line, with the newline added only after both.
    t.append(".TP\n\\fB").append(Roff(o.name)).append("\\fR");
    if (*o.argument) t.append(" \\fI").append(Roff(o.argument)).append("\\fR");
    t.append("\n").append(Roff(o.text)).append("\n");
  }
  t += ".SH FILES\n";
  for (const auto& f : kFiles) t.append(".TP\n.I ").append(Roff(f[0])).append("\n").append(Roff(f[1])).append("\n");
  t += ".SH EXIT STATUS\n";
  for (const ExitHelp& e : kExits)
    t.append(".TP\n.B ").append(std::to_string(e.status)).append("\n").append(Roff(e.text)).append("\n");
  return t;
}

// Reads every argument unless an error stops it, so --help does not hide a later mistake. When an
// option is repeated, a later valid value replaces the earlier one. On failure `options` holds
// what was read up to then.
CommandLineResult ParseCommandLine(int argc, const char* const* argv) {
  CommandLineResult r;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the following argument by moving the loop's own index, so it is not read again as an
    // option. It is taken even if it starts with a dash; an empty one counts as missing. On null
    // the error is already set, and the check at the end of the loop body returns it.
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
        // A view, so that == compares the characters and not the pointers.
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
        // ParseRenderQuality gives no reason for a refusal, so the message is written here.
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
    // Checked after each argument so that a later one cannot overwrite the first error.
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
