#pragma once
// The headless backend: the whole engine without a display or sound card. A virtual clock (Sleep
// advances it), scripted input, message boxes answered from the script, a log of what happened
// and captures of the presented picture.
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/MessageQueue.h"
#include "platform/System.h"
#include "platform/TimerThread.h"
#include "platform/Viewport.h"
#include "platform/audio/ClockedAudio.h"
#include "platform/audio/Mixer.h"
#include "platform/headless/EventScript.h"

namespace platform {

struct HeadlessOptions {
    EventScript events;
    int frameLimit = 0;                              // 0: run until the game quits
    std::vector<std::pair<int, std::string>> shots;  // frame, PNG path
    std::string logPath;                             // empty: no log
    bool realtime = false;
    std::string audioOutPath;       // empty: the mixer's output is not kept
    int pixelFormat = kPixels8888;  // the display's layout; 0: none the presenter takes
    int desktopWidth = 1280;
    int desktopHeight = 1024;
    // The window's client area, when it is not the picture's size: the picture is fitted into it,
    // captures show the whole area and scripted mouse events are in its coordinates.
    int windowWidth = 0;
    int windowHeight = 0;
    // Every Present's rectangle kept for the tests that look at them (a long run would otherwise
    // grow by each frame).
    bool keepPresents = false;
};

// The menu bar height the headless window reports, as a common desktop theme has it.
inline constexpr int kHeadlessMenuBarHeight = 20;

class HeadlessSystem final : public System {
  public:
    explicit HeadlessSystem(HeadlessOptions options);
    ~HeadlessSystem() override;

    std::uint32_t Now() override;
    void Sleep(std::uint32_t ms) override;
    void FrameBegin() override;
    void FrameEnd() override;
    WindowId CreateMainWindow(std::string_view titleSjis, WindowProc proc) override;
    void DestroyMainWindow(WindowId window) override;
    void SetClientSize(WindowId, int, int) override {}
    void ShowMainWindow(WindowId) override {}
    void CaptureMouse(WindowId, bool on) override { captured_ = on; }
    // The place of the last scripted mouse event, whether or not its message was dispatched yet.
    bool PointerPosition(WindowId, int* x, int* y) override {
        *x = mouseX_;
        *y = mouseY_;
        return true;
    }
    void WarpCursor(WindowId window, int x, int y) override;
    void SetIcon(WindowId, const std::uint32_t* argb, int width, int height) override;
    void SetMenu(WindowId window, const Menu* menu) override;
    bool CheckMenuItem(WindowId window, std::uint32_t id, bool checked) override;
    bool EnableMenuItem(WindowId window, std::uint32_t id, bool enabled) override;
    int GetMenuState(WindowId window, std::uint32_t id) override;
    int MenuBarHeight() override { return kHeadlessMenuBarHeight; }
    void SetFullScreen(WindowId window, bool on) override;
    void ShowFullScreenMenu(WindowId window, bool shown) override;
    int DesktopWidth() override { return options_.desktopWidth; }
    int DesktopHeight() override { return options_.desktopHeight; }
    int DisplayPixelFormat() override { return options_.pixelFormat; }
    void SetPresentation(WindowId, const Presentation& presentation) override {
        presentation_ = presentation;
    }
    void WindowedClientSize(WindowId window, int* width, int* height) override;
    bool LastPicture(std::vector<std::uint32_t>* xrgb, int* width, int* height) override;
    void ShowNotice(WindowId window, std::string_view textUtf8, std::uint32_t ms) override;
    void ShowAboutBox(WindowId owner, std::string_view captionSjis,
                      std::string_view textSjis) override;
    bool PeekMessage(Message* out, bool remove) override;
    void PostMessage(const Message& message) override { queue_.Post(message); }
    void PostQuitMessage(int exitCode) override { queue_.PostQuit(exitCode); }
    std::int32_t DispatchMessage(const Message& message) override;
    std::int32_t DefWindowProc(const Message&) override { return 0; }
    int MessageBox(WindowId owner, std::string_view textSjis, std::string_view captionSjis,
                   std::uint32_t style) override;
    void Present(const Picture& picture, int left, int top, int right, int bottom) override;
    // Logged as "clipboard<TAB>TEXT".
    bool SetClipboardText(std::string_view utf8) override;
    void DebugOutput(std::string_view textSjis) override;
    std::uint32_t StartTimer(std::uint32_t delayMs, std::function<void()> callback) override;
    void CancelTimer(std::uint32_t id) override;
    Mixer& Audio() override { return mixer_; }

    // Completes the --audio-out file (also done on destruction); a failure counts as a write error.
    void FinishAudioOut();

    int FramesRun() const { return frame_; }
    bool MouseCaptured() const { return captured_; }
    bool WriteError() const { return writeError_; }
    // Message boxes shown with the error icon or the caption "ERROR".
    int ErrorBoxes() const { return errorBoxes_; }
    // The run stopped because --frames ran out.
    bool FramesRanOut() const { return stopAfterFrame_; }
    bool IsFullScreen() const { return fullScreen_; }
    bool FullScreenMenuShown() const { return fullScreenMenuShown_; }
    bool HasMenu() const { return hasMenu_; }
    int IconWidth() const { return iconWidth_; }
    // Every Present call since the start when the options keep them: the rectangles asked for,
    // in order.
    struct PresentedRect {
        int left, top, right, bottom;
        bool operator==(const PresentedRect&) const = default;
    };
    const std::vector<PresentedRect>& Presents() const { return presents_; }
    // The presented picture as XRGB, width x height (empty before the first present).
    const std::vector<std::uint32_t>& Screen() const { return screen_; }
    const Presentation& CurrentPresentation() const { return presentation_; }

  private:
    void WriteLogLine(const std::string& line);
    void QueueEvent(const ScriptedEvent& event);
    bool Windowed() const { return options_.windowWidth > 0; }
    // Where the picture stands in the window.
    ViewRect View() const;
    bool WriteShot(const std::string& path);

    HeadlessOptions options_;
    std::uint32_t virtualNow_ = 0;
    Mixer mixer_;
    ClockedAudio audio_{mixer_};
    std::unique_ptr<TimerThread> timers_;
    MessageQueue queue_;
    WindowId window_ = 0;
    WindowProc proc_ = nullptr;
    int frame_ = 0;
    bool stopAfterFrame_ = false;
    bool captured_ = false;
    bool writeError_ = false;
    int errorBoxes_ = 0;
    std::uint32_t buttons_ = 0;  // MK_* flags of the held buttons
    int mouseX_ = 0;
    int mouseY_ = 0;
    Menu menu_;
    bool hasMenu_ = false;
    bool fullScreen_ = false;
    bool fullScreenMenuShown_ = false;
    int iconWidth_ = 0;
    Presentation presentation_;
    std::vector<PresentedRect> presents_;
    bool presented_ = false;
    std::vector<std::uint32_t> screen_;  // the presented picture, XRGB
    int screenWidth_ = 800;              // the picture's size: the game's until it presents another
    int screenHeight_ = 600;
    std::mutex logMutex_;  // the logger also writes from timer threads
    std::FILE* log_ = nullptr;
};

}  // namespace platform
