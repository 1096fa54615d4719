/*
 * Parses the command line, then either reports a usage error, prints the version or the help text,
 * or runs the game and returns its exit status.
 */
#include <cstdio>

#include "app/lib/CommandLine.h"
#include "app/lib/Game.h"

int main(int argc, char** argv) {
  const ws::CommandLineResult cl = ws::ParseCommandLine(argc, argv);
  if (!cl.error.empty()) {
    std::fprintf(stderr, "worksite: %s\nTry 'worksite --help'.\n", cl.error.c_str());
    return ws::kExitUsage;
  }
  if (cl.options.version) {
    std::puts("worksite " WS_VERSION);
    return ws::kExitOk;
  }
  if (cl.options.help) {
    std::fputs(ws::UsageText().c_str(), stdout);
    return ws::kExitOk;
  }
  return ws::RunGame(cl.options);
}
