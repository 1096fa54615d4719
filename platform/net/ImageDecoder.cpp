/*
 * Turns PNG or JPEG bytes into an RGBA texture through stb_image, with cheap checks ahead of
 * costly ones. The signature, file size, header dimensions and channel count must pass in that
 * order before pixels are decoded. Each refusal leaves through Fail, which gives the caller null
 * and a reason.
 */
#include "platform/net/ImageDecoder.h"

#include <stb/stb_image.h>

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

}  // namespace

std::shared_ptr<Texture> DecodeImage(std::string_view bytes, const ImageLimits& limits, std::string* error) {
  // Only the two formats promo pictures come in: every other decoder stays out of reach.
  if (!StartsWith(bytes, "\x89PNG\r\n\x1a\n") && !StartsWith(bytes, "\xFF\xD8\xFF"))
    return Fail(error, "not a PNG or JPEG image");
  // stb_image takes the length as an int, so a larger size could not survive the cast below.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return Fail(error, "image file too large");
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int len = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, len, &w, &h, &channels)) {
    const char* why = stbi_failure_reason();
    return Fail(error, std::string("image header not accepted: ") + (why ? why : "unknown"));
  }
  if (w <= 0 || h <= 0 || w > limits.maxSide || h > limits.maxSide)
    return Fail(error, "image of " + std::to_string(w) + "x" + std::to_string(h) + " pixels refused");
  if (channels < 1 || channels > limits.maxChannels)
    return Fail(error, "image with " + std::to_string(channels) + " channels refused");
  int dw = 0, dh = 0, dc = 0;
  // The final 4 makes stb_image expand to RGBA, while dc receives the file's own channel count. A
  // 2x2 RGB picture therefore copies 2 * 2 * 4 = 16 bytes.
  stbi_uc* pixels = stbi_load_from_memory(data, len, &dw, &dh, &dc, 4);
  if (!pixels) {
    const char* why = stbi_failure_reason();
    return Fail(error, std::string("image not decoded: ") + (why ? why : "unknown"));
  }
  auto texture = std::make_shared<Texture>();
  texture->width = dw;
  texture->height = dh;
  texture->rgba.assign(pixels, pixels + static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh) * 4);
  stbi_image_free(pixels);
  return texture;
}

}  // namespace ws
