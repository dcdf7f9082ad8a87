// One frame of every transition at 800 x 600 in the 8888 format, averaged over whole
// runs of 33 ms frames on the headless clock (the start of each run is not timed).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/TKSApp.h"
#include "effects/Transitions.h"
#include "graphics/Bmp.h"
#include "graphics/DirectDrawManager.h"
#include "platform/Files.h"
#include "platform/headless/HeadlessSystem.h"
#include "res/Text.h"
#include "resource/Csv.h"
#include "tests/support/ScopedTempDir.h"

namespace {

void WritePicture(const std::string& name, int w, int h, bool withAlpha,
                  std::uint8_t (*value)(int x, int y, int channel)) {
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(w) * h * 3);
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c)
                bgr[(static_cast<std::size_t>(y) * w + x) * 3 + c] = value(x, y, c);
            alpha[static_cast<std::size_t>(y) * w + x] = value(x, y, 3);
        }
    platform::WriteFileAtomic(name, bmp::Encode(w, h, bgr.data(), static_cast<std::size_t>(w) * 3,
                                                withAlpha ? alpha.data() : nullptr));
}

// The pictures the transitions read, in a directory of their own (the working directory, removed
// at exit), and the application frame.
struct Setup {
    Setup() {
        // Switching to the temporary directory first lets every relative file name below, and
        // those the transitions open, resolve there.
        std::filesystem::current_path(dir.Dir());
        platform::InstallSystem(
            std::make_unique<platform::HeadlessSystem>(platform::HeadlessOptions{}));
        DirectDrawManager().SetDisplay(0, 8888);
        app = std::make_unique<CTKSApp>();
        theApp = app.get();
        WritePicture("old.bmp", 800, 600, false, [](int x, int y, int c) {
            return static_cast<std::uint8_t>((x * (c + 1) + y) & 0xFF);
        });
        WritePicture("new.bmp", 800, 600, false, [](int x, int y, int c) {
            return static_cast<std::uint8_t>((y * (c + 2) ^ x) & 0xFF);
        });
        WritePicture("wide.bmp", 1600, 600, false, [](int x, int y, int c) {
            return static_cast<std::uint8_t>((x / 4 + y * c) & 0xFF);
        });
        WritePicture("rule.bmp", 800, 600, false, [](int x, int y, int) {
            return static_cast<std::uint8_t>((x * 7 + y * 13) & 0xFF);
        });
        WritePicture("mask.bmp", 200, 200, false, [](int x, int y, int) {
            return static_cast<std::uint8_t>(std::hypot(x - 100, y - 100) < 90 ? 255 : 0);
        });
        WritePicture("fade.bmp", 320, 30, true, [](int x, int, int c) {
            // Eight bands, each 40 px wide, with alpha rising by 1 per pixel from band × 32: x =
            // 85 gives 2 × 32 + 5 = 69.
            return static_cast<std::uint8_t>(c == 3 ? (x / 40) * 32 + (x % 40) : 0);
        });
        WritePicture("fore.bmp", 300, 200, true, [](int x, int y, int c) {
            return static_cast<std::uint8_t>(c == 3 ? 200 : (x + y) & 0xFF);
        });
        // Written in Shift JIS with CRLF line ends.
        const std::string table =
            res::Sjis(u8"a_枚数=3\r\na_0=old.bmp,300\r\na_1=new.bmp,600\r\na_2=old.bmp,900\r\n");
        platform::WriteFileAtomic("InstantChange.csv",
                                  std::vector<std::uint8_t>(table.begin(), table.end()));
        screen.Create(800, 600);
        oldPic.CreateFromFile("old.bmp", nullptr);
        newPic.CreateFromFile("new.bmp", nullptr);
        big.CreateFromFile("wide.bmp", nullptr);
        // The transitions are made after the system and the application exist.
        transitions = std::make_unique<effects::CTransitions>(nullptr, nullptr);
    }
    ~Setup() {
        // Tasks are cleared and the transitions destroyed before the application goes.
        app->tasks.Clear();
        transitions.reset();
        theApp = nullptr;
        app.reset();
        platform::RemoveSystem();
    }
    bool Start(const std::vector<std::string>& args) {
        const effects::ChangeArguments a{
            [&](std::size_t n) {
                return n >= 1 && n <= args.size() ? std::string_view(args[n - 1])
                                                  : std::string_view();
            },
            [&](std::size_t n) {
                return n >= 1 && n <= args.size() ? AsciiToInt(args[n - 1]) : -1;
            }};
        // The screen is reset to the old picture before every start, so each run begins from the
        // same picture.
        screen.Blt(0, 0, 800, 600, oldPic, 0, 0, BlendCopy);
        return transitions->Start(a, {&screen, &oldPic, &newPic, &big}, nullptr);
    }

    ScopedTempDir dir;
    std::unique_ptr<CTKSApp> app;
    CDirectDrawSurface screen, oldPic, newPic, big;
    std::unique_ptr<effects::CTransitions> transitions;
};

void BM_Transition(benchmark::State& state, std::vector<std::string> args) {
    // One Setup, built on first use and shared by every transition benchmark.
    static Setup setup;
    effects::CTransition* transition = setup.transitions->Find(args[0]);
    for (auto _ : state) {
        // On the first iteration and whenever a run has ended: an untimed frame lets the ended run
        // leave the task list, then the same transition is started again.
        if (!transition->IsRunning()) {
            state.PauseTiming();
            setup.app->RunFrame();  // the ended run leaves the task list
            setup.Start(args);
            state.ResumeTiming();
        }
        // Advances the headless clock by 33 ms, so a 1000 ms transition lasts about 30 timed
        // frames.
        platform::Sys().Sleep(33);
        transition->EventProc();
    }
    // Drives an unfinished run to its end, so the next benchmark finds the transitions idle.
    while (transition->IsRunning()) {
        transition->skipRequest = true;
        transition->EventProc();
    }
    setup.app->RunFrame();
}

// The label names the benchmark and the remaining strings become the argument list: Waip gets
// {"Waip", "x", "1000"}.
#define TRANSITION(label, ...)                                                     \
    BENCHMARK_CAPTURE(BM_Transition, label, std::vector<std::string>{__VA_ARGS__}) \
        ->Unit(benchmark::kMillisecond)

TRANSITION(Cross, "Cross", "1000");
TRANSITION(Cross2, "Cross2", "1000");
TRANSITION(Waip, "Waip", "x", "1000");
TRANSITION(Blind, "Blind", "y", "1000");
TRANSITION(Circle, "Circle", "", "1000");
TRANSITION(CircleInside, "Circle", "Inside", "1000");
TRANSITION(Zoom, "Zoom", "0", "1024", "1000");
TRANSITION(ZoomR, "ZoomR", "0", "1024", "1000");
TRANSITION(Raster, "Raster", "1500");
TRANSITION(Whirl, "Whirl", "1000");
TRANSITION(AlphaC, "AlphaC", "mask.bmp", "0", "12000", "ON", "1000");
TRANSITION(Water, "Water", "1000");
TRANSITION(NoiseC, "NoiseC", "1000");
TRANSITION(Scroll, "Scroll", "0", "0", "800", "0", "1000");
TRANSITION(Scroll2, "Scroll2", "0", "0", "800", "0", "1000", "fore.bmp", "300", "200", "rule.bmp");
TRANSITION(ImageCross, "ImageCross", "1000", "rule.bmp");
TRANSITION(ImageBlind, "ImageBlind", "1000", "rule.bmp", "ON");
TRANSITION(ImageCross2, "ImageCross2", "1000", "rule.bmp", "right");
TRANSITION(Pattern, "Pattern", "1000", "fade.bmp", "40", "30", "8");
TRANSITION(InstantChange, "InstantChange", "a", "1");

}  // namespace
