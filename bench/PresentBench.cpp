// Cost of presenting the game's picture through the player's backend: a fully changed frame and
// an idle frame (nothing drawn: the menu layer is still built), in the window and full screen.
// Needs a display: run under `xvfb-run -a -s "-screen 0 1600x1200x24"` for the 1600 x 1200 figures.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/sdl/SdlSystem.h"
#include "res/Menu.h"
#include "res/Text.h"

namespace {

// One main window shared by every benchmark in this file. If no system can be created, the
// constructor returns early with `window` left at 0, so each user checks `system` before going
// further.
struct Window {
    Window() {
        system = platform::CreateSdlSystem();
        if (!system) return;
        // The message handler returns 0 for every message. Queued messages are only drained after
        // a run, never acted on.
        window = system->CreateMainWindow(
            res::StringResource(1),
            [](platform::WindowId, std::uint32_t, std::uint32_t, std::int32_t) { return 0; });
        // The menu is attached here, so an idle frame still has the menu layer to build.
        const platform::Menu menu = res::MenuResource(kMainMenuResource);
        system->SetMenu(window, &menu);
        system->SetClientSize(window, 800, 600);
        system->ShowMainWindow(window);
        Settle();
    }
    // Lets the display catch up with a window change.
    void Settle() {
        // Twenty frames with a 10 ms pause each, roughly 200 ms in all, before anything is timed.
        for (int i = 0; i < 20; ++i) {
            system->FrameBegin();
            SDL_Delay(10);
        }
    }
    // Keeps calling PeekMessage with removal on until it reports nothing left, so messages from
    // one run are not carried into the next.
    void Drain() {
        platform::Message m;
        while (system->PeekMessage(&m, true)) {
        }
    }
    std::unique_ptr<platform::System> system;
    platform::WindowId window = 0;
};

// A function-local static, so the window is created by the first benchmark and reused by the rest.
// The mode set by the last SetMode carries over to the next benchmark.
Window& TheWindow() {
    static Window w;
    return w;
}

struct Frames {
    explicit Frames(int format) : format(format) {
        // Bytes per pixel: 4 for 8888, 2 for 565, and 3 for any other format (the Bgr24 case).
        // With 8888 the pitch is 800 × 4 = 3200 bytes.
        const int bytes = format == platform::kPixels8888  ? 4
                          : format == platform::kPixels565 ? 2
                                                           : 3;
        pitch = 800 * bytes;
        for (auto& p : pixels) {
            p.assign(static_cast<size_t>(pitch) * 600, 0);
        }
        // Buffer 0 stays all zero and buffer 1 gets byte i = i × 7 mod 256, so the two frames
        // differ at almost every byte.
        for (size_t i = 0; i < pixels[1].size(); ++i)
            pixels[1][i] = static_cast<std::uint8_t>(i * 7);
    }
    // An even i gives the zero buffer and an odd i gives the pattern.
    platform::Picture Picture(int i) const {
        return {pixels[i % 2].data(), 800, 600, pitch, format};
    }
    int format;
    int pitch = 0;
    std::vector<std::uint8_t> pixels[2];
};

// SkipWithError does not leave the caller, so the benchmarks check `system` again after calling
// this.
void SetMode(benchmark::State& state, bool fullScreen) {
    Window& w = TheWindow();
    if (!w.system) {
        state.SkipWithError("no display");
        return;
    }
    w.system->SetFullScreen(w.window, fullScreen);
    w.Settle();
}

void PresentFull(benchmark::State& state, bool fullScreen, int format) {
    SetMode(state, fullScreen);
    Window& w = TheWindow();
    if (!w.system) return;
    const Frames frames(format);
    int i = 0;
    for (auto _ : state) {
        // `i++` alternates the two buffers, so every presented frame is fully changed from the one
        // before.
        w.system->Present(frames.Picture(i++), 0, 0, 800, 600);
    }
    w.Drain();
}

void IdleFrame(benchmark::State& state, bool fullScreen) {
    SetMode(state, fullScreen);
    Window& w = TheWindow();
    if (!w.system) return;
    for (auto _ : state) {
        // FrameBegin with nothing presented is the whole of an idle frame.
        w.system->FrameBegin();
    }
    w.Drain();
}

void BM_PresentFullWindow(benchmark::State& s) {
    PresentFull(s, false, platform::kPixels8888);
}
void BM_PresentFullWindow565(benchmark::State& s) {
    PresentFull(s, false, platform::kPixels565);
}
void BM_PresentFullWindowDib(benchmark::State& s) {
    PresentFull(s, false, platform::kPixelsBgr24);
}
void BM_IdleFrameWindow(benchmark::State& s) {
    IdleFrame(s, false);
}
void BM_PresentFullScreen(benchmark::State& s) {
    PresentFull(s, true, platform::kPixels8888);
}
void BM_IdleFrameFullScreen(benchmark::State& s) {
    IdleFrame(s, true);
}

BENCHMARK(BM_PresentFullWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentFullWindow565)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentFullWindowDib)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleFrameWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentFullScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleFrameFullScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
