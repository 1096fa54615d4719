/*
 * Checks the size, makes missing parent folders and passes tightly packed four-channel rows to
 * stb_image_write.
 */
#include "platform/backend/sdl_gl/Png.h"

#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace ws {

bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string* error) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    if (error) *error = "no picture to write";
    return false;
  }
  std::error_code ec;
  const auto parent = std::filesystem::path(path).parent_path();
  // A folder that cannot be made shows up as a failed write below.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  // Cleared so that an error left by an earlier call is not reported as the reason.
  errno = 0;
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    if (error) *error = std::string("cannot write ") + path + (errno ? std::string(": ") + std::strerror(errno) : "");
    return false;
  }
  return true;
}

}  // namespace ws
