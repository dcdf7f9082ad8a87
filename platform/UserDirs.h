#pragma once
// The player's own directories, placed by the XDG base directory rules: settings under
// $XDG_CONFIG_HOME/vesperine/ (default ~/.config/vesperine/), files the game makes for the player
// (screenshots) under $XDG_DATA_HOME/vesperine/ (default ~/.local/share/vesperine/). Native
// paths, each with a trailing '/'.
#include <string>
#include <string_view>

namespace platform {

std::string PlayerConfigDirectory();
std::string PlayerDataDirectory();
// Creates the directory and every missing parent; false when it is not a directory afterwards.
bool MakeDirectories(const std::string& nativePath);
// True when a file can be created in the directory (an engine path): a probe file is made and
// removed, so read-only mounts and permissions are both seen.
bool CanWriteIn(std::string_view enginePath);

}  // namespace platform
