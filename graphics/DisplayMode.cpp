/*
 * Records the game window, its size and the desktop's, and runs the menu bar over the full-screen
 * picture. Initialize stores the sizes, SwitchWindow enters or leaves full screen with the bar
 * hidden, and WndProc shows or hides the bar as the pointer moves. menuOffset and the process-wide
 * MenuHidden flag are set together in both places.
 */
#include "graphics/DisplayMode.h"

#include "base/ErrorLog.h"
#include "platform/System.h"

// A function-local static, so there is one flag per process, and it is zero before anything sets
// it.
std::int32_t& MenuHidden() {
    static std::int32_t hidden = 0;
    return hidden;
}

void CDisplayMode::Initialize(WindowId gameWindow, int width, int height) {
    window = gameWindow;
    gameWidth = width;
    gameHeight = height;
    desktopWidth = platform::Sys().DesktopWidth();
    desktopHeight = platform::Sys().DesktopHeight();
}

void CDisplayMode::SwitchWindow(bool on) {
    platform::Sys().SetFullScreen(window, on);
    menuOffset = 0;
    MenuHidden() = on ? 1 : 0;
}

std::int32_t CDisplayMode::WndProc(WindowId, std::uint32_t message, std::uint32_t wParam,
                                   std::int32_t lParam) {
    constexpr std::uint32_t kButtons = platform::MK_LBUTTON | platform::MK_RBUTTON;
    // fullScreen is not set here; CDraw::SetFullScreen sets it before it calls SwitchWindow.
    if (message != platform::WM_MOUSEMOVE || (wParam & kButtons) != 0 || !fullScreen) return 0;
    const int m = platform::Sys().MenuBarHeight();
    const auto y = static_cast<int>(platform::HighWord(static_cast<std::uint32_t>(lParam)));
    // The menuOffset test makes each change happen once. With a 20-pixel bar, a move to y 5 shows
    // it, later moves above 20 do nothing, and the first move to y 20 or lower hides it.
    if (y < m && menuOffset == 0) {
        ErrorLog().Log("menu on");
        menuOffset = m;
        MenuHidden() = 0;
        platform::Sys().ShowFullScreenMenu(window, true);
    } else if (y >= m && menuOffset != 0) {
        ErrorLog().Log("menu off");
        menuOffset = 0;
        MenuHidden() = 1;
        platform::Sys().ShowFullScreenMenu(window, false);
    }
    return 0;
}
