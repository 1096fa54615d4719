#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ws {

// Writes RGBA pixels (top row first) as a PNG; false with the reason in `error`.
bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string* error = nullptr);

}  // namespace ws
