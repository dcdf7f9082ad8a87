#pragma once
// Shift-JIS text helpers every subsystem uses: cutting a text to a fixed number of bytes without
// leaving half a character behind, and comparing names without regard to ASCII case. Walking a
// text character by character is platform::SjisCharLength, shared with the font rasteriser.
#include <algorithm>
#include <cstddef>
#include <string_view>

#include "platform/Sjis.h"

namespace base {

// The longest prefix of `text` of at most `maxBytes` bytes that ends on a character boundary.
constexpr std::string_view CutToChars(std::string_view text, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = end + platform::SjisCharLength(text, end);
        if (next > maxBytes) break;
        end = next;
    }
    return text.substr(0, end);
}

// Command names, keywords and transition names compare without regard to ASCII case: the bytes
// 'A' to 'Z' match 'a' to 'z', every other byte only itself.
constexpr bool EqualsNoCase(std::string_view a, std::string_view b) {
    constexpr auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace base
