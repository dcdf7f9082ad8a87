/*
 * Builds the player's XDG settings and data paths from the environment and creates or probes
 * directories with POSIX calls.
 */
#include "platform/UserDirs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/Files.h"

namespace platform {
namespace {

// $NAME when it is set to an absolute path (the rules ignore relative ones), else ~/fallback.
std::string BaseDirectory(const char* name, const char* fallback) {
    if (const char* value = std::getenv(name); value && value[0] == '/') return value;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/" + fallback;
    // With no usable HOME either, the directory falls under /tmp.
    return std::string("/tmp/") + fallback;
}

}  // namespace

std::string PlayerConfigDirectory() {
    return BaseDirectory("XDG_CONFIG_HOME", ".config") + "/vesperine/";
}

std::string PlayerDataDirectory() {
    return BaseDirectory("XDG_DATA_HOME", ".local/share") + "/vesperine/";
}

bool MakeDirectories(const std::string& nativePath) {
    // Each prefix up to a '/' is made in turn, starting after the first character so a leading '/'
    // never gives an empty path; failures such as an existing directory are ignored and the final
    // stat decides.
    for (size_t slash = nativePath.find('/', 1); slash != std::string::npos;
         slash = nativePath.find('/', slash + 1)) {
        ::mkdir(nativePath.substr(0, slash).c_str(), 0755);
    }
    ::mkdir(nativePath.c_str(), 0755);
    struct stat st;
    return ::stat(nativePath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CanWriteIn(std::string_view enginePath) {
    std::string probe = NativePath(enginePath);
    if (!probe.empty() && probe.back() != '/') probe += '/';
    probe += ".vesperine-write-probe-XXXXXX";
    // mkstemp replaces the X's with a unique name and creates the file exclusively, so no existing
    // file is touched.
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

}  // namespace platform
