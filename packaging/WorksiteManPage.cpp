// Writes worksite.6 from the game's own table of options, the one --help
// prints, so the manual page cannot fall behind.
//
//   worksite-manpage OUT.6
#include <cstdio>
#include <fstream>

#include "app/lib/CommandLine.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: worksite-manpage OUT.6\n");
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << ws::ManPageText(WS_VERSION, WS_RELEASE_DATE);
  if (!out.flush()) {
    std::fprintf(stderr, "worksite-manpage: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
