#pragma once
// Offers every window message to the registered listeners in registration order until one answers.
#include <list>
#include <mutex>

#include "task/Task.h"

class CEventDispatcher {
  public:
    static constexpr int kMaxListeners = 256;

    // False when full; true otherwise (also when already registered: a pending removal is
    // cancelled).
    bool Add(CEventListener* listener, bool persistent);
    std::int32_t Dispatch(WindowId window, std::uint32_t message, std::uint32_t wParam,
                          std::int32_t lParam);
    void SetDisabledByGroup(std::uint32_t low, std::uint32_t high, bool value);
    // A dialog's dispatcher answers 0 where a plain window's would call the default procedure.
    void SetDialog(bool dialog) { dialog_ = dialog; }
    int Count() const { return count_; }
    bool IsRegistered(const CEventListener* listener) const;

  private:
    void Purge();

    mutable std::recursive_mutex mutex_;
    int count_ = 0;
    std::list<CEventListener*> listeners_;
    int depth_ = 0;  // nested dispatches purge only when the outermost one ends
    bool dialog_ = false;
};
