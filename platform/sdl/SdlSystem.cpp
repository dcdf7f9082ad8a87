#include "platform/sdl/SdlSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/MessageQueue.h"
#include "platform/Sjis.h"
#include "platform/TimerThread.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SdlAudio.h"
#include "platform/sdl/SdlKeys.h"

namespace platform {
namespace {

class SdlSystem final : public System {
  public:
    SdlSystem() : timers_([this] { return Now(); }, false), audio_(OpenAudioOutput(mixer_)) {}
    ~SdlSystem() override {
        audio_.reset();
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    std::uint32_t Now() override { return SDL_GetTicks(); }
    void Sleep(std::uint32_t ms) override { SDL_Delay(ms); }

    void FrameBegin() override {
        SDL_Event event;
        while (SDL_PollEvent(&event)) Translate(event);
    }
    void FrameEnd() override {}

    WindowId CreateMainWindow(std::string_view titleSjis, WindowProc proc) override {
        const std::string title = SjisToUtf8(titleSjis);
        window_ = SDL_CreateWindow(title.c_str(), 0, 0, 400, 400, SDL_WINDOW_HIDDEN);
        if (!window_) {
            std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
            return 0;
        }
        proc_ = proc;
        return kWindow;
    }

    void DestroyMainWindow(WindowId window) override {
        if (window != kWindow || !window_) return;
        DispatchMessage(Message{kWindow, WM_DESTROY, 0, 0});
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }

    void SetClientSize(WindowId, int width, int height) override {
        if (window_) SDL_SetWindowSize(window_, width, height);
    }

    void ShowMainWindow(WindowId) override {
        if (!window_) return;
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        SDL_ShowWindow(window_);
        SDL_RaiseWindow(window_);
    }

    void CaptureMouse(WindowId, bool on) override { SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE); }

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
        const std::string text = SjisToUtf8(textSjis);
        const std::string caption = SjisToUtf8(captionSjis);
        const bool okCancel = (style & 0xF) == MB_OKCANCEL;
        SDL_MessageBoxButtonData buttons[2] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "キャンセル"},
        };
        const std::uint32_t icon = style & 0xF0;
        SDL_MessageBoxData data{};
        data.flags = icon == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                     : icon == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                              : SDL_MESSAGEBOX_INFORMATION;
        data.window = window_;
        data.title = caption.c_str();
        data.message = text.c_str();
        data.numbuttons = okCancel ? 2 : 1;
        data.buttons = buttons;
        int pressed = IDCANCEL;
        if (SDL_ShowMessageBox(&data, &pressed) != 0) {
            std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
            return IDOK;
        }
        return okCancel ? pressed : IDOK;
    }

    void Present(const Picture& picture, int left, int top, int right, int bottom) override {
        if (!window_) return;
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface) return;
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min({right, picture.width, surface->w});
        bottom = std::min({bottom, picture.height, surface->h});
        if (left >= right || top >= bottom) return;
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint32_t*>(picture.pixels), picture.width, picture.height, 32,
            picture.pitch * 4, SDL_PIXELFORMAT_RGB888);
        if (!source) return;
        SDL_Rect rect{left, top, right - left, bottom - top};
        SDL_BlitSurface(source, &rect, surface, &rect);
        SDL_FreeSurface(source);
        SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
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

    void Post(std::uint32_t message, std::uint32_t wParam, std::int32_t lParam) {
        queue_.Post(Message{kWindow, message, wParam, lParam});
    }

    static std::uint32_t ButtonFlags(std::uint32_t sdlState) {
        std::uint32_t flags = 0;
        if (sdlState & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
        if (sdlState & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
        const SDL_Keymod mod = SDL_GetModState();
        if (mod & KMOD_SHIFT) flags |= MK_SHIFT;
        if (mod & KMOD_CTRL) flags |= MK_CONTROL;
        return flags;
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
            case SDL_MOUSEMOTION:
                Post(WM_MOUSEMOVE, ButtonFlags(e.motion.state), Position(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                std::uint32_t message = 0;
                if (e.button.button == SDL_BUTTON_LEFT)
                    message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
                if (e.button.button == SDL_BUTTON_RIGHT)
                    message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
                if (message) {
                    Post(message, ButtonFlags(SDL_GetMouseState(nullptr, nullptr)),
                         Position(e.button.x, e.button.y));
                }
                break;
            }
            case SDL_MOUSEWHEEL: {
                int x = 0;
                int y = 0;
                const std::uint32_t buttons = SDL_GetGlobalMouseState(&x, &y);
                const int delta = e.wheel.y * WHEEL_DELTA *
                                  (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1);
                Post(WM_MOUSEWHEEL,
                     (static_cast<std::uint32_t>(delta & 0xFFFF) << 16) | ButtonFlags(buttons),
                     Position(x, y));
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const std::uint32_t key = VirtualKeyFromSdl(e.key.keysym.sym);
                if (!key) break;
                const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                const bool down = e.type == SDL_KEYDOWN;
                const std::uint32_t message =
                    alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
                Post(message, key, 0);
                break;
            }
            default:
                break;
        }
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
            case SDL_WINDOWEVENT_EXPOSED:
                Post(WM_PAINT, 0, 0);
                break;
            default:
                break;
        }
    }

    SDL_Window* window_ = nullptr;
    WindowProc proc_ = nullptr;
    MessageQueue queue_;
    TimerThread timers_;
    Mixer mixer_;
    std::unique_ptr<AudioOutput> audio_;
};

}  // namespace

std::unique_ptr<System> CreateSdlSystem() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return nullptr;
    }
    return std::make_unique<SdlSystem>();
}

}  // namespace platform
