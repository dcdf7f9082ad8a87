#pragma once
// The page of a message window: the characters added since it was last cleared, each with its
// colour and laid-out position, the ruby annotations and the ruby glyphs placed over the text.
// Pure data and layout; drawing is done by the message-window drawer.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace message {

inline constexpr int kPageChars = 192;
inline constexpr int kRubyEntries = 16;
inline constexpr int kRubyGlyphs = 64;
inline constexpr int kRubyTextBytes = 16;  // 15 bytes and a NUL
inline constexpr int kRubyGlyphSize = 7;
inline constexpr int kLineGap = 9;
inline constexpr int kMaxLines = 10;
// Text area of a window's text picture.
inline constexpr int kAreaWidth = 800;
inline constexpr int kAreaHeight = 145;
// Position of a character the layout did not reach: outside every picture, never drawn.
inline constexpr std::int32_t kUnplaced = INT32_MIN;

// One character of a page: one or two Shift-JIS bytes and a NUL.
using CharBytes = std::array<char, 3>;

struct PageChar {
    std::int32_t x = kUnplaced;
    std::int32_t y = kUnplaced;
    CharBytes text{};
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t iconFlag = 0;
    std::int32_t iconIndex = -1;

    std::string_view Text() const;
    bool IsLineFeed() const { return text[0] == '\n'; }
};

struct RubyEntry {
    std::int32_t start = 0;  // index of the first base character
    std::array<char, kRubyTextBytes> text{};
    std::int32_t baseLength = 0;  // bytes of base text
    std::string_view Text() const;
};

struct RubyGlyph {
    CharBytes text{};
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::string_view Text() const;
};

struct Page {
    std::array<PageChar, kPageChars> chars{};
    std::int32_t count = 0;
    std::array<RubyEntry, kRubyEntries> ruby{};
    std::int32_t rubyCount = 0;
    std::array<RubyGlyph, kRubyGlyphs> rubyGlyphs{};
    std::int32_t rubyGlyphCount = 0;
    std::int32_t extentRight = 0;
    std::int32_t extentBottom = 0;
    std::int32_t pushed = 0;  // characters already pushed to the backlog
};

// What text is appended with: the cell size and colour in force and the layout origin.
struct TextFormat {
    std::int32_t charWidth = 18;
    std::int32_t charHeight = 18;
    std::uint8_t red = 255;
    std::uint8_t green = 255;
    std::uint8_t blue = 255;
    std::int32_t originX = 0;
    std::int32_t originY = 0;
};

// Icon name (the bytes between "{" and "}") to its index in the icon table, -1 when not found.
using IconLookup = std::function<int(std::string_view)>;

// Adds the characters of Shift-JIS `text` and lays the page out again. A page holds at most
// kPageChars characters; further characters are dropped. Returns the number of records added.
int AppendText(Page& page, const TextFormat& format, std::string_view text,
               const IconLookup& icons);
// A ruby entry over the base text about to be appended (starting at the current count), then
// the base text itself. The entry is dropped when the table is full; the text is still added.
int AppendRuby(Page& page, const TextFormat& format, std::string_view base, std::string_view ruby,
               const IconLookup& icons);
void LayoutPage(Page& page, std::int32_t originX, std::int32_t originY,
                std::int32_t areaWidth = kAreaWidth);
// Empties the page (the window's speaker is reset by the caller).
void ClearPage(Page& page);

// "WinNumber": `value` written as an unsigned 32-bit decimal, with "," every three digits from
// the right when `commas`, every character full-width when `fullWidth`. Shift-JIS.
std::string FormatNumber(std::int32_t value, bool fullWidth, bool commas);

// Byte layout of a page in the play state (after the window's settings and speaker), each field
// little-endian: the character records, the count, the ruby table and its count, the ruby glyphs
// and their count, the text extent and the count pushed to the backlog.
namespace pagelayout {
inline constexpr std::size_t kCharSize = 28;  // x 0, y 4, text 8 (4), width 12, height 16,
                                              // red 20, green 21, blue 22, icon flag 23, index 24
inline constexpr std::size_t kChars = 0;
inline constexpr std::size_t kCount = kChars + kPageChars * kCharSize;  // 5376
inline constexpr std::size_t kRubySize = 24;  // start 0, text 4 (16), base length 20
inline constexpr std::size_t kRuby = kCount + 4;
inline constexpr std::size_t kRubyCount = kRuby + kRubyEntries * kRubySize;
inline constexpr std::size_t kGlyphSize = 20;  // text 0 (4), x 4, y 8, width 12, height 16
inline constexpr std::size_t kGlyphs = kRubyCount + 4;
inline constexpr std::size_t kGlyphCount = kGlyphs + kRubyGlyphs * kGlyphSize;
inline constexpr std::size_t kExtentRight = kGlyphCount + 4;
inline constexpr std::size_t kExtentBottom = kExtentRight + 4;
inline constexpr std::size_t kPushed = kExtentBottom + 4;
inline constexpr std::size_t kSize = kPushed + 4;  // 7064
}  // namespace pagelayout

// `out` and `in` hold at least pagelayout::kSize bytes (the rest is left alone). Counts read back
// are brought into range.
void WritePage(const Page& page, std::span<std::uint8_t> out);
void ReadPage(std::span<const std::uint8_t> in, Page* page);

// Closing punctuation that may stay on a line after its 34th and 35th characters.
bool IsClosingPunctuation(std::string_view sjisChar);

}  // namespace message
