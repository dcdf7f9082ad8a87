#pragma once
// Conversion between Shift-JIS (code page 932), the engine's text encoding, and UTF-8, the
// encoding of the Linux desktop, terminals and file names.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Bytes that have no UTF-8 form become U+FFFD.
std::string SjisToUtf8(std::string_view sjis);
// Empty when the text has a character without a Shift-JIS form.
std::optional<std::string> Utf8ToSjis(std::string_view utf8);
bool IsValidUtf8(std::string_view text);

}  // namespace platform
