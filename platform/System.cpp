#include "platform/System.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
std::unique_ptr<System>& Installed() {
    static std::unique_ptr<System> system;
    return system;
}
}  // namespace

System& Sys() {
    auto& system = Installed();
    if (!system) {
        std::fputs("platform: no system backend installed\n", stderr);
        std::abort();
    }
    return *system;
}

void InstallSystem(std::unique_ptr<System> system) {
    Installed() = std::move(system);
}

std::unique_ptr<System> RemoveSystem() {
    return std::move(Installed());
}

}  // namespace platform
