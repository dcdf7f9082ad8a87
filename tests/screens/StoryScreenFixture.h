#pragma once
// The story's screens run on the headless backend: a virtual clock, an application frame whose
// task list and dispatcher they join, an 800 x 600 screen in the 8888 format showing a plain
// scene, the "Cross" dissolve, the player's settings and a picture archive of the test's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/TKSApp.h"
#include "effects/CrossTransitions.h"
#include "persist/SystemDataRecord.h"
#include "platform/WinDefs.h"
#include "platform/headless/HeadlessSystem.h"
#include "resource/Archive.h"
#include "resource/ArchivePacker.h"
#include "screens/StoryScreen.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/SceneFixture.h"

class StoryScreenTest : public ::testing::Test {
  protected:
    static constexpr std::uint32_t kScene = 0x1E5A96;  // the scene under the screens (RGB)

    void SetUp() override {
        platform::HeadlessOptions options;
        options.logPath = dir.Path("log.txt");
        platform::InstallSystem(std::make_unique<platform::HeadlessSystem>(std::move(options)));
        gt::UseMode({0, 8888});
        app = std::make_unique<CTKSApp>();
        theApp = app.get();
        ASSERT_EQ(screen.Create(800, 600), 0);
        screen.FillRect(0, 0, 800, 600, kScene >> 16, (kScene >> 8) & 0xFF, kScene & 0xFF);
    }
    void TearDown() override {
        app->tasks.Clear();
        theApp = nullptr;
        app.reset();
        platform::RemoveSystem();
    }

    // The members (Shift-JIS names) as the screens' picture archive.
    void UsePictures(const std::vector<ArchiveMember>& members) {
        ASSERT_TRUE(platform::WriteFileAtomic(dir.Path("Pict.arc"),
                                              PackArchive(members, false, CArchive::kGameKey)));
        archive.SetKey(CArchive::kGameKey);
        ASSERT_TRUE(archive.Open(dir.Path("Pict.arc")));
    }

    screens::StoryScreenServices Services() {
        return {.backBuffer = screen,
                .cross = cross,
                .settings = settings,
                .pictures = &archive,
                .skipMode = [this] { return skipMode; }};
    }

    // Lets `ms` pass on the clock, then runs one frame.
    void Frame(std::uint32_t ms = 10) {
        platform::Sys().Sleep(ms);
        app->RunFrame();
    }
    // Frames of 10 ms until `done` holds; the milliseconds that took, or -1 after `limit`.
    template <class Done>
    int RunUntil(Done done, int limit = 10000) {
        for (int ms = 0; ms <= limit; ms += 10) {
            if (done()) return ms;
            Frame();
        }
        return -1;
    }
    std::int32_t Send(std::uint32_t message, std::uint32_t wParam = 0, int x = 0, int y = 0) {
        const auto position = static_cast<std::int32_t>((static_cast<std::uint32_t>(y) << 16) |
                                                        static_cast<std::uint32_t>(x));
        return app->window.dispatcher.Dispatch(0, message, wParam, position);
    }
    void Click(int x, int y) {
        Send(platform::WM_MOUSEMOVE, 0, x, y);
        Send(platform::WM_LBUTTONDOWN, 0, x, y);
        Send(platform::WM_LBUTTONUP, 0, x, y);
    }
    std::uint32_t Pixel(int x, int y) { return gt::GetPixel(screen, x, y) & 0xFFFFFF; }
    // How many pixels of the rectangle differ from `colour`.
    int CountOtherThan(std::uint32_t colour, int x0, int y0, int w, int h) {
        int count = 0;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) count += Pixel(x, y) != colour;
        }
        return count;
    }

    scenetest::TestDirectory dir;
    std::unique_ptr<CTKSApp> app;
    CDirectDrawSurface screen;
    effects::CCross cross;
    persist::SystemData settings{};
    CArchive archive;
    bool skipMode = false;
    CWaitToken waiter;
};
