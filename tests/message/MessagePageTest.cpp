/*
 * Builds message pages with AppendText and AppendRuby and checks their layout: character widths,
 * colours and icons, line breaks, the line and page limits, and ruby centred over its base. The
 * fixed tables must stop at their limits, and pages with damaged counts must clear without going
 * past them. A page also goes through WritePage into a byte record and back through ReadPage, and
 * damaged records come back with bounded counts. Out-of-range format sizes end up clamped, and
 * FormatNumber's digit and separator options are checked.
 */
#include <gtest/gtest.h>

#include <string>

#include "message/MessagePage.h"
#include "res/Text.h"

namespace message {
namespace {

// Every test feeds the page code text converted by res::Sjis from UTF-8 literals.
std::string S(std::u8string_view utf8) {
    return res::Sjis(utf8);
}

std::string Repeat(std::u8string_view c, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += S(c);
    return out;
}

// Index of the first character of each laid-out line.
std::vector<int> LineStarts(const Page& page) {
    std::vector<int> starts;
    for (int i = 0; i < page.count; ++i) {
        // Stops at the first character the layout left unplaced.
        if (page.chars[i].x == kUnplaced) break;
        if (i == 0 || page.chars[i].y != page.chars[i - 1].y) starts.push_back(i);
    }
    return starts;
}

TEST(MessagePage, AppendSetsWidthsColoursAndIcons) {
    Page page;
    TextFormat format;
    format.red = 10;
    format.green = 20;
    format.blue = 30;
    IconLookup icons = [](std::string_view name) { return name == "heart" ? 4 : -1; };
    // Five entries come out: あ is 18 wide and A 9. {heart} becomes a ■ glyph with icon 4 and width
    // 18; the unknown {nope} stays one entry with icon index -1. The line feed has width 0 and
    // height 18.
    EXPECT_EQ(AppendText(page, format, S(u8"あA{heart}{nope}\n"), icons), 5);
    ASSERT_EQ(page.count, 5);
    EXPECT_EQ(page.chars[0].Text(), S(u8"あ"));
    EXPECT_EQ(page.chars[0].width, 18);
    EXPECT_EQ(page.chars[1].width, 9);
    EXPECT_EQ(page.chars[2].Text(), S(u8"■"));
    EXPECT_EQ(page.chars[2].iconFlag, 1);
    EXPECT_EQ(page.chars[2].iconIndex, 4);
    EXPECT_EQ(page.chars[2].width, 18);
    EXPECT_EQ(page.chars[3].iconIndex, -1);
    EXPECT_EQ(page.chars[4].width, 0);
    EXPECT_EQ(page.chars[4].height, 18);
    EXPECT_EQ(page.chars[1].red, 10);
    EXPECT_EQ(page.chars[1].blue, 30);
    // Positions: the first line's top is 9 below the origin.
    EXPECT_EQ(page.chars[0].x, 0);
    EXPECT_EQ(page.chars[0].y, 9);
    EXPECT_EQ(page.chars[1].x, 18);
    EXPECT_EQ(page.chars[2].x, 27);
}

TEST(MessagePage, LineBreaksAtTheThirtyFourthCharacterAndAfterClosingMarks) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<int> starts;
    };
    // A full line holds 34 characters. One full stop after them stays, so the next line starts at
    // 35. Of three closing marks only two stay, and the third starts the next line at 36. A line
    // feed stays on the line it ends.
    const Case cases[] = {
        {"forty plain", Repeat(u8"あ", 40), {0, 34}},
        {"35th is a full stop", Repeat(u8"あ", 34) + S(u8"。") + S(u8"あ"), {0, 35}},
        {"three closing marks", Repeat(u8"あ", 34) + S(u8"」。」") + S(u8"あ"), {0, 36}},
        {"line feed", S(u8"あ\nい"), {0, 2}},
    };
    for (const Case& c : cases) {
        Page page;
        AppendText(page, TextFormat{}, c.text, nullptr);
        EXPECT_EQ(LineStarts(page), c.starts) << c.name;
    }
}

TEST(MessagePage, LinesStackByTallestCharacterAndStopAtTheTenthLine) {
    Page page;
    TextFormat big;
    big.charHeight = 30;
    TextFormat small;
    small.originX = 28;
    small.originY = 5;
    big.originX = 28;
    big.originY = 5;
    AppendText(page, small, S(u8"あ"), nullptr);
    AppendText(page, big, S(u8"い\n"), nullptr);
    AppendText(page, small, S(u8"う"), nullptr);
    // The first line's top is the origin's 5 plus 9, giving 14.
    EXPECT_EQ(page.chars[0].y, 14);
    EXPECT_EQ(page.chars[0].x, 28);
    // The next line's top is 30 lower, the tallest character on the line before, plus a 9 gap.
    EXPECT_EQ(page.chars[3].y, 14 + 30 + 9);
    EXPECT_EQ(page.chars[3].x, 28);
    EXPECT_EQ(page.extentBottom, 14 + 30 + 9 + 18);

    Page many;
    AppendText(many, TextFormat{}, Repeat(u8"あ\n", 12), nullptr);
    // Twelve lines are sent but only nine are placed. Characters from the tenth line on keep
    // kUnplaced in both x and y.
    EXPECT_EQ(LineStarts(many).size(), 9u);
    EXPECT_EQ(many.chars[17].x, 18);  // the line feed ending the ninth line
    EXPECT_EQ(many.chars[18].x, kUnplaced);
    EXPECT_EQ(many.chars[23].y, kUnplaced);
}

TEST(MessagePage, RubyIsCentredOverItsBase) {
    Page page;
    AppendText(page, TextFormat{}, S(u8"あ"), nullptr);
    // Base of two characters (B = 36), ruby of three (n = 3, 21 wide): S = 15 - 7 = 8, spacing 4.
    AppendRuby(page, TextFormat{}, S(u8"漢字"), S(u8"かんじ"), nullptr);
    ASSERT_EQ(page.rubyCount, 1);
    EXPECT_EQ(page.ruby[0].start, 1);
    EXPECT_EQ(page.ruby[0].baseLength, 4);
    ASSERT_EQ(page.rubyGlyphCount, 3);
    const int base = 18;
    for (int k = 0; k < 3; ++k) {
        // Take k = 0, 1 and 2: (21 + 8) / 2 is 14, so the glyphs land at 22, 33 and 44, 11 apart.
        // Each is 7 wide with its top 7 above the line's top of 9.
        EXPECT_EQ(page.rubyGlyphs[k].x, (4 + 7) * k - (21 + 8) / 2 + 36 / 2 + base) << k;
        EXPECT_EQ(page.rubyGlyphs[k].y, 9 - 7);
        EXPECT_EQ(page.rubyGlyphs[k].width, 7);
    }
    EXPECT_EQ(page.rubyGlyphs[1].Text(), S(u8"ん"));
    // One ruby character over one base character: no spare width.
    Page single;
    // The base length counts only 字's two bytes. The glyph lands at −7/2 + 18/2 = −3 + 9 = 6,
    // centred over a base that starts at 0.
    AppendRuby(single, TextFormat{}, S(u8"{x}字"), S(u8"じ"), nullptr);
    EXPECT_EQ(single.ruby[0].baseLength, 2);
    EXPECT_EQ(single.rubyGlyphs[0].x, -7 / 2 + 18 / 2);
}

TEST(MessagePage, FullTablesNeverOverflow) {
    Page page;
    // Only kPageChars of 200 characters fit, and the next append returns 0.
    EXPECT_EQ(AppendText(page, TextFormat{}, Repeat(u8"あ", 200), nullptr), kPageChars);
    EXPECT_EQ(page.count, kPageChars);
    EXPECT_EQ(AppendText(page, TextFormat{}, S(u8"い"), nullptr), 0);

    Page ruby;
    for (int i = 0; i < 20; ++i)
        AppendRuby(ruby, TextFormat{}, S(u8"字"), S(u8"あいうえおかきく"), nullptr);
    EXPECT_EQ(ruby.rubyCount, kRubyEntries);
    EXPECT_EQ(ruby.count, 20);
    EXPECT_LE(ruby.rubyGlyphCount, kRubyGlyphs);
    EXPECT_EQ(ruby.ruby[0].Text().size(), 14u);  // cut on a character boundary below 16 bytes

    // A damaged count is bounded.
    Page damaged;
    // LayoutPage and ClearPage must keep a count above the table and a negative ruby count within
    // bounds; ClearPage leaves the count at 0.
    damaged.count = 5000;
    damaged.rubyCount = -3;
    LayoutPage(damaged, 0, 0);
    ClearPage(damaged);
    EXPECT_EQ(damaged.count, 0);
}

TEST(MessagePage, FormatNumber) {
    // The second flag gives full-width digits and the third adds thousands separators. Below 1000
    // no separator appears, and -1 prints as the unsigned 32-bit 4294967295.
    EXPECT_EQ(FormatNumber(1234567, true, true), S(u8"１，２３４，５６７"));
    EXPECT_EQ(FormatNumber(1234567, false, true), "1,234,567");
    EXPECT_EQ(FormatNumber(-1, false, false), "4294967295");
    EXPECT_EQ(FormatNumber(123, false, true), "123");
    EXPECT_EQ(FormatNumber(0, true, false), S(u8"０"));
}

}  // namespace
}  // namespace message

namespace message {
namespace {

TEST(MessagePage, RecordRoundTripAndDamagedCounts) {
    Page page;
    TextFormat format;
    format.red = 7;
    AppendText(page, format, res::Sjis(u8"あ{x}A"), [](std::string_view) { return 3; });
    AppendRuby(page, format, res::Sjis(u8"字"), res::Sjis(u8"じ"), nullptr);
    page.pushed = 2;
    // The buffer is 10 bytes longer and filled with 0xEE, so any write past the record would show.
    std::vector<std::uint8_t> bytes(pagelayout::kSize + 10, 0xEE);
    WritePage(page, bytes);
    EXPECT_EQ(bytes[pagelayout::kSize], 0xEE);  // nothing beyond the record
    // The four characters are あ, the icon from {x}, A, and the ruby's base 字. In the record, each
    // character takes kCharSize bytes, with red at byte 20 and the icon flag at byte 23.
    EXPECT_EQ(bytes[pagelayout::kCount], 4);
    EXPECT_EQ(bytes[1 * pagelayout::kCharSize + 23], 1);  // the icon flag of the second record
    EXPECT_EQ(bytes[0 * pagelayout::kCharSize + 20], 7);  // red of the first
    Page back;
    ReadPage(bytes, &back);
    EXPECT_EQ(back.count, 4);
    EXPECT_EQ(back.chars[2].Text(), "A");
    EXPECT_EQ(back.chars[1].iconIndex, 3);
    EXPECT_EQ(back.ruby[0].Text(), res::Sjis(u8"じ"));
    EXPECT_EQ(back.rubyGlyphCount, 1);
    EXPECT_EQ(back.rubyGlyphs[0].x, page.rubyGlyphs[0].x);
    EXPECT_EQ(back.pushed, 2);

    std::vector<std::uint8_t> damaged(pagelayout::kSize, 0xFF);
    // A record of all 0xFF reads back with both counts 0 and the first character's text held to
    // two bytes.
    ReadPage(damaged, &back);
    EXPECT_EQ(back.count, 0);
    EXPECT_EQ(back.rubyCount, 0);
    EXPECT_EQ(back.chars[0].Text().size(), 2u);  // always terminated
    std::vector<std::uint8_t> big(pagelayout::kSize, 0);
    big[pagelayout::kCount] = 0x10;
    // The count is stored low byte first: 0x2710 is 10000, clamped to kPageChars.
    big[pagelayout::kCount + 1] = 0x27;  // 10000
    ReadPage(big, &back);
    EXPECT_EQ(back.count, kPageChars);
}

}  // namespace
}  // namespace message

namespace message {
namespace {

TEST(MessagePage, HugeOrNegativeSizesStayBounded) {
    Page page;
    TextFormat format;
    format.charWidth = 2147483647;
    format.charHeight = -5;
    format.originX = 2147483647;
    format.originY = -2147483647;
    AppendText(page, format, res::Sjis(u8"ああ") + std::string("A"), nullptr);
    // A width of INT_MAX clamps to 4096 for the full-width character and 2048 for the half-width
    // A. A height of −5 clamps to 0, and the origin is held to ±(1 << 20).
    EXPECT_EQ(page.chars[0].width, 4096);
    EXPECT_EQ(page.chars[0].height, 0);
    EXPECT_EQ(page.chars[2].width, 2048);
    EXPECT_EQ(page.chars[1].x, 1 << 20);  // each alone on its line
    EXPECT_EQ(page.chars[1].y, -(1 << 20) + 18);
}

}  // namespace
}  // namespace message
