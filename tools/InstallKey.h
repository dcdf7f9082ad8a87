#pragma once
// The registry values the installer records for a game directory.
#include <optional>
#include <string>

#include "platform/Registry.h"

struct InstallChoices {
    std::string directory;
    std::optional<std::string> script, pict, bgm, se, voice;
    std::uint32_t installType = 1;
    std::string mediaType = "DVD";
};

// INSTALL_PATH is the absolute directory with a trailing slash; each archive defaults to the file
// of its standard name in the directory, found without regard to case.
platform::RegistryKey BuildInstallKey(const InstallChoices& choices);
