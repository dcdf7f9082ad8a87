/*
 * Arms one-shot platform timers and records each one issued in a list under a mutex. Fire trims
 * that list from the timer thread by cancelling stale entries, and KillAndWait marks the timer
 * dead and cancels every entry left. Ids come from a counter that skips zero, because zero in
 * timerId means nothing is armed.
 */
#include "sound/MultiMediaTimer.h"

#include "platform/System.h"

CMultiMediaTimer::~CMultiMediaTimer() {
    KillAndWait();
}

void CMultiMediaTimer::Arm(std::uint32_t delayMs, Callback callback, void* argument) {
    std::lock_guard lock(issuedMutex_);
    if (dead_) return;
    // On wraparound the counter goes from 0 to 1, since an id of 0 could never match IsArmed().
    if (++lastId_ == 0) lastId_ = 1;
    const std::uint32_t id = lastId_;
    timerId = id;
    const std::uint32_t platformId = platform::Sys().StartTimer(
        delayMs, [this, id, callback, argument] { Fire(id, callback, argument); });
    issued_.push_back({id, platformId});
}

// Runs on the timer thread. Timers killed earlier are cancelled here, where cancelling never
// waits, so that the list stays short.
void CMultiMediaTimer::Fire(std::uint32_t id, Callback callback, void* argument) {
    {
        std::lock_guard lock(issuedMutex_);
        const std::uint32_t armed = timerId;
        // Only the timer now firing and the one currently armed stay listed; every other entry
        // belongs to a timer that was replaced by Arm or killed, so it is cancelled and dropped.
        std::erase_if(issued_, [&](const Issued& t) {
            if (t.id == id || t.id == armed) return false;
            platform::Sys().CancelTimer(t.platformId);
            return true;
        });
    }
    callback(id, argument);
}

void CMultiMediaTimer::KillAndWait() {
    std::vector<Issued> issued;
    {
        std::lock_guard lock(issuedMutex_);
        dead_ = true;
        timerId = 0;
        issued.swap(issued_);
    }
    for (const Issued& t : issued) platform::Sys().CancelTimer(t.platformId);
}
