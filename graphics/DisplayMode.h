#pragma once
// The display-mode helper of the display object: the window's size and the desktop's, whether the
// game is shown full screen, and the menu bar that slides into view over the full-screen picture
// when the pointer touches the top of the screen.
#include <cstdint>

#include "task/Task.h"

class CDisplayMode : public CEventListener {
  public:
    CDisplayMode() { listenerName = "CDisplayMode"; }

    void Initialize(WindowId gameWindow, int width, int height);
    bool IsFullScreen() const { return fullScreen; }
    // The full-screen menu bar: WM_MOUSEMOVE with no button held shows it when the pointer is
    // within the bar's height of the top, and hides it below. Always 0.
    std::int32_t WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                         std::int32_t lParam) override;

    // The height of the menu bar shown over the full-screen picture; 0 while it is hidden.
    std::int32_t menuOffset = 0;
    std::int32_t desktopWidth = 0;
    std::int32_t desktopHeight = 0;
    std::int32_t gameWidth = 0;
    std::int32_t gameHeight = 0;
    WindowId window = 0;
    bool fullScreen = false;
    bool movieActive = false;   // a movie draws into the window itself
    bool modeChanging = false;  // while the display switches between window and full screen

  protected:
    // Puts the window in full screen or back in the window; the menu bar starts hidden.
    void SwitchWindow(bool on);
};

// Whether the full-screen menu bar is pushed off the screen (process-wide).
std::int32_t& MenuHidden();
