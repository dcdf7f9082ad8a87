#pragma once
// Named mutexes shared between processes: a lock file under $XDG_RUNTIME_DIR (fallback /tmp)
// held with flock() for as long as the owning object lives.
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class NamedMutex {
  public:
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // True when some process holds the mutex of that name.
    static bool Exists(std::string_view name);
    // Creates and holds the mutex; null when another process already holds it.
    static std::unique_ptr<NamedMutex> Create(std::string_view name);

  private:
    explicit NamedMutex(int fd) : fd_(fd) {}
    int fd_;
};

std::string NamedMutexPath(std::string_view name);

}  // namespace platform
