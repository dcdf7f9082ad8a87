#pragma once
// Transitions run on the headless backend: a virtual clock, an application frame whose task list
// and dispatcher the transitions join, and three 800 x 600 pictures in the 8888 format (the
// screen, the old scene and the new one, each with its own pattern of bands).
#include <gtest/gtest.h>

#include <memory>

#include "app/TKSApp.h"
#include "effects/Transition.h"
#include "graphics/DirectDrawSurface.h"
#include "platform/WinDefs.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/HeadlessFixture.h"

class TransitionTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        gt::UseMode({0, 8888});
        app = std::make_unique<CTKSApp>();
        theApp = app.get();
        for (CDirectDrawSurface* s : {&screen, &oldPic, &newPic}) ASSERT_EQ(s->Create(800, 600), 0);
        Bands(oldPic, 200, 40, 40, 100);
        Bands(newPic, 20, 60, 220, 70);
        screen.Blt(0, 0, 800, 600, oldPic, 0, 0, BlendCopy);
    }
    void TearDown() override {
        app->tasks.Clear();
        theApp = nullptr;
        app.reset();
        HeadlessTest::TearDown();
    }

    // A picture of crossing bands `period` pixels wide around the colour (r, g, b).
    static void Bands(CDirectDrawSurface& s, int r, int g, int b, int period) {
        s.FillRect(0, 0, 800, 600, r, g, b);
        for (int x = 0; x < 800; x += 2 * period) s.FillRect(x, 0, period, 600, r / 2, g, b / 2);
        for (int y = 0; y < 600; y += 2 * period)
            s.FillRect(0, y, 800, period / 2, 255 - r, 255 - g, b);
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
    bool ScreenIs(CDirectDrawSurface& picture) {
        return gt::Snapshot(screen) == gt::Snapshot(picture);
    }

    std::unique_ptr<CTKSApp> app;
    CDirectDrawSurface screen;
    CDirectDrawSurface oldPic;
    CDirectDrawSurface newPic;
    CWaitToken waiter;
};
