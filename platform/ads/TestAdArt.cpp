/*
 * Paints a test picture row by row, four bytes to a pixel, with white for the frame and one of two
 * colours elsewhere.
 */
#include "platform/ads/TestAdArt.h"

#include <cmath>
#include <cstdint>

namespace ws {

std::shared_ptr<Texture> MakeTestAdTexture(std::string name, int width, int height, Vec4 stripe, Vec4 ground) {
  auto texture = std::make_shared<Texture>();
  texture->name = std::move(name);
  texture->width = width;
  texture->height = height;
  texture->rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  const int band = std::max(8, width / 10);
  const int frame = std::max(2, width / 64);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool edge = x < frame || y < frame || x >= width - frame || y >= height - frame;
      // x + y is constant along a diagonal, so the stripes slant; at width 426 the band is 42, so
      // sums 0 to 41 take stripe and 42 to 83 ground.
      const Vec4 c = edge ? Vec4(1.0f) : (((x + y) / band) % 2 == 0 ? stripe : ground);
      const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
      for (int k = 0; k < 4; ++k)
        texture->rgba[i + static_cast<size_t>(k)] = static_cast<std::uint8_t>(std::lround(c[k] * 255.0f));
    }
  return texture;
}

}  // namespace ws
