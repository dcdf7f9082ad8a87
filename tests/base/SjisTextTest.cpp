// Shift-JIS text helpers: cutting on character boundaries, fixed text fields, and the comparison
// of names without regard to ASCII case.
#include <gtest/gtest.h>

#include <string>

#include "base/FixedText.h"
#include "base/SjisText.h"

namespace {

TEST(SjisTextTest, CutsNeverSplitACharacter) {
    struct Case {
        std::string text;
        std::size_t maxBytes;
        std::string kept;
    };
    const Case cases[] = {
        {"abc", 5, "abc"},
        {"abc", 2, "ab"},
        {"a\x82\xA0z", 2, "a"},  // the character would need byte 3
        {"a\x82\xA0z", 3, "a\x82\xA0"},
        {"\x82\xA0\x82\xA2", 3, "\x82\xA0"},
        {"ab\x82", 3, "ab\x82"},  // a lead byte without a follower counts as one byte
        {"\xE0\x40x", 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.kept, base::CutToChars(c.text, c.maxBytes)) << c.text << " " << c.maxBytes;
    }
}

TEST(SjisTextTest, FixedTextKeepsAtMostItsSizeLessOneOnCharacterBoundaries) {
    base::FixedText<4> text("ab\x82\xA0");  // the character would need byte 4, the NUL's place
    EXPECT_EQ("ab", text.View());
    text.Assign("\x82\xA0z!");
    EXPECT_EQ("\x82\xA0z", text.View());
    EXPECT_EQ('\0', text.Bytes()[3]);
    text.SetBytes("wxyz");  // bytes read from outside are terminated whatever they hold
    EXPECT_EQ("wxy", text.View());
    text.Clear();
    EXPECT_TRUE(text.Empty());
}

TEST(SjisTextTest, NamesCompareWithoutRegardToAsciiCase) {
    struct Case {
        std::string a;
        std::string b;
        bool equal;
    };
    const Case cases[] = {
        {"Scroll", "sCROLL", true},
        {"ON", "on", true},
        {"Scroll", "Scroll2", false},
        {"[", "{", false},  // 0x5B and 0x7B differ by 32 but are not letters
        {"@", "`", false},
        {"\x82\xA0", "\x82\xA0", true},
        {"\x82\xA0", "\x82\xA1", false},
        {"", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.equal, base::EqualsNoCase(c.a, c.b)) << c.a << " " << c.b;
}

}  // namespace
