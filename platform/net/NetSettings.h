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
  // A promo picture is drawn a few hundred pixels wide: 2048 on either side
  // is already more than any window shows of it.
  int maxImageSide = 2048;  // pixels, either side
  int maxImageChannels = 4;
  int maxJpegScans = 32;  // ordinary progressive encoders write about ten
  // A picture is kept no larger than this on its long side (or the side its
  // request asks for), scaled down once decoded.
  int maxKeptImageSide = 1024;
  // The cap on picture memory: the pictures handed out and still alive, plus
  // what the decodes in flight hold (a decode of W x H takes 13 W H bytes at
  // its peak). A decode waits for room, and one that could never fit is refused.
  std::size_t maxImageMemoryBytes = 64u * 1024u * 1024u;
  int imageDecodeThreads = 2;  // so one slow picture never holds the others back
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
