/*
 * Turns Shift-JIS text into a laid-out message page and stores it as a fixed-size record.
 * AppendText and AppendRuby split text into character records, resolving {name} icon references
 * through a lookup. After every append, LayoutPage places the whole page again from scratch: it
 * breaks lines, places ruby glyphs over their base characters and computes the extent. WritePage
 * and ReadPage map a page to the byte offsets in pagelayout, and ReadPage brings counts back into
 * range. FormatNumber builds the digit strings shown for numbers.
 */
#include "message/MessagePage.h"

#include <algorithm>
#include <cstring>

#include "base/Record.h"
#include "platform/Sjis.h"
#include "res/Text.h"

namespace message {

// Fails the build if the table sizes stop adding up to the stored record size.
static_assert(pagelayout::kSize == 7064);

namespace {

constexpr std::int32_t kMaxCharSize = 4096;
constexpr std::int32_t kMaxOrigin = 1 << 20;

// At most two bytes are copied, so the third byte stays NUL and Text() always ends; empty input
// gives an empty character.
CharBytes ToCharBytes(std::string_view c) {
    CharBytes bytes{};
    std::memcpy(bytes.data(), c.data(), std::min<std::size_t>(c.size(), 2));
    return bytes;
}

// Length runs to the first NUL or the whole capacity, whichever comes first.
std::string_view Bytes(const char* data, std::size_t capacity) {
    return std::string_view(data, strnlen(data, capacity));
}

bool AddChar(Page& page, const TextFormat& format, std::string_view c, bool icon, int iconIndex) {
    // On a full page the character is dropped and the count is left as it is; the caller counts
    // only true returns.
    if (page.count >= kPageChars) return false;
    PageChar& record = page.chars[static_cast<std::size_t>(page.count)];
    record = PageChar{};
    // An icon is stored as a two-byte placeholder mark, so it takes a full-width cell.
    record.text = ToCharBytes(icon ? std::string_view(res::Sjis(u8"■")) : c);
    const int bytes = icon ? 2 : static_cast<int>(c.size());
    // Sizes beyond any screen are bounded so that positions never overflow.
    const std::int32_t width = std::clamp(format.charWidth, 0, kMaxCharSize);
    // Width scales with the byte count: with charWidth 18, a one-byte character gets 9 and a
    // two-byte one gets 18. A line feed gets 0, so it never pushes the line toward the edge.
    record.width = c == "\n" ? 0 : width * bytes / 2;
    record.height = std::clamp(format.charHeight, 0, kMaxCharSize);
    record.red = format.red;
    record.green = format.green;
    record.blue = format.blue;
    record.iconFlag = icon ? 1 : 0;
    record.iconIndex = icon ? iconIndex : -1;
    ++page.count;
    return true;
}

// Walks `text` character by character, handing each plain character and each {name} icon
// reference to `fn(character, isIcon, name)`.
template <class Fn>
void ForEachChar(std::string_view text, Fn&& fn) {
    for (std::size_t i = 0; i < text.size();) {
        // Example: "a{heart}b" gives 'a', the icon "heart", then 'b'. A '{' with no closing '}'
        // takes the rest of the text as the icon name.
        if (text[i] == '{') {
            const std::size_t close = text.find('}', i + 1);
            const std::size_t end = close == std::string_view::npos ? text.size() : close;
            fn(std::string_view{}, true, text.substr(i + 1, end - i - 1));
            i = close == std::string_view::npos ? text.size() : close + 1;
            continue;
        }
        const std::size_t n = platform::SjisCharLength(text, i);
        fn(text.substr(i, n), false, std::string_view{});
        i += n;
    }
}

// Bytes of `text` outside {name} sequences.
int BytesWithoutIcons(std::string_view text) {
    // An icon adds no bytes here even though it is laid out as a full-width cell.
    int bytes = 0;
    ForEachChar(text, [&](std::string_view c, bool icon, std::string_view) {
        if (!icon) bytes += static_cast<int>(c.size());
    });
    return bytes;
}

// Centres the ruby over its base, which is assumed to be baseLength/2 cells as wide as the first
// base character. Example: three ruby characters over four 18-wide characters give n=3 and b=72.
// Then spare is 51-7=44, spacing is 22 and x is 29k+4 from base.x, so the glyphs land at 4, 33 and
// 62.
void PlaceRuby(Page& page, const RubyEntry& entry, const PageChar& base, int lineTop) {
    const std::string_view ruby = entry.Text();
    const int n = static_cast<int>(ruby.size()) / 2;
    const int b = entry.baseLength / 2 * base.width;
    int spare = 0;
    if (b > kRubyGlyphSize * n && n > 1) {
        spare = b - kRubyGlyphSize * n;
        if (spare > kRubyGlyphSize) spare -= kRubyGlyphSize;
    }
    const int spacing = n > 1 ? spare / (n - 1) : 0;
    int k = 0;
    for (std::size_t i = 0; i < ruby.size(); i += platform::SjisCharLength(ruby, i), ++k) {
        // When the glyph table fills, the rest of this entry's glyphs are dropped.
        if (page.rubyGlyphCount >= kRubyGlyphs) return;
        RubyGlyph& glyph = page.rubyGlyphs[static_cast<std::size_t>(page.rubyGlyphCount++)];
        glyph.text = ToCharBytes(ruby.substr(i, platform::SjisCharLength(ruby, i)));
        glyph.x =
            (spacing + kRubyGlyphSize) * k - (kRubyGlyphSize * n + spare) / 2 + b / 2 + base.x;
        // The first line's top sits kLineGap below the origin, so this puts ruby 2 pixels below
        // the origin, inside that gap.
        glyph.y = lineTop - kLineGap + 2;
        glyph.width = kRubyGlyphSize;
        glyph.height = kRubyGlyphSize;
    }
}

}  // namespace

std::string_view PageChar::Text() const {
    return Bytes(text.data(), text.size());
}
std::string_view RubyEntry::Text() const {
    return Bytes(text.data(), text.size());
}
std::string_view RubyGlyph::Text() const {
    return Bytes(text.data(), text.size());
}

bool IsClosingPunctuation(std::string_view c) {
    static constexpr std::u8string_view kMarks[] = {u8"、", u8"。", u8"」", u8"！", u8"？",
                                                    u8"）", u8"〕", u8"］", u8"｝", u8"〉",
                                                    u8"》", u8"』", u8"】"};
    // Each mark is converted to Shift-JIS bytes before comparing, because page characters are
    // stored as Shift-JIS.
    for (std::u8string_view mark : kMarks)
        if (c == res::Sjis(mark)) return true;
    return false;
}

int AppendText(Page& page, const TextFormat& format, std::string_view text,
               const IconLookup& icons) {
    int added = 0;
    ForEachChar(text, [&](std::string_view c, bool icon, std::string_view name) {
        // With no lookup, or with a name it does not know, an icon's index is -1.
        const int index = icon ? (icons ? icons(name) : -1) : -1;
        if (AddChar(page, format, c, icon, index)) ++added;
    });
    // The whole page is laid out again with this call's origin, so earlier characters move if the
    // origin has changed.
    LayoutPage(page, format.originX, format.originY);
    return added;
}

int AppendRuby(Page& page, const TextFormat& format, std::string_view base, std::string_view ruby,
               const IconLookup& icons) {
    // A ruby entry is stored only while both the ruby table and the page have room.
    if (page.rubyCount < kRubyEntries && page.count < kPageChars) {
        RubyEntry& entry = page.ruby[static_cast<std::size_t>(page.rubyCount++)];
        entry = RubyEntry{};
        // The entry points at the index the first base character is about to take.
        entry.start = page.count;
        std::size_t kept = 0;
        // Keeps whole characters while room for the NUL remains. Eight two-byte characters keep
        // seven, because 14+2 is not below 16.
        while (kept < ruby.size() && kept + platform::SjisCharLength(ruby, kept) < kRubyTextBytes)
            kept += platform::SjisCharLength(ruby, kept);
        std::memcpy(entry.text.data(), ruby.data(), kept);
        entry.baseLength = BytesWithoutIcons(base);
    }
    return AppendText(page, format, base, icons);
}

void LayoutPage(Page& page, std::int32_t originX, std::int32_t originY, std::int32_t areaWidth) {
    // Counts are clamped because the page may have been read from stored bytes.
    const int count = std::clamp(page.count, 0, kPageChars);
    const int rubyCount = std::clamp(page.rubyCount, 0, kRubyEntries);
    // Every character starts unplaced, so those the loop never reaches stay unplaced.
    for (int i = 0; i < count; ++i) page.chars[static_cast<std::size_t>(i)].x = kUnplaced;
    page.rubyGlyphCount = 0;
    // Origins beyond any screen are bounded so that positions never overflow.
    originX = std::clamp(originX, -kMaxOrigin, kMaxOrigin);
    originY = std::clamp(originY, -kMaxOrigin, kMaxOrigin);
    std::int32_t x = originX;
    // The first line starts one gap below the origin, leaving room for ruby above it.
    std::int32_t top = originY + kLineGap;
    std::int32_t tallest = 0;
    int inLine = 0;
    int lines = 0;
    int lineStart = 0;
    int lineRubyStart = 0;
    // Ends the current line before character `next`. At the tenth line end the layout stops and
    // that line's characters and ruby lose their positions.
    auto endLine = [&](int next) {
        // A tenth line stays placed only until it ends. After nine line feeds, "abc" lands on line
        // ten, but a later line feed ends that line and unplaces it.
        if (++lines >= kMaxLines) {
            for (int k = lineStart; k < next; ++k)
                page.chars[static_cast<std::size_t>(k)].x = kUnplaced;
            page.rubyGlyphCount = lineRubyStart;
        }
        x = originX;
        // The next line starts below this line's tallest character plus the gap.
        top += tallest + kLineGap;
        tallest = 0;
        inLine = 0;
        lineStart = next;
        lineRubyStart = page.rubyGlyphCount;
    };
    for (int i = 0; i < count && lines < kMaxLines; ++i) {
        PageChar& c = page.chars[static_cast<std::size_t>(i)];
        // A character that would cross the right edge starts the next line (unless it is alone).
        if (inLine > 0 && x + c.width > areaWidth) {
            endLine(i);
            // If that wrap was the final line end, character i is never placed.
            if (lines >= kMaxLines) break;
        }
        c.x = x;
        c.y = top;
        x += c.width;
        tallest = std::max(tallest, c.height);
        ++inLine;
        for (int r = 0; r < rubyCount; ++r) {
            if (page.ruby[static_cast<std::size_t>(r)].start == i)
                PlaceRuby(page, page.ruby[static_cast<std::size_t>(r)], c, top);
        }
        const bool nextCloses =
            i + 1 < count &&
            IsClosingPunctuation(page.chars[static_cast<std::size_t>(i) + 1].Text());
        // Lines end at a line feed, at 36 characters, or at 34 unless a closing mark follows. A 。
        // after the 34th character therefore becomes the 35th, and one more closing mark can
        // follow it as the 36th.
        if (c.IsLineFeed() || inLine >= 36 || (inLine >= 34 && !nextCloses)) endLine(i + 1);
    }
    // The extents cover placed characters only and include the origin; an empty page gives 0 and
    // 0.
    page.extentRight = 0;
    page.extentBottom = 0;
    for (int i = 0; i < count; ++i) {
        PageChar& c = page.chars[static_cast<std::size_t>(i)];
        if (c.x == kUnplaced) {
            c.y = kUnplaced;
            continue;
        }
        page.extentRight = std::max(page.extentRight, c.x + c.width);
        page.extentBottom = std::max(page.extentBottom, c.y + c.height);
    }
}

void ClearPage(Page& page) {
    // pushed is reset as well.
    page = Page{};
}

std::string FormatNumber(std::int32_t value, bool fullWidth, bool commas) {
    // The cast makes negative values print as unsigned, so -1 becomes 4294967295.
    const std::string digits = std::to_string(static_cast<std::uint32_t>(value));
    std::string plain;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that leaves a multiple of three digits: 1234567 becomes
        // 1,234,567.
        if (commas && i > 0 && (digits.size() - i) % 3 == 0) plain += ',';
        plain += digits[i];
    }
    if (!fullWidth) return plain;
    static constexpr std::u8string_view kFullDigits[] = {u8"０", u8"１", u8"２", u8"３", u8"４",
                                                         u8"５", u8"６", u8"７", u8"８", u8"９"};
    std::string full;
    // Each ASCII digit or comma is swapped for its full-width Shift-JIS form.
    for (char c : plain) full += res::Sjis(c == ',' ? u8"，" : kFullDigits[c - '0']);
    return full;
}

void WritePage(const Page& page, std::span<std::uint8_t> out) {
    // A short buffer is left untouched.
    if (out.size() < pagelayout::kSize) return;
    base::RecordWriter w(out);
    // All 192 records are written, including those past count, so every byte of the layout is set.
    for (std::size_t i = 0; i < page.chars.size(); ++i) {
        const PageChar& c = page.chars[i];
        w.Seek(pagelayout::kChars + i * pagelayout::kCharSize);
        w.I32(c.x);
        w.I32(c.y);
        // The three text bytes and a NUL fill the 4-byte text field.
        for (char b : c.text) w.U8(static_cast<std::uint8_t>(b));
        w.U8(0);
        w.I32(c.width);
        w.I32(c.height);
        w.U8(c.red);
        w.U8(c.green);
        w.U8(c.blue);
        w.U8(c.iconFlag);
        w.I32(c.iconIndex);
    }
    w.Seek(pagelayout::kCount);
    w.I32(page.count);
    for (std::size_t i = 0; i < page.ruby.size(); ++i) {
        w.Seek(pagelayout::kRuby + i * pagelayout::kRubySize);
        w.I32(page.ruby[i].start);
        for (char b : page.ruby[i].text) w.U8(static_cast<std::uint8_t>(b));
        w.I32(page.ruby[i].baseLength);
    }
    w.Seek(pagelayout::kRubyCount);
    w.I32(page.rubyCount);
    for (std::size_t i = 0; i < page.rubyGlyphs.size(); ++i) {
        const RubyGlyph& g = page.rubyGlyphs[i];
        w.Seek(pagelayout::kGlyphs + i * pagelayout::kGlyphSize);
        for (char b : g.text) w.U8(static_cast<std::uint8_t>(b));
        w.U8(0);
        w.I32(g.x);
        w.I32(g.y);
        w.I32(g.width);
        w.I32(g.height);
    }
    w.Seek(pagelayout::kGlyphCount);
    w.I32(page.rubyGlyphCount);
    // The extents and pushed follow the glyph count in order, matching kExtentRight, kExtentBottom
    // and kPushed.
    w.I32(page.extentRight);
    w.I32(page.extentBottom);
    w.I32(page.pushed);
}

void ReadPage(std::span<const std::uint8_t> in, Page* page) {
    *page = Page{};
    if (in.size() < pagelayout::kSize) return;
    base::RecordReader r(in);
    auto text = [&r](std::span<char> bytes) {
        for (char& b : bytes) b = static_cast<char>(r.U8());
        // The last byte is forced to NUL so Text() stays within the array whatever was stored.
        bytes.back() = 0;
    };
    for (std::size_t i = 0; i < page->chars.size(); ++i) {
        PageChar& c = page->chars[i];
        r.Seek(pagelayout::kChars + i * pagelayout::kCharSize);
        c.x = r.I32();
        c.y = r.I32();
        text(c.text);
        r.Skip(1);
        c.width = r.I32();
        c.height = r.I32();
        c.red = r.U8();
        c.green = r.U8();
        c.blue = r.U8();
        c.iconFlag = r.U8();
        c.iconIndex = r.I32();
    }
    r.Seek(pagelayout::kCount);
    // Counts are clamped to the table sizes, but coordinates and sizes are taken as stored.
    page->count = std::clamp(r.I32(), 0, kPageChars);
    for (std::size_t i = 0; i < page->ruby.size(); ++i) {
        r.Seek(pagelayout::kRuby + i * pagelayout::kRubySize);
        page->ruby[i].start = r.I32();
        text(page->ruby[i].text);
        page->ruby[i].baseLength = r.I32();
    }
    r.Seek(pagelayout::kRubyCount);
    page->rubyCount = std::clamp(r.I32(), 0, kRubyEntries);
    for (std::size_t i = 0; i < page->rubyGlyphs.size(); ++i) {
        RubyGlyph& g = page->rubyGlyphs[i];
        r.Seek(pagelayout::kGlyphs + i * pagelayout::kGlyphSize);
        text(g.text);
        r.Skip(1);
        g.x = r.I32();
        g.y = r.I32();
        g.width = r.I32();
        g.height = r.I32();
    }
    r.Seek(pagelayout::kGlyphCount);
    page->rubyGlyphCount = std::clamp(r.I32(), 0, kRubyGlyphs);
    page->extentRight = r.I32();
    page->extentBottom = r.I32();
    // pushed is clamped against a count that has already been clamped, so it never exceeds the
    // characters held.
    page->pushed = std::clamp(r.I32(), 0, page->count);
}

}  // namespace message
