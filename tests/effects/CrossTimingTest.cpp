// The time base of the dissolves: steps of msPerStep, the amount stepSize x steps, the old picture
// while no step has passed, and the end on the exact step; a click or Enter cuts them short.
#include <cstdlib>

#include "effects/CrossTransitions.h"
#include "tests/effects/TransitionFixture.h"

namespace effects {
namespace {

using CrossTest = TransitionTest;

struct CrossCase {
    std::int32_t time;
    std::uint32_t msPerStep;
    std::uint32_t stepSize;
    std::uint32_t endMs;  // steps x msPerStep until alpha 255
};

TEST_F(CrossTest, StepsAndTheEndFollowTheTime) {
    const CrossCase cases[] = {
        {1000, 3, 1, 255 * 3},  // 255 steps of 3 ms
        {100, 1, 2, 128},       // 128 steps of 1 ms
        {0, 1, 256, 1},         // as 1 ms: the new picture after the first millisecond
        {-1, 1, 256, 1},        // an empty argument reads as -1
        {512, 2, 1, 255 * 2},
    };
    CCross cross;
    for (const CrossCase& c : cases) {
        SCOPED_TRACE(c.time);
        screen.Blt(0, 0, 800, 600, oldPic, 0, 0, BlendCopy);
        ASSERT_TRUE(cross.Start(c.time, &screen, &oldPic, &newPic, true));
        EXPECT_EQ(cross.msPerStep, c.msPerStep);
        EXPECT_EQ(cross.stepSize, c.stepSize);
        EXPECT_EQ(EndTime(cross), c.endMs);
        EXPECT_TRUE(ScreenIs(newPic));
        Frame();  // the finished task leaves the list at the end of its sweep
    }
}

TEST_F(CrossTest, OldPictureUntilTheFirstStepThenABlend) {
    CCross cross;
    screen.FillRect(0, 0, 800, 600, 1, 2, 3);  // whatever the screen held before
    ASSERT_TRUE(cross.Start(1000, &screen, &oldPic, &newPic, true));
    Frame(2);  // 2 ms: no 3 ms step yet
    EXPECT_TRUE(ScreenIs(oldPic));
    EXPECT_TRUE(app->transitionRunning);
    Frame(382);  // 384 ms: step 128, alpha 128
    const std::uint32_t before = gt::GetPixel(oldPic, 10, 10) & 0xFF;
    const std::uint32_t after = gt::GetPixel(newPic, 10, 10) & 0xFF;
    const std::uint32_t mid = gt::GetPixel(screen, 10, 10) & 0xFF;
    EXPECT_NEAR(static_cast<double>(mid), (before * 127.0 + after * 128.0) / 255.0, 1.5);
    Frame(400);
    EXPECT_FALSE(cross.IsRunning());
    EXPECT_FALSE(app->transitionRunning);
}

TEST_F(CrossTest, ClickOrEnterShowsTheNewPictureNextFrameAndReleasesTheWaiter) {
    CCross cross;
    CCross2 cross2;
    struct Input {
        std::uint32_t message;
        std::uint32_t wParam;
        bool skips;
    };
    const Input inputs[] = {{platform::WM_LBUTTONUP, 0, true},
                            {platform::WM_KEYUP, platform::VK_RETURN, true},
                            {platform::WM_KEYUP, 'A', false},
                            {platform::WM_LBUTTONDOWN, 0, false}};
    for (const Input& input : inputs) {
        SCOPED_TRACE(input.message);
        screen.Blt(0, 0, 800, 600, oldPic, 0, 0, BlendCopy);
        ASSERT_TRUE(cross.Start(5000, &screen, &oldPic, &newPic, true));
        cross.SetSkippable(true);
        cross.token.SetNotify(&waiter);
        waiter.SetWaiting(true);
        Frame(100);
        EXPECT_EQ(Send(input.message, input.wParam), 0);  // the message goes on
        Frame(1);
        EXPECT_EQ(cross.IsRunning(), !input.skips);
        EXPECT_EQ(waiter.IsSignalled(), input.skips);
        EXPECT_EQ(ScreenIs(newPic), input.skips);
        if (cross.IsRunning()) {
            cross.skipRequest = 1;
            Frame(1);
        }
        EXPECT_FALSE(waiter.StillWaiting());
        Frame();
    }
    // Not skippable: clicks are ignored.
    ASSERT_TRUE(cross.Start(5000, &screen, &oldPic, &newPic, true));
    cross.SetSkippable(false);
    Send(platform::WM_LBUTTONUP);
    Frame(1);
    EXPECT_TRUE(cross.IsRunning());
    // "Cross2" shows the new picture on the skip frame and ends on the next one.
    cross.SetSkippable(true);
    Send(platform::WM_LBUTTONUP);
    Frame(1);
    EXPECT_FALSE(cross.IsRunning());
    screen.Blt(0, 0, 800, 600, oldPic, 0, 0, BlendCopy);
    ASSERT_TRUE(cross2.Start(5000, &screen, &newPic, true));
    cross2.SetSkippable(true);
    cross2.token.SetNotify(&waiter);
    waiter.SetWaiting(true);
    Send(platform::WM_KEYUP, platform::VK_RETURN);
    Frame(1);
    EXPECT_TRUE(ScreenIs(newPic));
    EXPECT_TRUE(cross2.IsRunning());
    Send(platform::WM_LBUTTONUP);  // clicked again: it still ends on this frame
    Frame(1);
    EXPECT_FALSE(cross2.IsRunning());
    EXPECT_TRUE(waiter.IsSignalled());
}

TEST_F(CrossTest, Cross2CompoundsOverTheScreen) {
    CCross2 cross2;
    ASSERT_TRUE(cross2.Start(1000, &screen, &newPic, true));
    Frame(2);
    EXPECT_TRUE(ScreenIs(oldPic));  // no step yet: the screen is left as it was
    std::uint32_t last = gt::GetPixel(screen, 10, 10) & 0xFF;
    const std::uint32_t target = gt::GetPixel(newPic, 10, 10) & 0xFF;
    for (int i = 0; i < 5; ++i) {
        Frame(30);
        const std::uint32_t now = gt::GetPixel(screen, 10, 10) & 0xFF;
        EXPECT_LT(std::abs(static_cast<int>(now) - static_cast<int>(target)),
                  std::abs(static_cast<int>(last) - static_cast<int>(target)));
        last = now;
    }
    Frame(800);
    EXPECT_FALSE(cross2.IsRunning());
    EXPECT_TRUE(ScreenIs(newPic));
}

TEST_F(CrossTest, StartedAgainInTheSweepItEndedRunsAgain) {
    // The waiting task resumes in the same sweep and may start the same transition at once.
    class Restarter : public CTask {
      public:
        void Run() {
            if (restart && !cross->IsRunning()) {
                restart = false;
                cross->Start(1000, screen, old, neu, true);
            }
        }
        CCross* cross = nullptr;
        CDirectDrawSurface *screen = nullptr, *old = nullptr, *neu = nullptr;
        bool restart = true;
    } restarter;
    restarter.SetProc(0, &Restarter::Run);
    CCross cross;
    restarter.cross = &cross;
    restarter.screen = &screen;
    restarter.old = &oldPic;
    restarter.neu = &newPic;
    ASSERT_TRUE(cross.Start(0, &screen, &oldPic, &newPic, true));
    app->tasks.Add(&restarter, PriorityNormal + 1);  // runs after the transition
    Frame(1);                                        // ends and is started again
    EXPECT_TRUE(cross.IsRunning());
    EXPECT_TRUE(app->tasks.Contains(&cross));
    Frame(2);
    EXPECT_TRUE(ScreenIs(oldPic));
    Frame(1000);
    EXPECT_FALSE(cross.IsRunning());
    app->tasks.Clear();
}

}  // namespace
}  // namespace effects
