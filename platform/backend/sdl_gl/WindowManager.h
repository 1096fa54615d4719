#pragma once

struct SDL_Window;

namespace ws {

// Whether a window manager looks after `window`'s display. On X11 without
// one, nobody answers a fullscreen request: the window keeps its size while
// SDL reports the screen's. Other video drivers always have one.
bool HasWindowManager(SDL_Window* window);

}  // namespace ws
