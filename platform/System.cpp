#include "platform/System.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
// A system still installed when the process exits was left there by exit() from inside a
// library (Xlib ends the process so when its display connection is lost): it is told so before
// it is destroyed, since tearing it down the normal way can wait for ever on what is gone.
struct InstalledSystem {
    std::unique_ptr<System> system;
    ~InstalledSystem() {
        if (system) system->AbandonAtExit();
    }
};

std::unique_ptr<System>& Installed() {
    static InstalledSystem installed;
    return installed.system;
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
