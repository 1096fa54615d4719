#pragma once
#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/render/Texture.h"

namespace ws {

struct ImageLimits {
  int maxSide = 2048;  // pixels, either side, before any downscaling
  int maxChannels = 4;
  // Every scan of a JPEG is decoded over the whole picture, so a file that
  // repeats its refinement scans costs seconds per scan count in the
  // thousands. Ordinary progressive encoders write about ten.
  int maxJpegScans = 32;
  // The kept picture's long side is scaled down to this; 0 keeps it whole.
  int keepSide = 0;
};

// What the header says about a picture, read without decoding any pixel.
struct ImageProbe {
  int width = 0;
  int height = 0;
  int channels = 0;
  int jpegScans = 0;  // 0 for a PNG
  // A bound on the memory its decoding takes at its peak.
  std::size_t decodeBytes = 0;
};

// Checks a picture against the limits without decoding it: the format, a
// JPEG's scan count (a walk of its markers), the header's size and channels.
std::optional<ImageProbe> ProbeImage(std::string_view bytes, const ImageLimits& limits, std::string* error);

// Decodes PNG or JPEG bytes into an RGBA texture, top row first, scaled down
// to limits.keepSide. Probes first, so a small file that claims a huge picture
// is refused without allocating pixels. When `cancel` becomes true the decoder
// is starved of input and gives up within one scan. Returns null with a short
// reason in `error`.
std::shared_ptr<Texture> DecodeImage(std::string_view bytes, const ImageLimits& limits, std::string* error,
                                     const std::atomic<bool>* cancel = nullptr);

}  // namespace ws
