#pragma once
// Walking Shift-JIS text one character at a time, and cutting it to fixed-size fields without
// leaving half a character behind.
#include <cstddef>
#include <string_view>

namespace script {

// A byte that starts a two-byte Shift-JIS character.
constexpr bool IsSjisLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The length of the character that starts at `position`: 2 for a lead byte with a follower
// inside the text, else 1.
constexpr std::size_t CharLength(std::string_view text, std::size_t position) {
    return IsSjisLeadByte(static_cast<unsigned char>(text[position])) && position + 1 < text.size()
               ? 2
               : 1;
}

// The longest prefix of `text` of at most `maxBytes` bytes that ends on a character boundary.
constexpr std::string_view CutToChars(std::string_view text, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = end + CharLength(text, end);
        if (next > maxBytes) break;
        end = next;
    }
    return text.substr(0, end);
}

}  // namespace script
