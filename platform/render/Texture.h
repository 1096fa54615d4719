#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace ws {

// RGBA8 pixels in CPU memory; backends upload them on first use.
struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  std::uint64_t version = 1;  // bump after changing pixels
};

// A picture for UI images: a texture (or a plain colour when empty) and a tint.
struct Sprite {
  std::string name;
  std::shared_ptr<Texture> texture;
  Vec4 color{1.0f};
};

}  // namespace ws
