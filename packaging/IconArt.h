#pragma once
#include <cstdint>
#include <vector>

namespace ws {

// The game's icon, a yellow excavator digging at a heap on a dark rounded
// tile, drawn at `size` x `size`: RGBA, top row first. The installed icons
// and the window's icon are both drawn by it.
std::vector<std::uint8_t> DrawIcon(int size);

}  // namespace ws
