/*
 * Runs one-shot timers on one worker thread, with one mutex guarding every field and one condition
 * variable signalled by Start, AdvanceTo, the destructor and each finished callback. Loop takes
 * the earliest due timer, removes it and calls it with the lock released, so a callback may itself
 * Start or Cancel timers.
 */
#include "platform/TimerThread.h"

#include <chrono>

namespace platform {

// Members are built in declaration order: now_ is ready before virtualNow_ reads it, and thread_,
// declared last, starts Loop only after everything else exists.
TimerThread::TimerThread(Clock now, bool virtualTime)
    : now_(std::move(now)),
      virtualTime_(virtualTime),
      virtualNow_(now_()),
      thread_([this] { Loop(); }) {}

TimerThread::~TimerThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

std::uint32_t TimerThread::Start(std::uint32_t delayMs, std::function<void()> callback) {
    std::lock_guard lock(mutex_);
    std::uint32_t id = nextId_++;
    // Ids skip 0 when the counter wraps, since runningId_ uses 0 for no callback running.
    if (nextId_ == 0) nextId_ = 1;
    const std::uint32_t base = virtualTime_ ? virtualNow_ : now_();
    timers_[id] = Timer{base + delayMs, std::move(callback)};
    changed_.notify_all();
    return id;
}

void TimerThread::Cancel(std::uint32_t id) {
    std::unique_lock lock(mutex_);
    timers_.erase(id);
    // A callback cancelling a timer on the timer thread returns here, since waiting would block on
    // itself.
    if (std::this_thread::get_id() == thread_.get_id()) return;
    changed_.wait(lock, [&] { return runningId_ != id; });
}

void TimerThread::AdvanceTo(std::uint32_t now) {
    std::unique_lock lock(mutex_);
    virtualNow_ = now;
    advancing_ = true;
    changed_.notify_all();
    // Loop clears advancing_ only after a pass finds nothing due, so every callback due by `now`,
    // including those started by such callbacks, has run when this returns.
    changed_.wait(lock, [&] { return !advancing_ || stopping_; });
}

bool TimerThread::Due(const Timer& timer, std::uint32_t now) const {
    // The signed difference survives the 2^32 wrap: due 0xFFFFFFF0 and now 0x10 give 0x20, so the
    // timer is due.
    return static_cast<std::int32_t>(now - timer.due) >= 0;
}

void TimerThread::Loop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const std::uint32_t now = virtualTime_ ? virtualNow_ : now_();
        auto due = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (Due(it->second, now) &&
                (due == timers_.end() ||
                 static_cast<std::int32_t>(it->second.due - due->second.due) < 0)) {
                due = it;
            }
        }
        if (due != timers_.end()) {
            runningId_ = due->first;
            auto callback = std::move(due->second.callback);
            timers_.erase(due);
            lock.unlock();
            callback();
            lock.lock();
            runningId_ = 0;
            changed_.notify_all();
            continue;
        }
        if (virtualTime_) {
            if (advancing_) {
                advancing_ = false;
                changed_.notify_all();
            }
            changed_.wait(lock);
        } else if (timers_.empty()) {
            changed_.wait(lock);
        } else {
            std::uint32_t wait = UINT32_MAX;
            // No timer is due here, so each due - now is a positive distance; a Start or a
            // spurious wakeup just makes the loop recompute it.
            for (const auto& [id, timer] : timers_) wait = std::min(wait, timer.due - now);
            changed_.wait_for(lock, std::chrono::milliseconds(wait));
        }
    }
}

}  // namespace platform
