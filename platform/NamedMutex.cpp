/*
 * A cross-process named mutex made from an exclusive flock on a lock file. The lock is held while
 * the descriptor stays open and is released when it is closed or the process exits.
 */
#include "platform/NamedMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {
namespace {

constexpr int kHeldElsewhere = -1;
constexpr int kNoLockFile = -2;

// Opens the lock file and tries to take it; returns the descriptor holding it or an error above.
int TakeLock(std::string_view name) {
    // O_CREAT makes the file on first use. LOCK_NB makes the call fail at once when the lock is
    // held, instead of waiting.
    int fd = ::open(NamedMutexPath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return kNoLockFile;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return kHeldElsewhere;
    }
    return fd;
}

}  // namespace

std::string NamedMutexPath(std::string_view name) {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    // When XDG_RUNTIME_DIR is unset or empty, /tmp is used, so the name "game" gives
    // "/tmp/game.lock".
    std::string path = dir && *dir ? dir : "/tmp";
    return path + "/" + std::string(name) + ".lock";
}

bool NamedMutex::Exists(std::string_view name) {
    int fd = TakeLock(name);
    // Probing takes the lock for a moment and releases it; a lock file that cannot be opened
    // counts as not existing.
    if (fd == kHeldElsewhere) return true;
    if (fd >= 0) ::close(fd);
    return false;
}

std::unique_ptr<NamedMutex> NamedMutex::Create(std::string_view name) {
    int fd = TakeLock(name);
    if (fd < 0) return nullptr;
    return std::unique_ptr<NamedMutex>(new NamedMutex(fd));
}

NamedMutex::~NamedMutex() {
    ::close(fd_);
}

}  // namespace platform
