#pragma once
// Transitions run on the headless backend: a virtual clock, an application frame whose task list
// and dispatcher the transitions join, and three 800 x 600 pictures in the 8888 format (the
// screen, the old scene and the new one, each with its own pattern of bands). The two scenes are
// also written as "old.bmp" and "new.bmp" into the test's directory, the working directory.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/TKSApp.h"
#include "effects/Transition.h"
#include "graphics/Bmp.h"
#include "graphics/DirectDrawSurface.h"
#include "platform/Files.h"
#include "platform/WinDefs.h"
#include "platform/headless/HeadlessSystem.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/ToolRunner.h"

// B, G, R bytes of a w x h picture of crossing bands `period` pixels wide around (r, g, b).
inline std::vector<std::uint8_t> BandPixels(int w, int h, int r, int g, int b, int period) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool column = (x / period) % 2 == 1;
            const bool row = (y / period) % 4 == 0;
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * w + x) * 3];
            p[0] = static_cast<std::uint8_t>(row ? b / 2 : b);
            p[1] = static_cast<std::uint8_t>(row ? 255 - g : g);
            p[2] = static_cast<std::uint8_t>(column ? r / 2 : (row ? 255 - r : r));
        }
    }
    return pixels;
}

// Writes a BMP into the working directory; `alpha` may be empty.
inline void WriteBmp(const std::string& name, int w, int h, const std::vector<std::uint8_t>& bgr,
                     const std::vector<std::uint8_t>& alpha = {}) {
    ASSERT_TRUE(platform::WriteFileAtomic(
        name, bmp::Encode(w, h, bgr.data(), static_cast<std::size_t>(w) * 3,
                          alpha.empty() ? nullptr : alpha.data())));
}

class TransitionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::HeadlessOptions options;
        options.logPath = dir.Path("log.txt");
        platform::InstallSystem(std::make_unique<platform::HeadlessSystem>(std::move(options)));
        gt::UseMode({0, 8888});
        app = std::make_unique<CTKSApp>();
        theApp = app.get();
        WriteBmp("old.bmp", 800, 600, BandPixels(800, 600, 200, 40, 40, 100));
        WriteBmp("new.bmp", 800, 600, BandPixels(800, 600, 20, 60, 220, 70));
        ASSERT_EQ(screen.Create(800, 600), 0);
        ASSERT_EQ(oldPic.CreateFromFile("old.bmp", nullptr), 0);
        ASSERT_EQ(newPic.CreateFromFile("new.bmp", nullptr), 0);
        screen.Blt(0, 0, 800, 600, oldPic, 0, 0, BlendCopy);
    }
    void TearDown() override {
        app->tasks.Clear();
        theApp = nullptr;
        app.reset();
        platform::RemoveSystem();
    }

    // Lets `ms` pass on the clock, then runs one frame.
    void Frame(std::uint32_t ms = 0) {
        platform::Sys().Sleep(ms);
        app->RunFrame();
    }
    // The clock time (ms after the start) of the frame in which the transition ends, trying
    // every millisecond.
    std::uint32_t EndTime(effects::CTransition& transition) {
        for (std::uint32_t ms = 0; ms < 10000; ++ms) {
            Frame(ms == 0 ? 0 : 1);
            if (!transition.IsRunning()) return ms;
        }
        return 0;
    }
    std::int32_t Send(std::uint32_t message, std::uint32_t wParam = 0) {
        return app->window.dispatcher.Dispatch(0, message, wParam, 0);
    }
    // The pixel memory of an 800 x 600 surface, row by row.
    static std::vector<std::uint8_t> Pixels(CDirectDrawSurface& s) {
        const std::uint8_t* bits = s.Lock();
        return std::vector<std::uint8_t>(bits, bits + static_cast<std::size_t>(s.Pitch()) * 600);
    }
    // "CAPTION\tTEXT\tANSWER" of every message box so far (UTF-8).
    std::vector<std::string> MessageBoxes() const {
        std::ifstream in(dir.Path("log.txt"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return LogLines(lines, "msgbox");
    }
    bool ScreenIs(CDirectDrawSurface& picture) { return Pixels(screen) == Pixels(picture); }

    scenetest::TestDirectory dir;
    std::unique_ptr<CTKSApp> app;
    CDirectDrawSurface screen;
    CDirectDrawSurface oldPic;
    CDirectDrawSurface newPic;
    CWaitToken waiter;
};
