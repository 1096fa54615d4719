#pragma once
// Pictures that are valid but cost far more than they show, for the tests and
// the feed fuzz loop.
#include <stb/stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ws::test {

// A baseline JPEG of `w` x `h` pixels, with detail in it or of one colour
// (a few bytes a block, so many scans of it fit in a small file).
inline std::string Jpeg(int w, int h, bool detail = true, int quality = 80) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      p[0] = detail ? static_cast<std::uint8_t>(x * 7 + y) : 200;
      p[1] = detail ? static_cast<std::uint8_t>(y * 5) : 120;
      p[2] = detail ? static_cast<std::uint8_t>((x ^ y) * 3) : 40;
    }
  std::string out;
  stbi_write_jpg_to_func(
      [](void* user, void* data, int size) { static_cast<std::string*>(user)->append(static_cast<char*>(data), size); },
      &out, w, h, 3, rgb.data(), quality);
  return out;
}

// The same JPEG with its scan repeated until it holds `scans` of them: still a
// valid picture, but a decoder works through every scan over the whole image.
inline std::string RepeatScans(const std::string& jpeg, int scans) {
  // The last start-of-scan marker; the scan runs to the end-of-image marker.
  const std::size_t sos = jpeg.rfind("\xFF\xDA");
  const std::size_t eoi = jpeg.rfind("\xFF\xD9");
  if (sos == std::string::npos || eoi == std::string::npos || eoi < sos) return jpeg;
  const std::string scan = jpeg.substr(sos, eoi - sos);
  std::string out = jpeg.substr(0, eoi);
  out.reserve(out.size() + scan.size() * static_cast<std::size_t>(scans > 1 ? scans - 1 : 0) + 2);
  for (int i = 1; i < scans; ++i) out += scan;
  out += "\xFF\xD9";
  return out;
}

// A grey PNG of `w` x `h` pixels (one channel: quick to write even at 4096).
inline std::string GreyPng(int w, int h) {
  const std::vector<std::uint8_t> grey(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 128);
  std::string out;
  stbi_write_png_to_func(
      [](void* user, void* data, int size) { static_cast<std::string*>(user)->append(static_cast<char*>(data), size); },
      &out, w, h, 1, grey.data(), w);
  return out;
}

}  // namespace ws::test
