#pragma once
// The one interface through which the engine reaches the operating system: clock, window and its
// message queue, message boxes, presenting pictures. Two backends implement it: the SDL backend for
// players and the headless backend for tests and tools.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WinDefs.h"

namespace platform {

class Mixer;

struct Message {
    WindowId window = 0;
    std::uint32_t message = 0;
    std::uint32_t wParam = 0;
    std::int32_t lParam = 0;
};

// The window procedure a backend hands every dispatched message to.
using WindowProc = std::int32_t (*)(WindowId, std::uint32_t, std::uint32_t, std::int32_t);

// Pixel layouts, named by the engine's display format codes. 0 and 888 are both 3 bytes per
// pixel in the order B, G, R; 8888 is 32-bit XRGB; 555 and 565 are 16-bit words.
inline constexpr int kPixelsBgr24 = 0;
inline constexpr int kPixels555 = 555;
inline constexpr int kPixels565 = 565;
inline constexpr int kPixels888 = 888;
inline constexpr int kPixels8888 = 8888;

// A picture handed to the presenter: rows top to bottom in one of the layouts above.
struct Picture {
    const std::uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;  // bytes per row
    int pixelFormat = kPixels8888;
};

// One entry of a window menu: a command (id), a submenu (items) or a separator (neither).
// Texts are Shift-JIS; "&" marks the access key and "&&" is a plain ampersand.
struct MenuItem {
    std::string textSjis;
    std::uint32_t id = 0;
    std::vector<MenuItem> items;
    bool checked = false;
    bool grayed = false;
};
// A menu bar: its top-level entries, left to right.
using Menu = std::vector<MenuItem>;

// How the picture fills the window. `scale` 1 or 2 makes the window's client area that multiple of
// the picture; 0 leaves the size to the player (`fitWidth` x `fitHeight` to start with, when
// given). The picture is fitted to the client area, aspect kept, with bands on the other sides;
// by whole factors only with `integerScale`; `smooth` filters it, else its pixels stay sharp.
struct Presentation {
    int scale = 1;
    int fitWidth = 0;
    int fitHeight = 0;
    bool integerScale = false;
    bool smooth = false;
    bool operator==(const Presentation&) const = default;
};

// How long the program's notices (a screenshot written, a quick save) stay over the picture.
inline constexpr std::uint32_t kNoticeMs = 3000;

class System {
  public:
    virtual ~System() = default;

    // Milliseconds of a monotonic clock (wraps at 2^32).
    virtual std::uint32_t Now() = 0;
    virtual void Sleep(std::uint32_t ms) = 0;

    // Frame hooks: called by the main loop before a frame's message is taken and after the frame.
    virtual void FrameBegin() = 0;
    virtual void FrameEnd() = 0;

    // The main window. Texts are Shift-JIS.
    virtual WindowId CreateMainWindow(std::string_view titleSjis, WindowProc proc) = 0;
    virtual void DestroyMainWindow(WindowId window) = 0;
    virtual void SetClientSize(WindowId window, int width, int height) = 0;
    virtual void ShowMainWindow(WindowId window) = 0;
    virtual void CaptureMouse(WindowId window, bool on) = 0;
    // Where the pointer is now, in the window's client coordinates (outside the client area they
    // may be negative or beyond its size); false when the backend cannot tell (the pointer is
    // over another window).
    virtual bool PointerPosition(WindowId window, int* x, int* y) = 0;
    // Puts the mouse cursor on a point of the client area; the window gets WM_MOUSEMOVE there.
    virtual void WarpCursor(WindowId window, int x, int y) = 0;
    // The window icon (and the About box's): 32-bit ARGB pixels, rows top to bottom.
    virtual void SetIcon(WindowId window, const std::uint32_t* argb, int width, int height) = 0;

    // The window's menu bar, kept by the backend; null removes it. The client area keeps its size.
    // Choosing a command posts WM_COMMAND with its id.
    virtual void SetMenu(WindowId window, const Menu* menu) = 0;
    // False when the menu has no item `id`.
    virtual bool CheckMenuItem(WindowId window, std::uint32_t id, bool checked) = 0;
    virtual bool EnableMenuItem(WindowId window, std::uint32_t id, bool enabled) = 0;
    // MF_CHECKED and MF_GRAYED flags of item `id`; -1 when there is none.
    virtual int GetMenuState(WindowId window, std::uint32_t id) = 0;
    // The height of the menu bar in client pixels (the system metric SM_CYMENU).
    virtual int MenuBarHeight() = 0;

    // Full screen covers the desktop with the client area scaled to fit, aspect kept; the
    // desktop's own mode is never changed. Leaving it puts the window back where it stood.
    virtual void SetFullScreen(WindowId window, bool on) = 0;
    // In full screen the menu bar is hidden until shown here (the pointer touched the top).
    virtual void ShowFullScreenMenu(WindowId window, bool shown) = 0;
    // The desktop size in pixels (SM_CXSCREEN, SM_CYSCREEN).
    virtual int DesktopWidth() = 0;
    virtual int DesktopHeight() = 0;
    // The pixel layout the presenter takes without conversion cost: 555, 565, 888 or 8888; 0
    // when the display offers none of them.
    virtual int DisplayPixelFormat() = 0;

    // The presentation of the picture in the window (full screen fits it the same way).
    virtual void SetPresentation(WindowId window, const Presentation& presentation) = 0;
    // The client area's size in window pixels while windowed (below the menu bar).
    virtual void WindowedClientSize(WindowId window, int* width, int* height) = 0;
    // A copy of the picture last presented as XRGB pixels, rows top to bottom; false before the
    // first.
    virtual bool LastPicture(std::vector<std::uint32_t>* xrgb, int* width, int* height) = 0;
    // A short line (UTF-8) shown over the picture for `ms` milliseconds; it is no part of the
    // picture itself.
    virtual void ShowNotice(WindowId window, std::string_view textUtf8, std::uint32_t ms) = 0;

    // The message queue of the user-interface thread.
    virtual bool PeekMessage(Message* out, bool remove) = 0;
    virtual void PostMessage(const Message& message) = 0;
    virtual void PostQuitMessage(int exitCode) = 0;
    // Runs the window procedure of the message's window (the backend's DispatchMessage).
    virtual std::int32_t DispatchMessage(const Message& message) = 0;
    virtual std::int32_t DefWindowProc(const Message& message) = 0;

    // A modal box; texts are Shift-JIS. Returns IDOK or IDCANCEL.
    virtual int MessageBox(WindowId owner, std::string_view textSjis, std::string_view captionSjis,
                           std::uint32_t style) = 0;

    // The About box: the program's name as caption, its icon and a line of text (Shift-JIS).
    virtual void ShowAboutBox(WindowId owner, std::string_view captionSjis,
                              std::string_view textSjis) = 0;

    // Shows a picture in the main window's client area; only the rectangle left, top, right,
    // bottom (right and bottom exclusive) has to be copied.
    virtual void Present(const Picture& picture, int left, int top, int right, int bottom) = 0;

    // Puts a UTF-8 text on the desktop's clipboard; false when there is none to take it.
    virtual bool SetClipboardText(std::string_view utf8) = 0;

    // The debugger output: where the logger sends its lines when told to (Shift-JIS text).
    virtual void DebugOutput(std::string_view textSjis) = 0;

    // One-shot timers whose callbacks run on a timer thread (multimedia timers).
    virtual std::uint32_t StartTimer(std::uint32_t delayMs, std::function<void()> callback) = 0;
    virtual void CancelTimer(std::uint32_t id) = 0;

    // The sound device: the software mixer this backend plays (or, headless, renders) from.
    virtual Mixer& Audio() = 0;

    // The process is ending without the normal shutdown (exit() from inside a library): the
    // destructor then leaves alone whatever may hang on a display that is gone.
    virtual void AbandonAtExit() {}
};

// The backend the process runs on.
System& Sys();
void InstallSystem(std::unique_ptr<System> system);
std::unique_ptr<System> RemoveSystem();

}  // namespace platform
