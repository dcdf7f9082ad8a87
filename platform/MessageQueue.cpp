/*
 * A mutex-guarded first-in first-out deque of messages, so any thread may post while the interface
 * thread peeks at and removes messages.
 */
#include "platform/MessageQueue.h"

namespace platform {

void MessageQueue::Post(const Message& message) {
    std::lock_guard lock(mutex_);
    messages_.push_back(message);
}

void MessageQueue::PostQuit(int exitCode) {
    Post(Message{0, WM_QUIT, static_cast<std::uint32_t>(exitCode), 0});
}

bool MessageQueue::Peek(Message* out, bool remove) {
    std::lock_guard lock(mutex_);
    if (messages_.empty()) return false;
    // A null `out` just tests whether a message is waiting, optionally dropping it.
    if (out) *out = messages_.front();
    if (remove) messages_.pop_front();
    return true;
}

void MessageQueue::Clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
}

}  // namespace platform
