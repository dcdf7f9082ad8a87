/*
 * Checks CFrameTimer's pacing against the fixture's clock, whose exact readings the assertions
 * rely on. SetFps sets the rate, and WaitFrame waits until the next point of the schedule. After a
 * moderately late frame it catches up without moving the schedule, and after a very late frame, or
 * when the rate is turned back on after 0, it starts the schedule again from the current time.
 * RunFrames times a simulated piece of work plus WaitFrame for each frame.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "base/FrameTimer.h"
#include "platform/System.h"
#include "tests/support/HeadlessFixture.h"

namespace {

class FrameTimerTest : public HeadlessTest {
  protected:
    // Runs `frames` frames whose work takes `workMs` each; returns each frame's length.
    std::vector<std::uint32_t> RunFrames(CFrameTimer& timer, int frames, std::uint32_t workMs = 0) {
        std::vector<std::uint32_t> lengths;
        for (int i = 0; i < frames; ++i) {
            const std::uint32_t start = Now();
            platform::Sys().Sleep(workMs);
            timer.WaitFrame();
            lengths.push_back(Now() - start);
        }
        return lengths;
    }
};

TEST_F(FrameTimerTest, ThirtyFramesPerSecondAlternateThirtyThreeAndThirtyFour) {
    CFrameTimer timer;
    timer.SetFps(30);
    // At 30 fps a frame is 33 1/3 ms. The two 30-frame sums, 999 and 1000, show that the third of
    // a millisecond is carried from frame to frame rather than lost.
    auto lengths = RunFrames(timer, 60);
    EXPECT_EQ((std::vector<std::uint32_t>{33, 33, 33, 34, 33, 33, 34}),
              std::vector<std::uint32_t>(lengths.begin(), lengths.begin() + 7));
    EXPECT_EQ(999u, std::accumulate(lengths.begin(), lengths.begin() + 30, 0u));
    EXPECT_EQ(1000u, std::accumulate(lengths.begin() + 30, lengths.end(), 0u));
}

TEST_F(FrameTimerTest, ModeratelyLateFrameIsCaughtUpWithoutChangingTheSchedule) {
    CFrameTimer timer;
    timer.SetFps(30);
    const std::uint32_t start = Now();
    // A frame whose work takes 100 ms overruns its 33 ms slot.
    RunFrames(timer, 1, 100);
    // The following frames do not sleep until the schedule is met again.
    auto lengths = RunFrames(timer, 2);
    // Both catch-up frames return at once, without sleeping.
    EXPECT_EQ((std::vector<std::uint32_t>{0, 0}), lengths);
    lengths = RunFrames(timer, 3);
    // Four frames of 33, 33, 33, 34 ms end 133 ms after the start; the late one pushed past them.
    EXPECT_EQ(start + 33 + 33 + 33 + 34 + 33 + 33, Now());
    // By the last of these frames the schedule has been met again, so that frame waits.
    EXPECT_GT(lengths.back(), 0u);
}

TEST_F(FrameTimerTest, VeryLateFrameRestartsTheScheduleFromNow) {
    CFrameTimer timer;
    timer.SetFps(30);
    RunFrames(timer, 1, 300);
    const std::uint32_t afterLate = Now();
    RunFrames(timer, 1);
    // After 300 ms of work the next frame ends 33 ms after the late one instead of catching up, so
    // the schedule was started again.
    EXPECT_EQ(afterLate + 33, Now());
}

TEST_F(FrameTimerTest, ZeroFpsNeverSleepsAndThirtyRestartsFromNow) {
    CFrameTimer timer;
    timer.SetFps(30);
    RunFrames(timer, 2);
    timer.SetFps(0);
    const std::uint32_t base = timer.base;
    auto lengths = RunFrames(timer, 5, 7);
    // At 0 fps each frame lasts only its 7 ms of work, and base stays where it was.
    EXPECT_EQ((std::vector<std::uint32_t>(5, 7)), lengths);
    EXPECT_EQ(base, timer.base);
    timer.SetFps(30);
    const std::uint32_t restart = Now();
    RunFrames(timer, 1);
    // Turning the rate back on starts the schedule from the moment SetFps(30) is called.
    EXPECT_EQ(restart + 33, Now());
}

}  // namespace
