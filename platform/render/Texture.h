#pragma once
#include <cstdint>
#include <functional>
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
  // Pixels made in code can be made the first time something draws them, so a
  // run that never draws (headless) never pays for them: `paint` fills `rgba`.
  std::function<void(Texture&)> paint;
};

// Runs a texture's pending `paint` once; what reads `rgba` to draw calls it first.
inline void EnsurePixels(Texture& texture) {
  if (!texture.paint) return;
  auto paint = std::move(texture.paint);
  texture.paint = nullptr;
  paint(texture);
}

// A picture for UI images: a texture (or a plain colour when empty) and a tint.
struct Sprite {
  std::string name;
  std::shared_ptr<Texture> texture;
  Vec4 color{1.0f};
};

}  // namespace ws
