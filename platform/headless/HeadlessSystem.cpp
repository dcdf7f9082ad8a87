/*
 * Implements the platform system for runs with no real window or device. Messages come from the
 * event script, and pictures are kept in memory and saved as PNG screenshots. Message boxes,
 * notices, clipboard text and debug output become tab-separated lines in a log file. Unless
 * realtime is set, time is virtual: Sleep moves the clock, advancing the audio first and then the
 * timers due. FrameBegin queues the frame's scripted events, and FrameEnd logs the frame, writes
 * screenshots and arms the frame limit that PeekMessage turns into WM_QUIT.
 */
#include "platform/headless/HeadlessSystem.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/MenuModel.h"
#include "platform/PixelRows.h"
#include "platform/PngWriter.h"
#include "platform/Sjis.h"

namespace platform {
namespace {

// Milliseconds from the steady clock, truncated to 32 bits, so the value wraps like a tick
// counter.
std::uint32_t RealNow() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

HeadlessSystem::HeadlessSystem(HeadlessOptions options) : options_(std::move(options)) {
    if (!options_.logPath.empty()) {
        log_ = std::fopen(options_.logPath.c_str(), "w");
        // A log that cannot be opened counts as a write error, and later log lines are dropped.
        writeError_ = log_ == nullptr;
    }
    if (!options_.audioOutPath.empty() && !audio_.OpenWav(options_.audioOutPath))
        writeError_ = true;
    // Audio starts at the current time, so the first Sleep plays only the time that passes after
    // construction.
    audio_.AdvanceTo(Now());
    // The timer thread reads time through Now, and its flag is true when time is virtual.
    timers_ = std::make_unique<TimerThread>([this] { return Now(); }, !options_.realtime);
}

HeadlessSystem::~HeadlessSystem() {
    // The timers are torn down first, so none of their callbacks runs after the audio output and
    // log are closed.
    timers_.reset();
    audio_.CloseWav();
    if (log_) std::fclose(log_);
}

std::uint32_t HeadlessSystem::Now() {
    return options_.realtime ? RealNow() : virtualNow_;
}

void HeadlessSystem::Sleep(std::uint32_t ms) {
    if (options_.realtime) {
        // In realtime mode this call catches up only the audio; the timers are not advanced here.
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        audio_.AdvanceTo(Now());
        return;
    }
    virtualNow_ += ms;
    // The sound plays up to now before the timers due by now run, as it would on a device.
    audio_.AdvanceTo(virtualNow_);
    timers_->AdvanceTo(virtualNow_);
}

void HeadlessSystem::FinishAudioOut() {
    if (!audio_.CloseWav()) writeError_ = true;
}

void HeadlessSystem::FrameBegin() {
    ++frame_;
    // A frame's events are dropped when no main window exists at that frame.
    if (auto it = options_.events.byFrame.find(frame_);
        it != options_.events.byFrame.end() && window_) {
        for (const auto& event : it->second) QueueEvent(event);
    }
}

void HeadlessSystem::QueueEvent(const ScriptedEvent& event) {
    Message m{window_, event.message, event.wParam, event.lParam};
    if (event.hasPosition) {
        mouseX_ = event.x;
        mouseY_ = event.y;
        // With a window size in use, the script's coordinates are window pixels. They are mapped
        // into the picture and lParam is rewritten, so the game sees picture coordinates.
        if (Windowed()) {
            const ViewRect view = View();
            mouseX_ = WindowToPicture(event.x, view.x, view.w, screenWidth_);
            mouseY_ = WindowToPicture(event.y, view.y, view.h, screenHeight_);
            m.lParam = MakeLParam(static_cast<std::uint32_t>(mouseX_),
                                  static_cast<std::uint32_t>(mouseY_));
        }
    }
    switch (event.message) {
        case WM_LBUTTONDOWN:
            buttons_ |= MK_LBUTTON;
            break;
        case WM_LBUTTONUP:
            buttons_ &= ~MK_LBUTTON;
            break;
        case WM_RBUTTONDOWN:
            buttons_ |= MK_RBUTTON;
            break;
        case WM_RBUTTONUP:
            buttons_ &= ~MK_RBUTTON;
            break;
        case WM_MOUSEWHEEL:
            // The script gives a wheel event no position, so it carries the last known pointer
            // position, already in picture coordinates.
            m.lParam = MakeLParam(static_cast<std::uint32_t>(mouseX_),
                                  static_cast<std::uint32_t>(mouseY_));
            break;
        default:
            break;
    }
    // The held buttons are ORed into wParam after this event has updated them, so lbuttondown
    // already carries MK_LBUTTON.
    if (event.hasPosition || event.message == WM_MOUSEWHEEL) m.wParam |= buttons_;
    queue_.Post(m);
}

// The pointer stands at the point from now on: the log says so and the window gets the move.
void HeadlessSystem::WarpCursor(WindowId window, int x, int y) {
    mouseX_ = x;
    mouseY_ = y;
    const ViewRect view = View();
    // The log reports window coordinates, while the posted move keeps the picture coordinates the
    // game gave.
    const int windowX = Windowed() ? PictureToWindow(x, view.x, view.w, screenWidth_) : x;
    const int windowY = Windowed() ? PictureToWindow(y, view.y, view.h, screenHeight_) : y;
    WriteLogLine("cursor\t" + std::to_string(windowX) + "\t" + std::to_string(windowY));
    queue_.Post({window, WM_MOUSEMOVE, buttons_,
                 MakeLParam(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y))});
}

void HeadlessSystem::FrameEnd() {
    WriteLogLine("frame\t" + std::to_string(frame_) + "\t" + std::to_string(Now()));
    for (const auto& [frame, path] : options_.shots) {
        if (frame == frame_ && !WriteShot(path)) writeError_ = true;
    }
    // Setting only a flag lets the whole frame finish, with its log line and screenshots, before
    // PeekMessage reports the quit.
    if (options_.frameLimit > 0 && frame_ >= options_.frameLimit) stopAfterFrame_ = true;
}

ViewRect HeadlessSystem::View() const {
    // Without a window size, the view is the whole picture at 1:1.
    if (!Windowed()) return {0, 0, screenWidth_, screenHeight_};
    return FitPicture({0, 0, options_.windowWidth, options_.windowHeight}, screenWidth_,
                      screenHeight_, presentation_.integerScale);
}

// The picture as the window shows it.
bool HeadlessSystem::WriteShot(const std::string& path) {
    // A shot taken before any Present writes a black picture of the current size.
    if (screen_.empty()) screen_.assign(static_cast<size_t>(screenWidth_) * screenHeight_, 0);
    if (!Windowed()) {
        return WritePng(path, Picture{reinterpret_cast<const std::uint8_t*>(screen_.data()),
                                      screenWidth_, screenHeight_, screenWidth_ * 4, kPixels8888});
    }
    const std::vector<std::uint32_t> shown =
        ScalePicture(screen_, screenWidth_, screenHeight_, View(), options_.windowWidth,
                     options_.windowHeight, presentation_.smooth);
    return WritePng(
        path, Picture{reinterpret_cast<const std::uint8_t*>(shown.data()), options_.windowWidth,
                      options_.windowHeight, options_.windowWidth * 4, kPixels8888});
}

void HeadlessSystem::WindowedClientSize(WindowId, int* width, int* height) {
    *width = Windowed() ? options_.windowWidth : screenWidth_;
    *height = Windowed() ? options_.windowHeight : screenHeight_;
}

bool HeadlessSystem::LastPicture(std::vector<std::uint32_t>* xrgb, int* width, int* height) {
    // Reports nothing until a picture has been presented at least once.
    if (!presented_) return false;
    *xrgb = screen_;
    *width = screenWidth_;
    *height = screenHeight_;
    return true;
}

void HeadlessSystem::ShowNotice(WindowId, std::string_view textUtf8, std::uint32_t ms) {
    WriteLogLine("notice\t" + EscapeForLine(std::string(textUtf8)) + "\t" + std::to_string(ms));
}

WindowId HeadlessSystem::CreateMainWindow(std::string_view, WindowProc proc) {
    window_ = 1;
    proc_ = proc;
    return window_;
}

void HeadlessSystem::DestroyMainWindow(WindowId window) {
    // Only the current window is destroyed, and only once. WM_DESTROY is dispatched while window_
    // still names it, because DispatchMessage drops messages for any other window.
    if (window != window_ || !window_) return;
    DispatchMessage(Message{window_, WM_DESTROY, 0, 0});
    window_ = 0;
}

bool HeadlessSystem::PeekMessage(Message* out, bool remove) {
    if (stopAfterFrame_) {
        // The frame limit ends the run as a quit message would, ahead of anything queued.
        if (out) *out = Message{0, WM_QUIT, 0, 0};
        return true;
    }
    return queue_.Peek(out, remove);
}

std::int32_t HeadlessSystem::DispatchMessage(const Message& message) {
    // Messages for a destroyed or different window are swallowed with result 0.
    if (!proc_ || message.window != window_ || !window_) return 0;
    return proc_(message.window, message.message, message.wParam, message.lParam);
}

int HeadlessSystem::MessageBox(WindowId, std::string_view textSjis, std::string_view captionSjis,
                               std::uint32_t style) {
    // Queued answers go to boxes that ask something; a box with only OK is answered OK.
    if ((style & 0xF0) == MB_ICONERROR || captionSjis == "ERROR") ++errorBoxes_;
    int answer = IDOK;
    // An answer is taken from the queue only for boxes with more than an OK button; once the queue
    // is empty, OK is assumed.
    if ((style & 0xF) != MB_OK && !options_.events.answers.empty()) {
        answer = options_.events.answers.front();
        options_.events.answers.pop_front();
    }
    WriteLogLine("msgbox\t" + EscapeForLine(SjisToUtf8(captionSjis)) + "\t" +
                 EscapeForLine(SjisToUtf8(textSjis)) + "\t" + (answer == IDOK ? "OK" : "CANCEL"));
    return answer;
}

void HeadlessSystem::Present(const Picture& picture, int left, int top, int right, int bottom) {
    presented_ = true;
    if (options_.keepPresents) presents_.push_back(PresentedRect{left, top, right, bottom});
    // A picture with an unknown pixel format still counts as presented, and its rectangle is still
    // kept, but nothing is copied.
    if (BytesPerPixel(picture.pixelFormat) == 0) return;
    // A size change resets the kept screen to black before the rectangle is copied.
    if (screenWidth_ != picture.width || screenHeight_ != picture.height || screen_.empty()) {
        screenWidth_ = picture.width;
        screenHeight_ = picture.height;
        screen_.assign(static_cast<size_t>(picture.width) * picture.height, 0);
    }
    // The rectangle is clipped to the picture, with right and bottom exclusive; for example, left
    // -5 and right 10 copy columns 0 to 9.
    left = std::max(left, 0);
    right = std::min(right, picture.width);
    if (left >= right) return;
    for (int y = std::max(top, 0); y < std::min(bottom, picture.height); ++y) {
        ConvertToXrgb(picture, left, y, right - left,
                      &screen_[static_cast<size_t>(y) * picture.width + left]);
    }
}

void HeadlessSystem::SetIcon(WindowId, const std::uint32_t* argb, int width, int) {
    iconWidth_ = argb ? width : 0;
}

void HeadlessSystem::SetMenu(WindowId, const Menu* menu) {
    hasMenu_ = menu != nullptr;
    // The menu is copied, so the check and enable calls below change only this copy.
    menu_ = menu ? *menu : Menu{};
}

bool HeadlessSystem::CheckMenuItem(WindowId, std::uint32_t id, bool checked) {
    MenuItem* item = FindMenuItem(menu_, id);
    if (item) item->checked = checked;
    return item != nullptr;
}

bool HeadlessSystem::EnableMenuItem(WindowId, std::uint32_t id, bool enabled) {
    MenuItem* item = FindMenuItem(menu_, id);
    if (item) item->grayed = !enabled;
    return item != nullptr;
}

int HeadlessSystem::GetMenuState(WindowId, std::uint32_t id) {
    return MenuItemState(menu_, id);
}

void HeadlessSystem::SetFullScreen(WindowId, bool on) {
    fullScreen_ = on;
    fullScreenMenuShown_ = false;
}

void HeadlessSystem::ShowFullScreenMenu(WindowId, bool shown) {
    // The full-screen menu can show only while in full screen, and SetFullScreen hides it either
    // way.
    fullScreenMenuShown_ = fullScreen_ && shown;
}

void HeadlessSystem::ShowAboutBox(WindowId, std::string_view captionSjis,
                                  std::string_view textSjis) {
    WriteLogLine("about\t" + EscapeForLine(SjisToUtf8(captionSjis)) + "\t" +
                 EscapeForLine(SjisToUtf8(textSjis)));
}

bool HeadlessSystem::SetClipboardText(std::string_view utf8) {
    WriteLogLine("clipboard\t" + EscapeForLine(std::string(utf8)));
    // The clipboard is only logged, so the call always reports success.
    return true;
}

void HeadlessSystem::DebugOutput(std::string_view textSjis) {
    WriteLogLine("log\t" + EscapeForLine(SjisToUtf8(textSjis)));
}

std::uint32_t HeadlessSystem::StartTimer(std::uint32_t delayMs, std::function<void()> callback) {
    return timers_->Start(delayMs, std::move(callback));
}

void HeadlessSystem::CancelTimer(std::uint32_t id) {
    timers_->Cancel(id);
}

void HeadlessSystem::WriteLogLine(const std::string& line) {
    // The lock keeps lines from different threads whole. Each line is flushed at once, so the log
    // is complete up to the last line written.
    std::lock_guard lock(logMutex_);
    if (!log_) return;
    std::fputs(line.c_str(), log_);
    std::fputc('\n', log_);
    std::fflush(log_);
}

}  // namespace platform
