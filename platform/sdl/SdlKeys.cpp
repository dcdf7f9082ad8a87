/*
 * Maps SDL keycodes to the virtual-key codes the engine reads, and through KeyRouter decides which
 * message, if any, each press and release becomes.
 */
#include "platform/sdl/SdlKeys.h"

#include "platform/WinDefs.h"

namespace platform {

std::uint32_t VirtualKeyFromSdl(SDL_Keycode key) {
    // SDL's letter keycodes are the lowercase characters while the virtual keys are uppercase, so
    // SDLK_c gives 'C'. Digits and F1 to F12 rely on runs that are contiguous in both numberings.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<std::uint32_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<std::uint32_t>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<std::uint32_t>(key - SDLK_F1);
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return VK_RETURN;
        case SDLK_SPACE:
            return VK_SPACE;
        case SDLK_ESCAPE:
            return VK_ESCAPE;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return VK_CONTROL;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return VK_SHIFT;
        case SDLK_LALT:
        case SDLK_RALT:
            return VK_MENU;
        case SDLK_PAGEUP:
            return VK_PRIOR;
        case SDLK_PAGEDOWN:
            return VK_NEXT;
        case SDLK_UP:
            return VK_UP;
        case SDLK_DOWN:
            return VK_DOWN;
        case SDLK_LEFT:
            return VK_LEFT;
        case SDLK_RIGHT:
            return VK_RIGHT;
        case SDLK_HOME:
            return VK_HOME;
        case SDLK_END:
            return VK_END;
        case SDLK_TAB:
            return VK_TAB;
        case SDLK_BACKSPACE:
            return VK_BACK;
        case SDLK_DELETE:
            return VK_DELETE;
        default:
            return 0;
    }
}

std::uint32_t KeyRouter::Route(std::uint32_t key, bool down, bool alt, bool uiOpen) {
    if (down) {
        if (uiOpen) {
            pressedInUi_.insert(key);
            return 0;
        }
        if (alt) pressedWithAlt_.insert(key);
        return alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    }
    // Both sets drop the key on every release, since each erase runs before its ||. With
    // Alt+Enter, Enter goes down with Alt and is recorded, then Alt goes up. Enter's release with
    // alt false still finds the record and gives WM_SYSKEYUP.
    const bool system = pressedWithAlt_.erase(key) > 0 || alt;
    // A key pressed while a menu was open stays the menu's even if the menu closed before the
    // release, and any release while one is open is kept from the game.
    if (pressedInUi_.erase(key) > 0 || uiOpen) return 0;
    return system ? WM_SYSKEYUP : WM_KEYUP;
}

}  // namespace platform
