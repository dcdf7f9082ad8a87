/*
 * Decides where the player's files live: the install path when it can be written, otherwise
 * "<playerData>/<game>/", where <game> is the last component of the install path. GameName strips
 * trailing separators and then walks back to the previous separator. When the redirected directory
 * is first made, the files of the install directory's "sys\" and "save\" folders are copied into
 * it.
 */
#include "persist/DataDirectory.h"

#include "platform/Files.h"
#include "platform/UserDirs.h"

namespace persist {
namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// Example: "C:/Games/Foo/" loses its trailing "/" and yields "Foo". "/" trims to empty, and "..",
// "." and "" all fall back to "game".
std::string_view GameName(std::string_view installPath) {
    while (!installPath.empty() && IsSeparator(installPath.back())) installPath.remove_suffix(1);
    size_t start = installPath.size();
    while (start > 0 && !IsSeparator(installPath[start - 1])) --start;
    const std::string_view name = installPath.substr(start);
    return name.empty() || name == "." || name == ".." ? "game" : name;
}

// The files of one folder of the game directory, copied into the same folder of `to`.
void CopyFolder(std::string_view from, std::string_view to, std::string_view folder) {
    // Plain concatenation, so `from` must already end with a separator.
    const std::string source = std::string(from) + std::string(folder);
    if (!platform::DirectoryExists(source)) return;
    const std::string target = std::string(to) + std::string(folder);
    platform::CreateDirectory(target);
    for (const std::string& name : platform::ListDirectory(source, "*")) {
        // A file that cannot be read is skipped without stopping the copy.
        if (const auto bytes = platform::ReadWholeFile(source + name))
            platform::WriteFileAtomic(target + name, *bytes);
    }
}

}  // namespace

std::string RedirectedDataDirectory(std::string_view playerData, std::string_view installPath) {
    std::string path(playerData);
    // Example: playerData "data" with install "x/Foo/" gives "data/Foo/".
    if (path.empty() || !IsSeparator(path.back())) path += '/';
    return path + std::string(GameName(installPath)) + "/";
}

DataDirectoryChoice ChooseDataDirectory(std::string_view installPath, bool installWritable,
                                        std::string_view playerData) {
    if (installWritable) return {std::string(installPath), false, false};
    DataDirectoryChoice choice{RedirectedDataDirectory(playerData, installPath), true, false};
    // An existing directory is returned with `created` false and nothing copied, so later runs
    // never overwrite the player's redirected files.
    if (platform::DirectoryExists(choice.path)) return choice;
    platform::MakeDirectories(platform::NativePath(choice.path));
    choice.created = true;
    for (const std::string_view folder : {"sys\\", "save\\"})
        CopyFolder(installPath, choice.path, folder);
    return choice;
}

}  // namespace persist
