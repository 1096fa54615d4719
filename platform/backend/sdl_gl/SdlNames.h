#pragma once
#include <SDL2/SDL.h>

#include <string_view>

namespace ws {

// The engine's device names (see DeviceInput.h); empty for keys it has none for.
std::string_view KeyName(SDL_Scancode scancode);
std::string_view GamepadAxisName(Uint8 axis);
std::string_view GamepadButtonName(Uint8 button);

}  // namespace ws
