#include "app/lib/CommandLine.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace ws {

std::string UsageText() {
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
         "  --max-seconds S       stop after S seconds of unscaled game time (status 0)\n"
         "  --help                show this text\n"
         "\n"
         "Exit status: 0 done, 1 bad command line or file, 2 malformed input script,\n"
         "3 the input script pressed a button that is not on screen.\n";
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
    } else if (arg == "--headless") {
      r.options.headless = true;
    } else if (arg == "--data-dir") {
      if (const char* v = value(arg)) r.options.dataDir = std::filesystem::path(v);
    } else if (arg == "--log") {
      if (const char* v = value(arg)) r.options.logFile = std::filesystem::path(v);
    } else if (arg == "--input-script") {
      if (const char* v = value(arg)) r.options.inputScript = std::filesystem::path(v);
    } else if (arg == "--max-seconds") {
      if (const char* v = value(arg)) {
        const std::string_view s = v;
        double seconds = 0.0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), seconds);
        if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(seconds) || seconds < 0.0)
          r.error = "--max-seconds needs a number of seconds, 0 or more, not '" + std::string(s) + "'";
        else
          r.options.maxSeconds = seconds;
      }
    } else {
      r.error = "unknown option '" + std::string(arg) + "'";
    }
    if (!r.error.empty()) return r;
  }
  return r;
}

}  // namespace ws
