#pragma once
// The posted-message queue of the user-interface thread, shared by the backends.
#include <deque>
#include <mutex>

#include "platform/System.h"

namespace platform {

class MessageQueue {
  public:
    void Post(const Message& message);
    void PostQuit(int exitCode);
    // Copies the first message into `out`; removes it when `remove` is set.
    bool Peek(Message* out, bool remove);
    void Clear();

  private:
    std::mutex mutex_;
    std::deque<Message> messages_;
};

}  // namespace platform
