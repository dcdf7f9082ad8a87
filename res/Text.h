#pragma once
// The program's own texts are written in UTF-8 in the sources and used as Shift-JIS at run time.
#include <string>
#include <string_view>

namespace res {

// The Shift-JIS form of a UTF-8 text, converted once and kept for the whole process.
const char* Sjis(std::u8string_view utf8);

// A message about a file the game lacks, with the file's name on a line of its own under it, so
// the player and the author see which file it is.
std::string NamingFile(const char* textSjis, std::string_view file);

// String-table resources: 1 is the window title, 2 the window class name.
const char* StringResource(int id);

// The About box's line under the program's name: the version of this program.
const char* AboutText();

}  // namespace res
