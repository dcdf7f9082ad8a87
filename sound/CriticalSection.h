#pragma once
// The lock of the sound layer: recursive, like a Win32 critical section.
#include <mutex>

class CCriticalSection {
  public:
    void Enter() { mutex_.lock(); }
    void Leave() { mutex_.unlock(); }

  private:
    std::recursive_mutex mutex_;
};

// Holds a critical section for a scope.
class CLockGuard {
  public:
    explicit CLockGuard(CCriticalSection& section) : section_(section) { section_.Enter(); }
    ~CLockGuard() { section_.Leave(); }
    CLockGuard(const CLockGuard&) = delete;
    CLockGuard& operator=(const CLockGuard&) = delete;

  private:
    CCriticalSection& section_;
};
