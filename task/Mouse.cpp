/*
 * Holds one process-wide mouse state and one listener instance, both created on first use, and
 * updates that state from window messages. Moves set the position and key flags, while button
 * messages set the down flags and capture or release the mouse.
 */
#include "task/Mouse.h"

#include "platform/System.h"

MouseState& Mouse() {
    static MouseState state;
    return state;
}

CMouse& MouseListener() {
    static CMouse listener;
    return listener;
}

std::int32_t CMouse::WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                             std::int32_t lParam) {
    MouseState& m = Mouse();
    // Coordinates arrive as two 16-bit words of lParam; a position left of or above the window
    // wraps, so y = -4 is stored as 65532.
    const auto bits = static_cast<std::uint32_t>(lParam);
    switch (message) {
        case platform::WM_MOUSEMOVE:
            m.y = platform::HighWord(bits);
            m.x = platform::LowWord(bits);
            m.moveKeys = wParam;
            break;
        case platform::WM_LBUTTONDOWN:
            // Capturing on press lets the matching release reach this window even when the pointer
            // is outside it.
            platform::Sys().CaptureMouse(window, true);
            m.leftDown = true;
            break;
        case platform::WM_LBUTTONUP:
            platform::Sys().CaptureMouse(window, false);
            m.leftDown = false;
            break;
        case platform::WM_RBUTTONDOWN:
            platform::Sys().CaptureMouse(window, true);
            m.rightDown = true;
            break;
        case platform::WM_RBUTTONUP:
            platform::Sys().CaptureMouse(window, false);
            m.rightDown = false;
            break;
        default:
            break;
    }
    return 0;
}

std::uint64_t CMouse::GetPosition() {
    // For example, x 100 and y 50 give 0x0000003200000064.
    return static_cast<std::uint64_t>(Mouse().x) | (static_cast<std::uint64_t>(Mouse().y) << 32);
}

void CMouse::Refresh(WindowId window) {
    int x = 0;
    int y = 0;
    if (!platform::Sys().PointerPosition(window, &x, &y)) return;
    Mouse().x = platform::LowWord(static_cast<std::uint32_t>(x));
    Mouse().y = platform::LowWord(static_cast<std::uint32_t>(y));
}
