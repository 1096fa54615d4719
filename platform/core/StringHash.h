#pragma once
#include <cstddef>
#include <functional>
#include <string_view>

namespace ws {

// Lets string-keyed maps and sets be searched by string_view without making a
// string: `std::unordered_map<std::string, T, StringHash, std::equal_to<>>`.
struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

}  // namespace ws
