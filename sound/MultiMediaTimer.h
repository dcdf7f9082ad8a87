#pragma once
// A one-shot timer whose callback runs on the platform's timer thread (a multimedia timer).
// Kill never waits, so that it may be called while holding a lock the callback takes: the
// callback of a killed timer finds its id no longer armed and must return at once. Before the
// owner goes away, KillAndWait (without such locks held) makes sure no callback runs any more.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

class CMultiMediaTimer {
  public:
    // `id` is the id that was armed; compare it with IsArmed() before doing anything.
    using Callback = void (*)(std::uint32_t id, void* argument);

    CMultiMediaTimer() = default;
    virtual ~CMultiMediaTimer();
    CMultiMediaTimer(const CMultiMediaTimer&) = delete;
    CMultiMediaTimer& operator=(const CMultiMediaTimer&) = delete;

    // Runs `callback(id, argument)` once after `delayMs`; an earlier armed timer is killed.
    void Arm(std::uint32_t delayMs, Callback callback, void* argument);
    void Kill() { timerId = 0; }
    std::uint32_t IsArmed() const { return timerId; }
    // Kills the timer for good and waits until no callback of it is pending or running.
    void KillAndWait();

    std::atomic<std::uint32_t> timerId{0};
    const std::uint32_t resolution = 1;  // ms; the platform's timers have no coarser period

  private:
    struct Issued {
        std::uint32_t id;          // ours
        std::uint32_t platformId;  // the platform timer's
    };
    void Fire(std::uint32_t id, Callback callback, void* argument);

    std::mutex issuedMutex_;
    std::vector<Issued> issued_;  // platform timers that may still be pending or running
    std::uint32_t lastId_ = 0;
    bool dead_ = false;
};
