/*
 * Keeps a list of message listeners and offers each window message to them in order until one
 * answers nonzero; otherwise it falls back to the platform's default procedure, unless the
 * dispatcher serves a dialog. Removal is deferred: a listener flagged removeRequested is skipped
 * at once but erased only by Purge, when the outermost Dispatch ends. A recursive mutex lets a
 * listener add listeners or dispatch again from inside its own WndProc on the same thread.
 */
#include "task/EventDispatcher.h"

#include <algorithm>

#include "platform/System.h"

bool CEventDispatcher::Add(CEventListener* listener, bool persistent) {
    std::lock_guard lock(mutex_);
    if (count_ == kMaxListeners) return false;
    // Re-adding a listener that awaits removal keeps it with its old persistent flag, and count_
    // does not grow.
    if (IsRegistered(listener)) {
        listener->removeRequested = false;
        return true;
    }
    listener->persistent = persistent;
    listeners_.push_back(listener);
    ++count_;
    return true;
}

bool CEventDispatcher::IsRegistered(const CEventListener* listener) const {
    std::lock_guard lock(mutex_);
    return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

std::int32_t CEventDispatcher::Dispatch(WindowId window, std::uint32_t message,
                                        std::uint32_t wParam, std::int32_t lParam) {
    std::int32_t result = 0;
    {
        std::lock_guard lock(mutex_);
        ++depth_;
        for (CEventListener* listener : listeners_) {
            if (listener->removeRequested || listener->disabled) continue;
            result = listener->WndProc(window, message, wParam, lParam);
            if (result != 0) break;
        }
        --depth_;
        if (depth_ == 0) Purge();
    }
    if (result != 0 || dialog_) return result;
    return platform::Sys().DefWindowProc(platform::Message{window, message, wParam, lParam});
}

void CEventDispatcher::Purge() {
    for (auto it = listeners_.begin(); it != listeners_.end();) {
        CEventListener* listener = *it;
        if (!listener->removeRequested) {
            ++it;
            continue;
        }
        listener->removeRequested = false;
        // Removal lifts a group disable from a non-persistent listener, so if it is added again it
        // starts enabled.
        if (!listener->persistent) listener->disabled = false;
        it = listeners_.erase(it);
        --count_;
    }
}

void CEventDispatcher::SetDisabledByGroup(std::uint32_t low, std::uint32_t high, bool value) {
    std::lock_guard lock(mutex_);
    for (CEventListener* listener : listeners_) {
        // Both group bounds are inclusive, and persistent listeners are left as they are.
        if (listener->group >= low && listener->group <= high && !listener->persistent) {
            listener->disabled = value;
        }
    }
}
