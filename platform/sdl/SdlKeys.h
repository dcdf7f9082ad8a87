#pragma once
#include <SDL.h>

#include <cstdint>

namespace platform {

// The virtual-key code of an SDL key; 0 when the key has none the engine uses.
std::uint32_t VirtualKeyFromSdl(SDL_Keycode key);

}  // namespace platform
