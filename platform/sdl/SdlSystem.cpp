#include "platform/sdl/SdlSystem.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/MenuModel.h"
#include "platform/MessageQueue.h"
#include "platform/Signals.h"
#include "platform/Sjis.h"
#include "platform/TimerThread.h"
#include "platform/Viewport.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SdlAudio.h"
#include "platform/sdl/SdlGamepad.h"
#include "platform/sdl/SdlKeys.h"
#include "platform/sdl/SdlPresenter.h"
#include "platform/sdl/SdlUi.h"
#include "platform/sdl/X11Window.h"

namespace platform {
namespace {

// A modal box runs its own event loop and redraws at this pace.
constexpr std::uint32_t kModalFrameMs = 15;
constexpr int kOverlaySettleFrames = 3;

class SdlSystem final : public System {
  public:
    explicit SdlSystem(int pixelFormat)
        : pixelFormat_(pixelFormat),
          timers_([this] { return Now(); }, false),
          audio_(OpenAudioOutput(mixer_)),
          gamepad_(std::make_unique<SdlGamepad>([this](std::uint32_t message, std::uint32_t key) {
              // A menu or box takes every key; the controller's too.
              if (!ui_ || !ui_->PopupOpen()) Post(message, key, 0);
          })) {}
    ~SdlSystem() override {
        gamepad_.reset();
        audio_.reset();
        if (abandoned_) {
            // Every call that reaches the display could wait for ever on a lost connection; the
            // operating system takes back the window and what draws it.
            static_cast<void>(presenter_.release());
            static_cast<void>(ui_.release());
            return;
        }
        presenter_.reset();
        ui_.reset();
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    void AbandonAtExit() override { abandoned_ = true; }

    std::uint32_t Now() override { return SDL_GetTicks(); }
    void Sleep(std::uint32_t ms) override { SDL_Delay(ms); }

    void FrameBegin() override {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (ui_) ui_->ProcessEvent(event);
            if (!gamepad_->Handle(event)) Translate(event);
            OverlayChanged();
        }
        if (!window_ || !ui_) return;
        MovePointerByStick();
        if (exposed_) OverlayChanged();
        // The menu bar is built again only while something may change it: an idle screen costs
        // no user-interface frame.
        ImDrawData* overlay = ui_->LastFrame();
        const bool rebuild = !overlay || overlayFramesDue_ > 0 || ui_->Busy();
        if (rebuild) {
            overlay = BuildFrame([this](std::uint32_t id) { Post(WM_COMMAND, id & 0xFFFF, 0); },
                                 nullptr, nullptr);
            overlayFramesDue_ = std::max(overlayFramesDue_ - 1, 0);
        }
        presenter_->Compose(overlay, exposed_, rebuild);
        exposed_ = false;
    }
    void FrameEnd() override {}

    WindowId CreateMainWindow(std::string_view titleSjis, WindowProc proc) override {
        const std::string title = SjisToUtf8(titleSjis);
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   400, 400, SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
            return 0;
        }
        ui_ = std::make_unique<SdlUi>(window_);
        presenter_ = std::make_unique<SdlPresenter>(window_);
        proc_ = proc;
        return kWindow;
    }

    void DestroyMainWindow(WindowId window) override {
        if (window != kWindow || !window_) return;
        DispatchMessage(Message{kWindow, WM_DESTROY, 0, 0});
        presenter_.reset();
        ui_.reset();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }

    void SetClientSize(WindowId, int width, int height) override {
        clientWidth_ = width;
        clientHeight_ = height;
        if (!window_ || fullScreen_) return;
        SizeWindow();
    }

    void SetPresentation(WindowId, const Presentation& presentation) override {
        const bool resize = presentation.scale != presentation_.scale ||
                            presentation.fitWidth != presentation_.fitWidth ||
                            presentation.fitHeight != presentation_.fitHeight;
        presentation_ = presentation;
        if (!window_) return;
        if (resize && !fullScreen_) {
            SizeWindow();
            return;
        }
        presenter_->SetLayout(fullScreen_, WindowBarHeight(), presentation_);
        exposed_ = true;
    }

    void WindowedClientSize(WindowId, int* width, int* height) override {
        *width = windowedWidth_ > 0 ? windowedWidth_ : clientWidth_;
        *height = windowedHeight_ > 0 ? windowedHeight_ : clientHeight_;
    }

    bool LastPicture(std::vector<std::uint32_t>* xrgb, int* width, int* height) override {
        return presenter_ && presenter_->CopyPicture(xrgb, width, height);
    }

    void ShowNotice(WindowId, std::string_view textUtf8, std::uint32_t ms) override {
        if (ui_) ui_->SetNotice(std::string(textUtf8), SDL_GetTicks() + ms);
    }

    void ShowMainWindow(WindowId) override {
        if (!window_) return;
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        SDL_ShowWindow(window_);
        bringToFront_ = true;
        exposed_ = true;
    }

    void CaptureMouse(WindowId, bool on) override { SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE); }
    bool PointerPosition(WindowId, int* x, int* y) override {
        if (!window_ || SDL_GetMouseFocus() != window_) return false;
        int wx = 0;
        int wy = 0;
        SDL_GetMouseState(&wx, &wy);
        ClientPoint(wx, wy, x, y);
        return true;
    }

    // The window point that shows the client point.
    void WarpCursor(WindowId, int x, int y) override {
        if (!window_) return;
        const SDL_Rect r = presenter_->PictureRect();
        int pixelsX = 1;
        int pointsX = 1;
        int pixelsY = 1;
        int pointsY = 1;
        presenter_->PixelRatio(&pixelsX, &pointsX, &pixelsY, &pointsY);
        const int px = PictureToWindow(x, r.x, r.w, clientWidth_);
        const int py = PictureToWindow(y, r.y, r.h, clientHeight_);
        SDL_WarpMouseInWindow(window_, px * pointsX / pixelsX, py * pointsY / pixelsY);
    }

    void SetIcon(WindowId, const std::uint32_t* argb, int width, int height) override {
        if (!window_ || !argb) return;
        icon_.assign(argb, argb + static_cast<size_t>(width) * height);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            icon_.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (surface) {
            SDL_SetWindowIcon(window_, surface);
            SDL_FreeSurface(surface);
        }
        ui_->SetIcon(argb, width, height);
    }

    void SetMenu(WindowId, const Menu* menu) override {
        hasMenu_ = menu != nullptr;
        menu_ = menu ? *menu : Menu{};
        OverlayChanged();
        SetClientSize(kWindow, clientWidth_, clientHeight_);
    }
    bool CheckMenuItem(WindowId, std::uint32_t id, bool checked) override {
        MenuItem* item = FindMenuItem(menu_, id);
        if (item) item->checked = checked;
        OverlayChanged();
        return item != nullptr;
    }
    bool EnableMenuItem(WindowId, std::uint32_t id, bool enabled) override {
        MenuItem* item = FindMenuItem(menu_, id);
        if (item) item->grayed = !enabled;
        OverlayChanged();
        return item != nullptr;
    }
    int GetMenuState(WindowId, std::uint32_t id) override { return MenuItemState(menu_, id); }

    int MenuBarHeight() override {
        if (!ui_) return 0;
        const int bar = ui_->BarHeight();
        if (!fullScreen_) return bar;
        // In full screen the bar lies over the scaled picture: its height in picture rows.
        const int shown = std::max(1, presenter_->PictureRect().h);
        return (bar * clientHeight_ + shown - 1) / shown;
    }

    void SetFullScreen(WindowId, bool on) override {
        if (!window_) return;
        const bool leaving = fullScreen_ && !on;
        if (on && !fullScreen_) windowedCorner_ = OuterCorner();
        fullScreen_ = on;
        menuShown_ = false;
        SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        // Full screen is the window manager's to give; without one the window takes the screen.
        if (on && OnXWithoutWindowManager(window_)) CoverArea(window_, DisplayBounds());
        if (leaving) {
            SizeWindow();
            MoveOuterCorner(windowedCorner_);
        }
        presenter_->SetLayout(on, WindowBarHeight(), presentation_);
        exposed_ = true;
    }
    void ShowFullScreenMenu(WindowId, bool shown) override {
        menuShown_ = fullScreen_ && shown;
        OverlayChanged();
    }

    int DesktopWidth() override { return DesktopMode().w; }
    int DesktopHeight() override { return DesktopMode().h; }
    int DisplayPixelFormat() override { return pixelFormat_; }

    bool PeekMessage(Message* out, bool remove) override { return queue_.Peek(out, remove); }
    void PostMessage(const Message& message) override { queue_.Post(message); }
    void PostQuitMessage(int exitCode) override { queue_.PostQuit(exitCode); }

    std::int32_t DispatchMessage(const Message& message) override {
        if (!proc_ || message.window != kWindow || !window_) return 0;
        return proc_(message.window, message.message, message.wParam, message.lParam);
    }
    std::int32_t DefWindowProc(const Message&) override { return 0; }

    int MessageBox(WindowId, std::string_view textSjis, std::string_view captionSjis,
                   std::uint32_t style) override {
        BoxContent box{SjisToUtf8(captionSjis), Lines(SjisToUtf8(textSjis)),
                       (style & 0xF) == MB_OKCANCEL, false};
        if (window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN)) return RunModal(box);
        if (window_) {
            // Not shown yet: the box is shown in it all the same.
            SDL_ShowWindow(window_);
            const int answer = RunModal(box);
            SDL_HideWindow(window_);
            return answer;
        }
        return ModalInOwnWindow(box, style);
    }

    // Without a window (before the game has one) the box gets a window of its own, so that its
    // Japanese is drawn with the game's fonts: X11's own message box has no Japanese fonts.
    int ModalInOwnWindow(const BoxContent& box, std::uint32_t style) {
        window_ = SDL_CreateWindow(box.captionUtf8.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, kOwnBoxWidth, kOwnBoxHeight, 0);
        if (!window_) return SystemMessageBox(box, style);
        ui_ = std::make_unique<SdlUi>(window_);
        presenter_ = std::make_unique<SdlPresenter>(window_);
        const int answer = RunModal(box);
        presenter_.reset();
        ui_.reset();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return answer;
    }

    void ShowAboutBox(WindowId, std::string_view captionSjis, std::string_view textSjis) override {
        const std::string caption = SjisToUtf8(captionSjis);
        BoxContent box{caption, {caption, SjisToUtf8(textSjis)}, false, true};
        if (window_) RunModal(box);
    }

    void Present(const Picture& picture, int left, int top, int right, int bottom) override {
        if (!window_) return;
        presenter_->Present(picture, left, top, right, bottom);
        presenter_->Compose(ImGui::GetDrawData(), false, false);
    }

    bool SetClipboardText(std::string_view utf8) override {
        return SDL_SetClipboardText(std::string(utf8).c_str()) == 0;
    }

    void DebugOutput(std::string_view textSjis) override {
        std::fprintf(stderr, "%s\n", SjisToUtf8(textSjis).c_str());
    }

    std::uint32_t StartTimer(std::uint32_t delayMs, std::function<void()> callback) override {
        return timers_.Start(delayMs, std::move(callback));
    }
    void CancelTimer(std::uint32_t id) override { timers_.Cancel(id); }
    Mixer& Audio() override { return mixer_; }

  private:
    static constexpr WindowId kWindow = 1;
    static constexpr int kOwnBoxWidth = 640;
    static constexpr int kOwnBoxHeight = 240;

    // The window's top-left corner with the frame a window manager draws around it. SDL places
    // the client area, by the frame sizes it knows at the time: none just after full screen.
    SDL_Point OuterCorner() const {
        SDL_Point corner{0, 0};
        int top = 0;
        int left = 0;
        SDL_GetWindowPosition(window_, &corner.x, &corner.y);
        SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr);
        return SDL_Point{corner.x - left, corner.y - top};
    }
    void MoveOuterCorner(SDL_Point corner) {
        int top = 0;
        int left = 0;
        SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr);
        SDL_SetWindowPosition(window_, corner.x + left, corner.y + top);
    }

    // A window grown past the screen's edge moves back as far as it can.
    void KeepOnScreen() {
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &usable) !=
            0)
            return;
        const SDL_Point corner = OuterCorner();
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window_, &width, &height);
        int top = 0;
        int left = 0;
        int bottom = 0;
        int right = 0;
        SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right);
        const int outerWidth = width + left + right;
        const int outerHeight = height + top + bottom;
        const SDL_Point moved{
            std::clamp(corner.x, usable.x, std::max(usable.x, usable.x + usable.w - outerWidth)),
            std::clamp(corner.y, usable.y, std::max(usable.y, usable.y + usable.h - outerHeight))};
        if (moved.x != corner.x || moved.y != corner.y) MoveOuterCorner(moved);
    }

    SDL_Rect DisplayBounds() const {
        SDL_Rect bounds{0, 0, DesktopMode().w, DesktopMode().h};
        SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds);
        return bounds;
    }

    static SDL_DisplayMode DesktopMode() {
        SDL_DisplayMode mode{};
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0) mode.w = mode.h = 0;
        return mode;
    }

    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines(1);
        for (char c : text) {
            if (c == '\n') {
                lines.emplace_back();
            } else if (c != '\r') {
                lines.back() += c;
            }
        }
        return lines;
    }

    int WindowBarHeight() const { return hasMenu_ && ui_ ? ui_->BarHeight() : 0; }

    // The window's size as the presentation asks: a multiple of the client area, or the size
    // the player gave it (resizable only then).
    void SizeWindow() {
        const bool free = presentation_.scale <= 0;
        int width = clientWidth_ * std::max(presentation_.scale, 1);
        int height = clientHeight_ * std::max(presentation_.scale, 1);
        if (free && presentation_.fitWidth > 0 && presentation_.fitHeight > 0) {
            width = presentation_.fitWidth;
            height = presentation_.fitHeight;
        } else if (free && windowedWidth_ > 0) {
            width = windowedWidth_;
            height = windowedHeight_;
        }
        SDL_SetWindowResizable(window_, free ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowSize(window_, width, height + WindowBarHeight());
        KeepOnScreen();
        windowedWidth_ = width;
        windowedHeight_ = height;
        presenter_->SetLayout(false, WindowBarHeight(), presentation_);
        exposed_ = true;
    }
    bool BarVisible() const { return hasMenu_ && (!fullScreen_ || menuShown_); }
    // The overlay is built again for the next few frames (ImGui settles sizes over a frame or two).
    void OverlayChanged() { overlayFramesDue_ = kOverlaySettleFrames; }

    ImDrawData* BuildFrame(const std::function<void(std::uint32_t)>& choose, const BoxContent* box,
                           int* answer) {
        ui_->SetRenderer(presenter_->OverlayRenderer(), presenter_->Generation());
        return ui_->BuildFrame(BarVisible() ? &menu_ : nullptr, choose, box, answer);
    }

    // The left stick moves the pointer over the picture, in client pixels.
    void MovePointerByStick() {
        int dx = 0;
        int dy = 0;
        gamepad_->PointerMove(SDL_GetTicks(), &dx, &dy);
        if (dx == 0 && dy == 0) return;
        int wx = 0;
        int wy = 0;
        SDL_GetMouseState(&wx, &wy);
        int cx = 0;
        int cy = 0;
        ClientPoint(wx, wy, &cx, &cy);
        WarpCursor(kWindow, std::clamp(cx + dx, 0, clientWidth_ - 1),
                   std::clamp(cy + dy, 0, clientHeight_ - 1));
    }

    // The box over the last picture, until a button, Enter or Escape answers it.
    int RunModal(const BoxContent& box) {
        int answer = 0;
        bool all = true;
        while (answer == 0) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                ui_->ProcessEvent(event);
                // The box's keys never reach the game, nor do their releases after it closed.
                if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
                    TranslateKey(event.key, true);
                if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_RETURN) answer = IDOK;
                if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
                    answer = box.okCancel ? IDCANCEL : IDOK;
                }
                // A controller answers as Enter and Escape would.
                if (event.type == SDL_CONTROLLERBUTTONDOWN) {
                    gamepad_->IgnoreRelease(event.cbutton.button);
                    if (event.cbutton.button == SDL_CONTROLLER_BUTTON_A) answer = IDOK;
                    if (event.cbutton.button == SDL_CONTROLLER_BUTTON_B)
                        answer = box.okCancel ? IDCANCEL : IDOK;
                } else {
                    gamepad_->Handle(event);
                }
                if (event.type == SDL_WINDOWEVENT &&
                    event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    all = true;
                    FirstOnScreen();
                }
            }
            // Asked to end from outside: the box closes as Escape closes it, and the main loop
            // then ends the game.
            if (TerminationRequested()) answer = box.okCancel ? IDCANCEL : IDOK;
            presenter_->Compose(BuildFrame({}, &box, &answer), all);
            all = false;
            SDL_Delay(kModalFrameMs);
        }
        // One more frame without the box, so the picture under it is shown again.
        presenter_->Compose(BuildFrame({}, nullptr, nullptr), false);
        OverlayChanged();
        return answer;
    }

    static int SystemMessageBox(const BoxContent& box, std::uint32_t style) {
        std::string text;
        for (const std::string& line : box.linesUtf8) text += (text.empty() ? "" : "\n") + line;
        SDL_MessageBoxButtonData buttons[2] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "キャンセル"},
        };
        const std::uint32_t icon = style & 0xF0;
        SDL_MessageBoxData data{};
        data.flags = icon == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                     : icon == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                              : SDL_MESSAGEBOX_INFORMATION;
        data.title = box.captionUtf8.c_str();
        data.message = text.c_str();
        data.numbuttons = box.okCancel ? 2 : 1;
        data.buttons = buttons;
        int pressed = IDCANCEL;
        if (SDL_ShowMessageBox(&data, &pressed) != 0) {
            std::fprintf(stderr, "%s: %s\n", box.captionUtf8.c_str(), text.c_str());
            return IDOK;
        }
        return box.okCancel ? pressed : IDOK;
    }

    void Post(std::uint32_t message, std::uint32_t wParam, std::int32_t lParam) {
        queue_.Post(Message{kWindow, message, wParam, lParam});
    }

    std::uint32_t KeyFlags() const {
        std::uint32_t flags = gameButtons_;
        const SDL_Keymod mod = SDL_GetModState();
        if (mod & KMOD_SHIFT) flags |= MK_SHIFT;
        if (mod & KMOD_CTRL) flags |= MK_CONTROL;
        return flags;
    }

    // Window pixels to client coordinates; false when the point lies outside the client area.
    // In full screen every point of the screen belongs to the client area (the picture's edge
    // rows and columns stand for the black bands beside it).
    bool ClientPoint(int wx, int wy, int* cx, int* cy) const {
        const SDL_Rect r = presenter_->PictureRect();
        int pixelsX = 1;
        int pointsX = 1;
        int pixelsY = 1;
        int pointsY = 1;
        presenter_->PixelRatio(&pixelsX, &pointsX, &pixelsY, &pointsY);
        // Window points to output pixels (HiDPI), then to the picture's pixel under them.
        const int px = static_cast<int>(std::int64_t{wx} * pixelsX / pointsX);
        const int py = static_cast<int>(std::int64_t{wy} * pixelsY / pointsY);
        *cx = WindowToPicture(px, r.x, r.w, clientWidth_);
        *cy = WindowToPicture(py, r.y, r.h, clientHeight_);
        if (!fullScreen_) {
            return *cx >= 0 && *cy >= 0 && *cx < clientWidth_ && *cy < clientHeight_;
        }
        *cx = std::clamp(*cx, 0, clientWidth_ - 1);
        *cy = std::clamp(*cy, 0, clientHeight_ - 1);
        return true;
    }

    void TranslateMouse(const SDL_Event& e) {
        int cx = 0;
        int cy = 0;
        if (e.type == SDL_MOUSEMOTION) {
            const bool inside = ClientPoint(e.motion.x, e.motion.y, &cx, &cy);
            if (gameButtons_ != 0 || (inside && !ui_->WantsMouse())) {
                Post(WM_MOUSEMOVE, KeyFlags(), Position(cx, cy));
            }
            return;
        }
        const bool left = e.button.button == SDL_BUTTON_LEFT;
        if (!left && e.button.button != SDL_BUTTON_RIGHT) return;
        const std::uint32_t flag = left ? MK_LBUTTON : MK_RBUTTON;
        const bool inside = ClientPoint(e.button.x, e.button.y, &cx, &cy);
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            if (!inside || ui_->WantsMouse()) return;
            gameButtons_ |= flag;
            Post(left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, KeyFlags(), Position(cx, cy));
        } else if (gameButtons_ & flag) {
            // The game had this button down: the release reaches it wherever the pointer is.
            gameButtons_ &= ~flag;
            Post(left ? WM_LBUTTONUP : WM_RBUTTONUP, KeyFlags(), Position(cx, cy));
        }
    }

    static std::int32_t Position(int x, int y) {
        return MakeLParam(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    }

    void Translate(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                Post(WM_SYSCOMMAND, SC_CLOSE, 0);
                break;
            case SDL_WINDOWEVENT:
                TranslateWindowEvent(e.window);
                break;
            case SDL_DISPLAYEVENT:
                Post(WM_DISPLAYCHANGE, 0, 0);
                break;
            case SDL_MOUSEMOTION:
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (window_) TranslateMouse(e);
                break;
            case SDL_MOUSEWHEEL: {
                int x = 0;
                int y = 0;
                SDL_GetMouseState(&x, &y);
                int cx = 0;
                int cy = 0;
                if (!window_ || !ClientPoint(x, y, &cx, &cy) || ui_->WantsMouse()) break;
                const int delta = e.wheel.y * WHEEL_DELTA *
                                  (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1);
                Post(WM_MOUSEWHEEL, (static_cast<std::uint32_t>(delta & 0xFFFF) << 16) | KeyFlags(),
                     Position(cx, cy));
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                TranslateKey(e.key, ui_ && ui_->PopupOpen());
                break;
            case SDL_TEXTINPUT:
                // Typed text, one character a message (the dialogs' edit boxes take it).
                if (ui_ && ui_->PopupOpen()) break;
                for (std::uint32_t c : CodePoints(e.text.text)) Post(WM_CHAR, c, 0);
                break;
            default:
                break;
        }
    }

    // Posts the key's message unless the key belongs to an open menu or box.
    void TranslateKey(const SDL_KeyboardEvent& k, bool uiOpen) {
        const std::uint32_t key = VirtualKeyFromSdl(k.keysym.sym);
        if (!key) return;
        const bool alt = (k.keysym.mod & KMOD_ALT) != 0;
        const std::uint32_t message = keys_.Route(key, k.type == SDL_KEYDOWN, alt, uiOpen);
        if (message) Post(message, key, 0);
    }

    // The window shown at start-up comes to the front and takes the keyboard when it is first on
    // the screen; before that a window manager may still be framing it.
    void FirstOnScreen() {
        if (!bringToFront_) return;
        bringToFront_ = false;
        SDL_RaiseWindow(window_);
        SDL_SetWindowInputFocus(window_);
    }

    void TranslateWindowEvent(const SDL_WindowEvent& w) {
        switch (w.event) {
            case SDL_WINDOWEVENT_CLOSE:
                Post(WM_SYSCOMMAND, SC_CLOSE, 0);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                Post(WM_ACTIVATEAPP, 1, 0);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                Post(WM_ACTIVATEAPP, 0, 0);
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                if (!fullScreen_ && presentation_.scale <= 0 && window_) {
                    // The player sized the window: kept for leaving full screen and next time.
                    windowedWidth_ = w.data1;
                    windowedHeight_ = std::max(1, w.data2 - WindowBarHeight());
                }
                if (presenter_)
                    presenter_->SetLayout(fullScreen_, WindowBarHeight(), presentation_);
                exposed_ = true;
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                exposed_ = true;
                FirstOnScreen();
                Post(WM_PAINT, 0, 0);
                break;
            default:
                break;
        }
    }

    int pixelFormat_;
    SDL_Window* window_ = nullptr;
    WindowProc proc_ = nullptr;
    MessageQueue queue_;
    TimerThread timers_;
    Mixer mixer_;
    std::unique_ptr<AudioOutput> audio_;
    std::unique_ptr<SdlGamepad> gamepad_;
    std::unique_ptr<SdlUi> ui_;
    std::unique_ptr<SdlPresenter> presenter_;
    Menu menu_;
    bool hasMenu_ = false;
    int overlayFramesDue_ = 0;  // frames the overlay is still built for after a change
    bool abandoned_ = false;    // the process exits without the normal shutdown
    bool fullScreen_ = false;
    bool menuShown_ = false;
    bool exposed_ = false;
    bool bringToFront_ = false;  // shown at start-up, not yet raised and focused
    int clientWidth_ = 800;
    int clientHeight_ = 600;
    Presentation presentation_;
    int windowedWidth_ = 0;  // the client area's size in the window, below the bar
    int windowedHeight_ = 0;
    SDL_Point windowedCorner_{0, 0};  // where the window stood before full screen
    std::uint32_t gameButtons_ = 0;   // MK_ flags of the buttons pressed over the client area
    KeyRouter keys_;
    std::vector<std::uint32_t> icon_;
};

}  // namespace

std::unique_ptr<System> CreateSdlSystem(int pixelFormat) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Switching away is the game's to handle: it leaves full screen itself.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A termination signal ends the process; only the window's close button asks first.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return nullptr;
    }
    return std::make_unique<SdlSystem>(pixelFormat);
}

}  // namespace platform
