/*
 * Reads the movie-skip setting. It creates "sys\" first so that a missing "setting.ini" can be
 * written with the default.
 */
#include "persist/SettingsFile.h"

#include <string>

#include "platform/Files.h"
#include "res/Text.h"
#include "resource/KeyValueFile.h"

namespace persist {

bool LoadSettingsFile(std::string_view dataDirectory) {
    const std::string directory = std::string(dataDirectory) + "sys\\";
    if (!platform::DirectoryExists(directory)) platform::CreateDirectory(directory);
    const std::string path = directory + "setting.ini";
    const char* key = res::Sjis(u8"ムービーの読み飛ばし");
    CKeyValueFile settings;
    // A file that loads is left untouched, even when the key is absent from it.
    if (settings.Load(path, nullptr)) return settings.Get(key).starts_with("ON");
    settings.Set(key, "OFF");
    settings.Save(path);
    return false;
}

}  // namespace persist
