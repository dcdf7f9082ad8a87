#include "platform/UserDirs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/Files.h"

namespace platform {
namespace {

std::string FromEnvironment(const char* variable, const char* underHome) {
    if (const char* value = std::getenv(variable); value && *value) return value;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + underHome;
    return "/tmp";
}

}  // namespace

std::string ConfigHome() {
    return FromEnvironment("XDG_CONFIG_HOME", "/.config");
}

std::string DataHome() {
    return FromEnvironment("XDG_DATA_HOME", "/.local/share");
}

bool CreateDirectories(std::string_view nativePath) {
    const std::string path(nativePath);
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0755);
    }
    ::mkdir(path.c_str(), 0755);
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CanWriteIn(std::string_view enginePath) {
    std::string probe = NativePath(enginePath);
    if (!probe.empty() && probe.back() != '/') probe += '/';
    probe += ".vesperine-write-probe-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

}  // namespace platform
