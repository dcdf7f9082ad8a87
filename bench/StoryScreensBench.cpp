// The story's own screens at 800 x 600 in the 8888 format on the headless clock: one frame of the
// training screen while the player chooses (the panels restored, seven values and ten rows drawn
// again), and the date window's picture.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/TKSApp.h"
#include "effects/CrossTransitions.h"
#include "graphics/DirectDrawManager.h"
#include "persist/SystemDataRecord.h"
#include "platform/Files.h"
#include "platform/headless/HeadlessSystem.h"
#include "res/Text.h"
#include "resource/Archive.h"
#include "resource/ArchivePacker.h"
#include "screens/DateWindow.h"
#include "screens/TrainingScreen.h"
#include "tests/support/FixtureGame.h"
#include "tests/support/ScopedTempDir.h"

namespace {

// Archive members are named in Shift JIS; each holds a solid BMP of the given size in one colour.
ArchiveMember Solid(std::u8string_view name, int w, int h, int alpha) {
    return {res::Sjis(name), SolidBmp(w, h, 0x60, 0x40, 0x20, alpha)};
}

// The application frame, the screen, the dissolve and the screens' pictures.
struct Setup {
    // The headless system comes first, then the display format, then the application, which is
    // published through theApp.
    Setup() {
        platform::InstallSystem(
            std::make_unique<platform::HeadlessSystem>(platform::HeadlessOptions{}));
        DirectDrawManager().SetDisplay(0, 8888);
        app = std::make_unique<CTKSApp>();
        theApp = app.get();
        screen.Create(800, 600);
        screen.FillRect(0, 0, 800, 600, 30, 90, 150);
        // The pictures the training screen and the date window look up by name in the archive.
        const std::vector<ArchiveMember> members = {
            Solid(u8"パラメータ.BMP", 130, 210, 200), Solid(u8"白羽体力.BMP", 130, 210, 200),
            Solid(u8"コマンドC.BMP", 130, 210, 200),  Solid(u8"日付.BMP", 120, 60, 200),
            Solid(u8"コマンドA.BMP", 130, 180, -1),   Solid(u8"コマンドB.BMP", 130, 180, -1),
            Solid(u8"調教終了A.BMP", 130, 36, -1),    Solid(u8"調教終了B.BMP", 130, 36, -1)};
        // The archive is packed with the game key, and the same key is set before opening it.
        platform::WriteFileAtomic(dir.Path("Pict.arc"),
                                  PackArchive(members, false, CArchive::kGameKey));
        archive.SetKey(CArchive::kGameKey);
        archive.Open(dir.Path("Pict.arc"));
    }
    // Teardown runs in reverse order: tasks are cleared while theApp is still set, then the
    // application is freed and the system removed.
    ~Setup() {
        app->tasks.Clear();
        theApp = nullptr;
        app.reset();
        platform::RemoveSystem();
    }
    screens::StoryScreenServices Services() {
        // Hands out references to this object's members, so any screen built from them must not
        // outlive the Setup.
        return {.backBuffer = screen, .cross = cross, .settings = settings, .pictures = &archive};
    }

    ScopedTempDir dir;
    std::unique_ptr<CTKSApp> app;
    CDirectDrawSurface screen;
    effects::CCross cross;
    persist::SystemData settings{};
    CArchive archive;
};

void BM_TrainingScreenChoosingFrame(benchmark::State& state) {
    Setup setup;
    CTrainingScreen training(setup.Services());
    script::TrainingRequest request;
    request.commandShown = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    request.values = {50, 12, 20, 30, 40, 50, 60};
    CWaitToken waiter;
    training.Open(request, waiter);
    // Frames run untimed, 33 ms apart on the headless clock, until the screen is choosing and no
    // longer waiting. Only frames in that state are timed.
    while (training.state != TrainingState::Choosing || training.token.IsWaiting()) {
        platform::Sys().Sleep(33);
        setup.app->RunFrame();
    }
    for (auto _ : state) setup.app->RunFrame();
}
BENCHMARK(BM_TrainingScreenChoosingFrame)->Unit(benchmark::kMicrosecond);

void BM_DateWindowPicture(benchmark::State& state) {
    Setup setup;
    CDateWindow window(setup.Services());
    window.SetDate(8, 15, 0, false);
    CDirectDrawSurface picture;
    picture.Create(800, 600);
    // The date is set once, and each iteration draws the whole picture again.
    for (auto _ : state) window.Draw(picture);
}
BENCHMARK(BM_DateWindowPicture)->Unit(benchmark::kMicrosecond);

}  // namespace
