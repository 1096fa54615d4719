#include "platform/net/ImageDecoder.h"

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace ws {

namespace {

bool StartsWith(std::string_view bytes, std::string_view magic) {
  return bytes.size() >= magic.size() && std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

// A null `error` is accepted and the reason is then dropped.
std::shared_ptr<Texture> Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return nullptr;
}

unsigned Byte(std::string_view b, std::size_t i) { return static_cast<unsigned char>(b[i]); }

// Counts start-of-scan markers the way a decoder meets them: segments are
// skipped by their length, entropy-coded data up to the next marker (a 0xFF
// not followed by a stuffed zero, a restart marker or more fill bytes).
// Stops counting once past `stopAbove`.
int CountJpegScans(std::string_view b, int stopAbove) {
  int scans = 0;
  std::size_t i = 2;  // after SOI
  while (i + 1 < b.size()) {
    if (Byte(b, i) != 0xFF) {
      ++i;
      continue;
    }
    unsigned m = Byte(b, i + 1);
    if (m == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    i += 2;
    if (m == 0xD9) break;                                              // EOI
    if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD8)) continue;  // no length
    if (i + 1 >= b.size()) break;
    const std::size_t length = (Byte(b, i) << 8) | Byte(b, i + 1);
    if (length < 2) break;
    i += length;
    if (m != 0xDA) continue;
    if (++scans > stopAbove) break;
    // Entropy-coded data follows the scan header.
    while (i + 1 < b.size()) {
      if (Byte(b, i) != 0xFF) {
        ++i;
        continue;
      }
      const unsigned next = Byte(b, i + 1);
      if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
        i += 2;
        continue;
      }
      if (next == 0xFF) {
        ++i;
        continue;
      }
      break;
    }
  }
  return scans;
}

// Reads from memory for stb_image and ends the input once told to stop: a
// decoder that runs out of bytes fails at the end of the scan it is in.
struct Source {
  const char* data;
  std::size_t size;
  std::size_t at = 0;
  const std::atomic<bool>* cancel;

  bool cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
  static int Read(void* user, char* out, int n) {
    auto* s = static_cast<Source*>(user);
    if (s->cancelled() || n <= 0) return 0;
    const std::size_t take = std::min(static_cast<std::size_t>(n), s->size - s->at);
    std::memcpy(out, s->data + s->at, take);
    s->at += take;
    return static_cast<int>(take);
  }
  static void Skip(void* user, int n) {
    auto* s = static_cast<Source*>(user);
    if (n < 0) {
      s->at -= std::min(s->at, static_cast<std::size_t>(-static_cast<long>(n)));
    } else {
      s->at += std::min(s->size - s->at, static_cast<std::size_t>(n));
    }
  }
  static int Eof(void* user) {
    auto* s = static_cast<Source*>(user);
    return s->cancelled() || s->at >= s->size;
  }
};

}  // namespace

std::optional<ImageProbe> ProbeImage(std::string_view bytes, const ImageLimits& limits, std::string* error) {
  // Only the two formats promo pictures come in: every other decoder stays out of reach.
  const bool jpeg = StartsWith(bytes, "\xFF\xD8\xFF");
  if (!StartsWith(bytes, "\x89PNG\r\n\x1a\n") && !jpeg) {
    Fail(error, "not a PNG or JPEG image");
    return std::nullopt;
  }
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    Fail(error, "image file too large");
    return std::nullopt;
  }
  ImageProbe p;
  if (jpeg) {
    p.jpegScans = CountJpegScans(bytes, limits.maxJpegScans);
    if (p.jpegScans > limits.maxJpegScans) {
      Fail(error, "JPEG of more than " + std::to_string(limits.maxJpegScans) + " scans refused");
      return std::nullopt;
    }
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  if (!stbi_info_from_memory(data, static_cast<int>(bytes.size()), &p.width, &p.height, &p.channels)) {
    const char* why = stbi_failure_reason();
    Fail(error, std::string("image header not accepted: ") + (why ? why : "unknown"));
    return std::nullopt;
  }
  if (p.width <= 0 || p.height <= 0 || p.width > limits.maxSide || p.height > limits.maxSide) {
    Fail(error, "image of " + std::to_string(p.width) + "x" + std::to_string(p.height) + " pixels refused");
    return std::nullopt;
  }
  if (p.channels < 1 || p.channels > limits.maxChannels) {
    Fail(error, "image with " + std::to_string(p.channels) + " channels refused");
    return std::nullopt;
  }
  // The RGBA result, plus the decoder's own planes: a progressive JPEG's
  // coefficients (2 bytes a sample) and component rows, or a PNG's inflated
  // rows and filtered copy. 13 bytes a pixel bounds both.
  p.decodeBytes = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 13u;
  return p;
}

std::shared_ptr<Texture> DecodeImage(std::string_view bytes, const ImageLimits& limits, std::string* error,
                                     const std::atomic<bool>* cancel) {
  if (!ProbeImage(bytes, limits, error)) return nullptr;
  Source source{bytes.data(), bytes.size(), 0, cancel};
  const stbi_io_callbacks callbacks{&Source::Read, &Source::Skip, &Source::Eof};
  int w = 0, h = 0, c = 0;
  std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
      stbi_load_from_callbacks(&callbacks, &source, &w, &h, &c, 4), stbi_image_free);
  if (source.cancelled()) return Fail(error, "image decoding abandoned");
  if (!pixels) {
    const char* why = stbi_failure_reason();
    return Fail(error, std::string("image not decoded: ") + (why ? why : "unknown"));
  }
  auto texture = std::make_shared<Texture>();
  const int longSide = std::max(w, h);
  if (limits.keepSide > 0 && longSide > limits.keepSide) {
    const double scale = static_cast<double>(limits.keepSide) / longSide;
    const int nw = std::max(1, static_cast<int>(w * scale + 0.5));
    const int nh = std::max(1, static_cast<int>(h * scale + 0.5));
    texture->rgba.resize(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh) * 4);
    if (!stbir_resize_uint8_srgb(pixels.get(), w, h, 0, texture->rgba.data(), nw, nh, 0, 4, 3, 0))
      return Fail(error, "image not scaled");
    texture->width = nw;
    texture->height = nh;
    return texture;
  }
  texture->width = w;
  texture->height = h;
  texture->rgba.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  return texture;
}

}  // namespace ws
