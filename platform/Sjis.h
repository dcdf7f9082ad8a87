#pragma once
// Conversion between Shift-JIS (code page 932), the engine's text encoding, and UTF-8, the
// encoding of the Linux desktop, terminals and file names.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Bytes that have no UTF-8 form become U+FFFD.
std::string SjisToUtf8(std::string_view sjis);
// Empty when the text has a character without a Shift-JIS form.
std::optional<std::string> Utf8ToSjis(std::string_view utf8);
bool IsValidUtf8(std::string_view text);
// The Unicode code points of a UTF-8 text; empty when it is not valid UTF-8.
std::vector<std::uint32_t> CodePoints(std::string_view utf8);

// A byte that starts a two-byte Shift-JIS character.
constexpr bool IsSjisLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
// The length of the character at `at`: 2 for a lead byte with its follower inside the text, else 1.
constexpr std::size_t SjisCharLength(std::string_view text, std::size_t at) {
    return IsSjisLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

// Escapes backslash, tab, CR and LF so that a text stays on one line (logs, traces, listings).
std::string EscapeForLine(std::string_view text);

}  // namespace platform
