/*
 * Builds the registry values an installer records for one game directory. The directory is made
 * absolute and given a trailing slash. Each archive path is either the one the caller chose or the
 * standard archive name joined to that directory and passed through platform::NativePath.
 */
#include "tools/InstallKey.h"

#include <cstdlib>

#include "platform/Files.h"

namespace {

// An empty directory stands for ".". An existing directory is resolved through realpath. Otherwise
// a relative path is prefixed with what platform::CurrentDirectory returns, and an absolute one is
// kept as it is.
std::string AbsoluteDirectory(const std::string& dir) {
    std::string path = dir.empty() ? "." : dir;
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        path = real;
        std::free(real);
    } else if (path[0] != '/') {
        path = platform::CurrentDirectory() + path;
    }
    // The trailing slash lets archive names be appended directly, so "/srv/game" gives
    // "/srv/game/" and then "/srv/game/Script.arc".
    if (path.back() != '/') path += '/';
    return path;
}

}  // namespace

platform::RegistryKey BuildInstallKey(const InstallChoices& choices) {
    const std::string dir = AbsoluteDirectory(choices.directory);
    // A chosen path is used verbatim; only a default is built from the absolute directory.
    auto archive = [&](const std::optional<std::string>& given, const char* standardName) {
        return given ? *given : platform::NativePath(dir + standardName);
    };
    platform::RegistryKey key;
    key.strings["INSTALL_PATH"] = dir;
    key.strings["SCRIPT_ARC"] = archive(choices.script, "Script.arc");
    key.strings["PICT_ARC"] = archive(choices.pict, "Pict.arc");
    key.strings["BGM_ARC"] = archive(choices.bgm, "Bgm.arc");
    key.strings["SE_ARC"] = archive(choices.se, "Se.arc");
    key.strings["VOICE_ARC"] = archive(choices.voice, "Voice.arc");
    key.strings["MEDIA_TYPE"] = choices.mediaType;
    key.dwords["INSTALL_TYPE"] = choices.installType;
    return key;
}
