#pragma once
#include <cstddef>

namespace ws {

// Every limit of the download layer. The defaults are what the game runs
// with; tests shorten the times so that hostile servers end quickly.
struct NetSettings {
  double connectTimeoutSeconds = 5.0;
  double textTimeoutSeconds = 15.0;   // a whole text transfer, redirects included
  double imageTimeoutSeconds = 30.0;  // a whole image transfer
  // A transfer slower than this many bytes a second for lowSpeedSeconds is
  // given up (libcurl counts whole seconds; fractions round up).
  long lowSpeedBytesPerSecond = 100;
  double lowSpeedSeconds = 5.0;
  int maxRedirects = 3;
  std::size_t textBodyCap = 1024 * 1024;
  std::size_t imageBodyCap = 8 * 1024 * 1024;
  int maxConcurrentTransfers = 4;  // the rest wait in order
  int maxImageSide = 4096;         // pixels, either side
  int maxImageChannels = 4;
  // A host name that did not resolve is not looked up again for this long
  // (unscaled game time): requests to it fail in the next frame with the same
  // error, instead of every feed and retry paying for its own failed lookup.
  double failedLookupSeconds = 30.0;
  // No request at all: every download ends in the next frame with the error
  // "offline". An engine starts offline, so that tests and tools never reach
  // the network by accident; the game's app turns it on unless --offline.
  bool offline = true;
};

}  // namespace ws
