// One frame of every screen effect, and of 120 particles of each weather over the scene, at
// 800 x 600 in the 8888 format, beside one plain frame of the same scene (the story's frame
// without weather: the composed frame copied to the back buffer). Effects are averaged over
// whole runs of 33 ms frames on the headless clock (the start of each run is not timed); the
// weather's frames move the particles (their period is under 33 ms) and draw them over the scene.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/TKSApp.h"
#include "effects/ScreenEffects.h"
#include "graphics/Bmp.h"
#include "graphics/DirectDrawManager.h"
#include "platform/Files.h"
#include "platform/headless/HeadlessSystem.h"
#include "resource/Csv.h"
#include "tests/support/ScopedTempDir.h"
#include "weather/Weather.h"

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

// A leaf: an ellipse in each frame of the row, its edge fading over a pixel and a half as the
// game's leaves are painted (so the blend of partly clear pixels is part of the frame).
std::uint8_t LeafValue(int x, int y, int c, int frameWidth, int frameHeight) {
    const double dx = (x % frameWidth + 0.5 - frameWidth / 2.0) / (frameWidth / 2.0);
    const double dy = (y + 0.5 - frameHeight / 2.0) / (frameHeight / 2.0);
    const double inside = (1.0 - std::sqrt(dx * dx + dy * dy)) * frameWidth / 2.0 / 1.5;
    const double opacity = std::clamp(inside, 0.0, 1.0);
    if (c == 3) return static_cast<std::uint8_t>(std::lround(opacity * 255));
    return static_cast<std::uint8_t>(opacity > 0 ? 60 + 60 * c : 0);
}

// The scene, the particle pictures and the mask in a directory of their own (the working
// directory, removed at exit), and the application frame.
struct Setup {
    Setup() {
        std::filesystem::current_path(dir.Dir());
        platform::InstallSystem(
            std::make_unique<platform::HeadlessSystem>(platform::HeadlessOptions{}));
        DirectDrawManager().SetDisplay(0, 8888);
        app = std::make_unique<CTKSApp>();
        theApp = app.get();
        WritePicture("scene.bmp", 800, 600, false, [](int x, int y, int c) {
            return static_cast<std::uint8_t>((x * (c + 1) + y) & 0xFF);
        });
        WritePicture("yuki.bmp", 16, 16, true, [](int x, int y, int c) {
            return static_cast<std::uint8_t>(c < 3 ? 250 : (x % 15 == 0 || y % 15 == 0) ? 96 : 255);
        });
        WritePicture("sakura00.bmp", 288, 48, true,
                     [](int x, int y, int c) { return LeafValue(x, y, c, 48, 48); });
        WritePicture("sakura01.bmp", 384, 48, true,
                     [](int x, int y, int c) { return LeafValue(x, y, c, 48, 48); });
        WritePicture("sakura02.bmp", 384, 48, true,
                     [](int x, int y, int c) { return LeafValue(x, y, c, 48, 48); });
        WritePicture("mask.bmp", 800, 600, false, [](int x, int, int) {
            return static_cast<std::uint8_t>(x >= 300 && x < 500 ? 255 : 0);
        });
        screen.Create(800, 600);
        scene.CreateFromFile("scene.bmp", nullptr);
        frame.CreateFromFile("scene.bmp", nullptr);
    }
    ~Setup() {
        weather.StopAll();
        app->tasks.Clear();
        theApp = nullptr;
        app.reset();
        platform::RemoveSystem();
    }
    bool StartEffect(const std::vector<std::string>& args) {
        const effects::ChangeArguments a{
            [&](std::size_t n) {
                return n >= 1 && n <= args.size() ? std::string_view(args[n - 1])
                                                  : std::string_view();
            },
            [&](std::size_t n) {
                return n >= 1 && n <= args.size() ? AsciiToInt(args[n - 1]) : -1;
            }};
        return effects.Start(a, &screen, &scene, nullptr);
    }

    ScopedTempDir dir;
    std::unique_ptr<CTKSApp> app;
    CDirectDrawSurface screen, scene, frame;
    effects::CScreenEffects effects;
    weather::CWeather weather{nullptr};
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

void BM_PlainFrame(benchmark::State& state) {
    Setup& s = TheSetup();
    for (auto _ : state) s.screen.Blt(0, 0, 800, 600, s.frame, 0, 0, BlendCopy);
}
BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMillisecond);

void BM_Effect(benchmark::State& state, std::vector<std::string> args) {
    Setup& s = TheSetup();
    effects::CTransition* effect = s.effects.Find(args[0]);
    for (auto _ : state) {
        if (!effect->IsRunning()) {
            state.PauseTiming();
            s.app->RunFrame();  // the ended run leaves the task list
            s.StartEffect(args);
            state.ResumeTiming();
        }
        platform::Sys().Sleep(33);
        effect->EventProc();
    }
    while (effect->IsRunning()) {
        effect->skipRequest = true;
        effect->EventProc();
    }
    s.app->RunFrame();
}

#define EFFECT(label, ...)                                                     \
    BENCHMARK_CAPTURE(BM_Effect, label, std::vector<std::string>{__VA_ARGS__}) \
        ->Unit(benchmark::kMillisecond)

EFFECT(Rotate, "Rotate", "WatchR", "1000");
EFFECT(Shake, "Shake", "", "3");
EFFECT(Blur, "Blur", "ON", "1024", "2048", "160", "1000");
EFFECT(Blur2, "Blur2", "x", "128", "1000");
EFFECT(Water, "Water", "12", "1000");

// The weather's frame: the scene copied, the particles moved and drawn (behind the mask plane,
// the mask, in front). `masked` puts a mask over the middle of the screen. The particles are
// random, and a near leaf costs many far ones: every run starts them from the same seed, so
// that runs of the same length measure the same frames.
constexpr unsigned kWeatherSeed = 20261213;

void BM_Weather(benchmark::State& state, weather::CWeatherEffect* (*start)(Setup&), bool masked) {
    Setup& s = TheSetup();
    if (masked) s.weather.mask.Load("mask.bmp", nullptr);
    std::srand(kWeatherSeed);
    weather::CWeatherEffect* effect = start(s);
    // The particles start above the world: a while to fall into view.
    for (int i = 0; i < 600; ++i) {
        platform::Sys().Sleep(33);
        effect->EventProc();
    }
    for (auto _ : state) {
        // The virtual clock's frame (the timer thread woken, the mixer run) is the harness's.
        state.PauseTiming();
        platform::Sys().Sleep(33);
        state.ResumeTiming();
        effect->EventProc();
        s.screen.Blt(0, 0, 800, 600, s.scene, 0, 0, BlendCopy);
        s.weather.Draw(s.screen);
    }
    s.weather.StopAll();
    s.weather.mask.Clear();
    s.app->RunFrame();
}

weather::CWeatherEffect* StartSnow(Setup& s) {
    s.weather.snow.Start(120, &s.scene, "yuki.bmp", &s.weather.mask, 0.0f);
    return &s.weather.snow;
}
weather::CWeatherEffect* StartRain(Setup& s) {
    s.weather.rain.Start(120, &s.scene, &s.weather.mask, 0.0f);
    return &s.weather.rain;
}
weather::CWeatherEffect* StartLeaves(Setup& s) {
    s.weather.leaf.Start(120, &s.scene, 0, &s.weather.mask, 0.0f);
    return &s.weather.leaf;
}

BENCHMARK_CAPTURE(BM_Weather, Snow, StartSnow, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Weather, Rain, StartRain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Weather, Leaves, StartLeaves, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Weather, SnowMasked, StartSnow, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Weather, RainMasked, StartRain, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Weather, LeavesMasked, StartLeaves, true)->Unit(benchmark::kMillisecond);

}  // namespace
