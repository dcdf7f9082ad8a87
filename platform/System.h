#pragma once
// The one interface through which the engine reaches the operating system: clock, window and its
// message queue, message boxes, presenting pictures. Two backends implement it: the SDL backend for
// players and the headless backend for tests and tools.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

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

// A picture handed to the presenter: 32-bit XRGB pixels, rows top to bottom.
struct Picture {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;  // in pixels
};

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

    // Shows a picture in the main window's client area; only the rectangle left, top, right,
    // bottom (right and bottom exclusive) has to be copied.
    virtual void Present(const Picture& picture, int left, int top, int right, int bottom) = 0;

    // The debugger output: where the logger sends its lines when told to (Shift-JIS text).
    virtual void DebugOutput(std::string_view textSjis) = 0;

    // One-shot timers whose callbacks run on a timer thread (multimedia timers).
    virtual std::uint32_t StartTimer(std::uint32_t delayMs, std::function<void()> callback) = 0;
    virtual void CancelTimer(std::uint32_t id) = 0;

    // The sound device: the software mixer this backend plays (or, headless, renders) from.
    virtual Mixer& Audio() = 0;
};

// The backend the process runs on.
System& Sys();
void InstallSystem(std::unique_ptr<System> system);
std::unique_ptr<System> RemoveSystem();

}  // namespace platform
