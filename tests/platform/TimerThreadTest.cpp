/*
 * TimerThread is tested here on a virtual clock: it is built with a function returning the current
 * time, the tests move `now` and call AdvanceTo, and expect due callbacks to run on another thread
 * in due-time order, cancelled ones to be skipped, and a callback to be able to start the next
 * timer.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/TimerThread.h"

namespace {

TEST(TimerThreadTest, VirtualTimersRunOnTheTimerThreadWhenTheClockReachesThem) {
    std::uint32_t now = 1000;
    platform::TimerThread timers([&] { return now; }, true);
    std::mutex mutex;
    std::vector<int> fired;
    std::thread::id callbackThread;
    auto record = [&](int label) {
        return [&, label] {
            std::lock_guard lock(mutex);
            fired.push_back(label);
            callbackThread = std::this_thread::get_id();
        };
    };
    timers.Start(500, record(500));
    timers.Start(100, record(100));
    const std::uint32_t cancelled = timers.Start(200, record(200));
    timers.Cancel(cancelled);
    // One short of the earliest due time, 1000 + 100.
    now = 1099;
    timers.AdvanceTo(now);
    EXPECT_TRUE(fired.empty());
    now = 1600;
    timers.AdvanceTo(now);
    EXPECT_EQ((std::vector<int>{100, 500}), fired);
    EXPECT_NE(std::this_thread::get_id(), callbackThread);
}

TEST(TimerThreadTest, CallbackMayStartTheNextTimer) {
    std::uint32_t now = 0;
    platform::TimerThread timers([&] { return now; }, true);
    std::atomic<int> ticks = 0;
    std::function<void()> tick = [&] {
        ++ticks;
        timers.Start(500, tick);
    };
    timers.Start(500, tick);
    // Started at 0 with a 500 period, the timer fires at 500, 1000, 1500 and 2000; the one due at
    // 2500 is never reached.
    for (now = 0; now <= 2000; now += 100) timers.AdvanceTo(now);
    EXPECT_EQ(4, ticks.load());
}

}  // namespace
