/*
 * Names the window-message numbers, system-command codes, hit-test, menu and mouse flags,
 * virtual-key codes and message-box styles the engine compares against, all as compile-time
 * constants with no state or behaviour. Three helpers pack and unpack the two 16-bit halves of a
 * message parameter. Values are grouped by kind, not sorted, so nothing may rely on the order of
 * declarations.
 */
#pragma once
// Window-message vocabulary of the engine: message numbers, key codes and flags with the values
// the engine's window procedures expect. Defined here from their documented values.
#include <cstdint>

namespace platform {

// Opaque window identifier; 0 means "no window".
using WindowId = std::uintptr_t;

// Window messages.
inline constexpr std::uint32_t WM_NULL = 0x0000;
// The message numbers ascend from here to WM_PALETTECHANGED, but WM_DISPLAYCHANGE comes last with
// a lower value and the numbers have gaps, so compare against the names, not ranges.
inline constexpr std::uint32_t WM_CREATE = 0x0001;
inline constexpr std::uint32_t WM_DESTROY = 0x0002;
inline constexpr std::uint32_t WM_ACTIVATE = 0x0006;
inline constexpr std::uint32_t WM_PAINT = 0x000F;
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_QUIT = 0x0012;
inline constexpr std::uint32_t WM_ERASEBKGND = 0x0014;
inline constexpr std::uint32_t WM_SYSCOLORCHANGE = 0x0015;
inline constexpr std::uint32_t WM_DEVMODECHANGE = 0x001B;
inline constexpr std::uint32_t WM_ACTIVATEAPP = 0x001C;
inline constexpr std::uint32_t WM_SETCURSOR = 0x0020;
inline constexpr std::uint32_t WM_GETMINMAXINFO = 0x0024;
inline constexpr std::uint32_t WM_NCCREATE = 0x0081;
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uint32_t WM_CHAR = 0x0102;
inline constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr std::uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr std::uint32_t WM_INITDIALOG = 0x0110;
inline constexpr std::uint32_t WM_COMMAND = 0x0111;
inline constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr std::uint32_t WM_TIMER = 0x0113;
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr std::uint32_t WM_QUERYNEWPALETTE = 0x030F;
inline constexpr std::uint32_t WM_PALETTEISCHANGING = 0x0310;
inline constexpr std::uint32_t WM_PALETTECHANGED = 0x0311;
inline constexpr std::uint32_t WM_DISPLAYCHANGE = 0x007E;

// WM_SYSCOMMAND codes.
inline constexpr std::uint32_t SC_MOVE = 0xF010;
inline constexpr std::uint32_t SC_CLOSE = 0xF060;
inline constexpr std::uint32_t SC_SCREENSAVE = 0xF140;

// WM_SETCURSOR hit-test code for the client area.
inline constexpr std::uint32_t HTCLIENT = 1;

// Menu item state flags.
inline constexpr std::uint32_t MF_GRAYED = 0x0001;
// MF_GRAYED and MF_DISABLED are separate bits and may be set together (0x0003); MF_CHECKED is a
// third, independent bit.
inline constexpr std::uint32_t MF_DISABLED = 0x0002;
inline constexpr std::uint32_t MF_CHECKED = 0x0008;

// Mouse key flags carried in wParam of mouse messages.
inline constexpr std::uint32_t MK_LBUTTON = 0x0001;
// These are OR-ed bits: a mouse move with the left button and Shift held carries 0x0005 in wParam.
inline constexpr std::uint32_t MK_RBUTTON = 0x0002;
inline constexpr std::uint32_t MK_SHIFT = 0x0004;
inline constexpr std::uint32_t MK_CONTROL = 0x0008;

// Wheel delta of one notch.
inline constexpr int WHEEL_DELTA = 120;

// Virtual-key codes.
inline constexpr std::uint32_t VK_BACK = 0x08;
inline constexpr std::uint32_t VK_TAB = 0x09;
inline constexpr std::uint32_t VK_RETURN = 0x0D;
inline constexpr std::uint32_t VK_SHIFT = 0x10;
inline constexpr std::uint32_t VK_CONTROL = 0x11;
inline constexpr std::uint32_t VK_MENU = 0x12;
inline constexpr std::uint32_t VK_ESCAPE = 0x1B;
inline constexpr std::uint32_t VK_SPACE = 0x20;
inline constexpr std::uint32_t VK_PRIOR = 0x21;
inline constexpr std::uint32_t VK_NEXT = 0x22;
inline constexpr std::uint32_t VK_END = 0x23;
inline constexpr std::uint32_t VK_HOME = 0x24;
// The four arrows run 0x25 to 0x28 as left, up, right, down, so code minus VK_LEFT gives an index:
// VK_DOWN yields 3.
inline constexpr std::uint32_t VK_LEFT = 0x25;
inline constexpr std::uint32_t VK_UP = 0x26;
inline constexpr std::uint32_t VK_RIGHT = 0x27;
inline constexpr std::uint32_t VK_DOWN = 0x28;
inline constexpr std::uint32_t VK_DELETE = 0x2E;
inline constexpr std::uint32_t VK_F1 = 0x70;
// Function keys are consecutive from VK_F1, so VK_F5 is VK_F1 + 4 and VK_F9 is VK_F1 + 8.
inline constexpr std::uint32_t VK_F5 = 0x74;
inline constexpr std::uint32_t VK_F9 = 0x78;

// Message-box styles and answers.
inline constexpr std::uint32_t MB_OK = 0x00000000;
inline constexpr std::uint32_t MB_OKCANCEL = 0x00000001;
inline constexpr std::uint32_t MB_ICONERROR = 0x00000010;
inline constexpr std::uint32_t MB_ICONQUESTION = 0x00000020;
// The icon styles share one field rather than owning separate bits: MB_ICONERROR | MB_ICONQUESTION
// equals MB_ICONWARNING. Combine at most one icon with a button style such as MB_OKCANCEL.
inline constexpr std::uint32_t MB_ICONWARNING = 0x00000030;
inline constexpr std::uint32_t MB_ICONINFORMATION = 0x00000040;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// Packs two 16-bit words into a message parameter, low word first.
constexpr std::int32_t MakeLParam(std::uint32_t low, std::uint32_t high) {
    // Each half is masked to 16 bits before packing: MakeLParam(10, 20) gives 20 * 65536 + 10 =
    // 1310730. A high word of 0x8000 or more makes the result negative.
    return static_cast<std::int32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}
constexpr std::uint32_t LowWord(std::uint32_t v) {
    // Returns the half unsigned. A packed coordinate of -1 comes back as 65535, so a signed value
    // needs a cast through std::int16_t.
    return v & 0xFFFF;
}
constexpr std::uint32_t HighWord(std::uint32_t v) {
    return (v >> 16) & 0xFFFF;
}

}  // namespace platform
