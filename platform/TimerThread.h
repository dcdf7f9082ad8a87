#pragma once
// One-shot timers whose callbacks run on a thread of their own, as multimedia timers do.
// In real time the thread waits on the steady clock; in virtual time it runs the callbacks that
// fall due when the owner advances the clock, and AdvanceTo returns once they have run.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace platform {

class TimerThread {
  public:
    using Clock = std::function<std::uint32_t()>;
    // `now` is the owner's millisecond clock; `virtualTime` selects the virtual mode.
    TimerThread(Clock now, bool virtualTime);
    ~TimerThread();
    TimerThread(const TimerThread&) = delete;
    TimerThread& operator=(const TimerThread&) = delete;

    // Runs `callback` once, `delayMs` from now. Returns the timer's id (never 0).
    std::uint32_t Start(std::uint32_t delayMs, std::function<void()> callback);
    // Cancels a pending timer; when its callback is running on another thread, waits for it.
    void Cancel(std::uint32_t id);
    // Virtual mode: the clock has reached `now`; runs every callback due by then.
    void AdvanceTo(std::uint32_t now);

  private:
    struct Timer {
        std::uint32_t due;
        std::function<void()> callback;
    };
    void Loop();
    bool Due(const Timer& timer, std::uint32_t now) const;

    Clock now_;
    const bool virtualTime_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::uint32_t, Timer> timers_;
    std::uint32_t nextId_ = 1;
    std::uint32_t runningId_ = 0;
    std::uint32_t virtualNow_ = 0;
    bool advancing_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace platform
