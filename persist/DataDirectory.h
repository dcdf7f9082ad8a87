#pragma once
// Where the player's files (saves, "sys\" files) live: in the game directory, as the game has
// always kept them, or, when that directory cannot be written (a system-wide install, a
// read-only medium), in "<game>/" under the player's data directory of this program. The first time
// a game is redirected its existing files are copied over, so nothing the player had is lost.
#include <string>
#include <string_view>

namespace persist {

struct DataDirectoryChoice {
    std::string path;         // engine path, ending with a separator
    bool redirected = false;  // the game directory cannot be written
    bool created = false;     // the redirected directory was made just now
};

// "<playerData>/<game>/", <game> being the install directory's own name ("game" when it has
// none); `playerData` is the player's data directory of this program ("…/vesperine/"). Both
// paths are engine paths; the install path ends with a separator.
std::string RedirectedDataDirectory(std::string_view playerData, std::string_view installPath);
// The install path when `installWritable`; otherwise the redirected directory, made when missing.
DataDirectoryChoice ChooseDataDirectory(std::string_view installPath, bool installWritable,
                                        std::string_view playerData);

}  // namespace persist
