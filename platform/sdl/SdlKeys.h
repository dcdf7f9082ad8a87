#pragma once
#include <SDL.h>

#include <cstdint>
#include <set>

namespace platform {

// The virtual-key code of an SDL key; 0 when the key has none the engine uses.
std::uint32_t VirtualKeyFromSdl(SDL_Keycode key);

// Decides which key presses and releases reach the game, and as which message. A key pressed
// with Alt is released as a system key even when Alt went up first (Alt+Enter typed quickly); a
// key pressed while a menu or box is open belongs to it, its release included.
class KeyRouter {
  public:
    // WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN or WM_SYSKEYUP for the game; 0 when the key is not
    // the game's. `uiOpen`: a menu, box or dialog is open.
    std::uint32_t Route(std::uint32_t key, bool down, bool alt, bool uiOpen);

  private:
    std::set<std::uint32_t> pressedWithAlt_;
    std::set<std::uint32_t> pressedInUi_;
};

}  // namespace platform
