#pragma once
// The player's own directories after the XDG base directory rules: settings under
// $XDG_CONFIG_HOME (default ~/.config), data under $XDG_DATA_HOME (default ~/.local/share).
#include <string>
#include <string_view>

namespace platform {

// Without a trailing separator.
std::string ConfigHome();
std::string DataHome();
// Creates `nativePath` and every missing directory on the way; true when it exists afterwards.
bool CreateDirectories(std::string_view nativePath);
// True when a file can be created in the directory (a probe file is made and removed).
bool CanWriteIn(std::string_view enginePath);

}  // namespace platform
