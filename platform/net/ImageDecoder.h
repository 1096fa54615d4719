#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/Texture.h"

namespace ws {

struct ImageLimits {
  int maxSide = 4096;
  int maxChannels = 4;
};

// Decodes PNG or JPEG bytes into an RGBA texture, top row first. The header
// is read before anything is decoded, so a small file that claims a huge
// picture (or more channels than RGBA) is refused without allocating pixels.
// Returns null with a short reason in `error`.
std::shared_ptr<Texture> DecodeImage(std::string_view bytes, const ImageLimits& limits, std::string* error);

}  // namespace ws
