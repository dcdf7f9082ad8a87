#pragma once
// Scripts in the tests are written in UTF-8 and used as Shift-JIS, as the game stores them.
#include <string>
#include <string_view>

#include "platform/Sjis.h"

inline std::string Sjis(std::string_view utf8) {
    return platform::Utf8ToSjis(utf8).value();
}
