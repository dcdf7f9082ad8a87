#pragma once
// What a window manager does for a window on an X display, done by the window itself when none
// runs: SDL asks the window manager for full screen, and without one the request goes unanswered.
#include <SDL.h>

namespace platform {

// True when the window is on an X display where no window manager runs (none announces itself
// on the root window as the EWMH asks).
bool OnXWithoutWindowManager(SDL_Window* window);

// Moves and sizes the window over `area` (screen pixels) on top of the others.
void CoverArea(SDL_Window* window, const SDL_Rect& area);

}  // namespace platform
