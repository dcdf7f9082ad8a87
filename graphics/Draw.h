#pragma once
// The display object: the back buffer every screen draws into, presented to the window once per
// frame (only its changed rectangle), a saved copy of the picture for when the game is switched
// away, the switch between window and full screen, and the frame pacing.
#include <cstdint>

#include "base/FrameTimer.h"
#include "graphics/DIB.h"
#include "graphics/DirectDrawSurface.h"
#include "graphics/DisplayMode.h"
#include "task/Task.h"

// The name of a message that tells of a change of the display (its surfaces are made again when
// it arrives), or null for any other message.
const char* DisplayMessageName(std::uint32_t message);

class CDraw : public CTask, public CDisplayMode {
  public:
    CDraw();
    // Always 1: a display that cannot hold the back buffer falls back to DIB mode.
    int Initialize(WindowId gameWindow, int width, int height, bool startFullScreen,
                   std::uint32_t caps, bool dibSwitch);
    void SetFps(std::uint32_t n) { timer.SetFps(n); }

    // Present: the task's phase-0 procedure (the flip unless a movie plays, then the frame wait).
    void Present();
    // Copies the changed rectangle of the back buffer to the window.
    void Flip();
    // Presents the whole back buffer again (paint messages).
    void Repaint();
    // Full screen or the window; a desktop as narrow as the game cannot hold the window, so
    // asking for the window there ends in full screen again.
    void SetFullScreen(bool on);
    // Display messages: deactivation, destruction, display changes and paint.
    std::int32_t WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                         std::int32_t lParam) override;

    CFrameTimer timer;
    CDirectDrawSurface primary;     // the window: the display's pixel format, no pixels of its own
    CDirectDrawSurface backBuffer;  // every screen draws here
    CDIB savedPicture;              // the picture while the game is switched away

  private:
    void CreateBackBuffer(std::uint32_t caps);
    void SavePicture();
    void LogDisplayMessage(const char* name);
};
