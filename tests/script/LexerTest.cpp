// Cutting script text into logical lines and labels.
#include <gtest/gtest.h>

#include "script/ScriptLexer.h"
#include "tests/script/SjisFixture.h"

namespace {

// A logical line in UTF-8 with the physical line number the lexer gives it; a command over two
// lines gets the number of the line it ends on, as "<SltAdd 0,\r\nL,t>" gets 2.
struct Line {
    std::string text;
    int physical;
    bool operator==(const Line&) const = default;
};
// A label and the index of the logical line after it: in "abc[def]ghi" the label gets 1, the index
// of "ghi".
struct Label {
    std::string name;
    int index;
    bool operator==(const Label&) const = default;
};

struct LexCase {
    const char* what;
    std::string utf8;
    std::vector<Line> lines;
    std::vector<Label> labels;
};

// Lets gtest print a Line or a Label readably when the two lists differ.
void PrintTo(const Line& l, std::ostream* os) {
    *os << "{" << l.text << ", " << l.physical << "}";
}
void PrintTo(const Label& l, std::ostream* os) {
    *os << "{" << l.name << ", " << l.index << "}";
}

// The cases show that a single slash starts a new line inside text, that a line left empty once
// its comments are removed is dropped, that empty lines are still counted in the physical numbers,
// and that duplicate labels are both kept.
TEST(LexScript, CutsLinesAndLabelsAsAuthorsWriteThem) {
    const LexCase cases[] = {
        {"text and command on one line", "abc<KW>def", {{"abc", 1}, {"<KW>", 1}, {"def", 1}}, {}},
        {"> inside parentheses", "<If L,(a>1)>x\r\n", {{"<If L,(a>1)>", 1}, {"x", 1}}, {}},
        {"a command over two lines",
         "<SltAdd 0,\r\nL,t>\r\nnext\r\n",
         {{"<SltAdd 0,\r\nL,t>", 2}, {"next", 3}},
         {}},
        {"slash inside text", "abc/def\r\n", {{"abc", 1}, {"/def", 1}}, {}},
        {"both comments",
         "// note\r\ntext // tail\r\n/* a\r\nb */more\r\n",
         {{"text ", 2}, {"more", 4}},
         {}},
        {"empty lines", "\r\n\r\nx\r\n\r\n", {{"x", 3}}, {}},
        {"full-width hash is text", "＃終\r\n", {{"＃終", 1}}, {}},
        {"label between texts", "abc[def]ghi", {{"abc", 1}, {"ghi", 1}}, {{"def", 1}}},
        {"duplicate labels", "[a]x\r\n[a]y\r\n", {{"x", 1}, {"y", 2}}, {{"a", 0}, {"a", 1}}},
        {"name line then text", "【花子】こんにちは\r\n", {{"【花子】", 1}, {"こんにちは", 1}}, {}},
        {"trail bytes equal to brackets", "ゼロ[ゾ]\r\n", {{"ゼロ", 1}}, {{"ゾ", 1}}},
        {"indentation belongs to text", "  \tx\r\n", {{"  \tx", 1}}, {}},
        {"a lone CR ends a line", "a\rb", {{"a", 1}, {"b", 2}}, {}},
        {"LF line ends",
         "// c\n<KW>\ntext\n\n<A\nb>\n/*\n*/z",
         {{"<KW>", 2}, {"text", 3}, {"<A\nb>", 6}, {"z", 8}},
         {}},
        {"an unclosed label ends at the line end", "[abc\r\nx", {{"x", 2}}, {{"abc", 0}}},
        {"an unclosed command runs to the end", "<Jump a", {{"<Jump a", 1}}, {}},
        {"the text ends at a NUL byte", std::string("a\0<KW>", 6), {{"a", 1}}, {}},
    };
    // Each case goes to the lexer as Shift JIS and comes back as UTF-8, so that the cases can be
    // written in readable text.
    for (const LexCase& c : cases) {
        const script::ScriptText out = script::LexScript(Sjis(c.utf8));
        std::vector<Line> lines;
        for (const auto& l : out.lines)
            lines.push_back({platform::SjisToUtf8(l.text), l.physicalLine});
        std::vector<Label> labels;
        for (const auto& l : out.labels) labels.push_back({platform::SjisToUtf8(l.name), l.index});
        EXPECT_EQ(c.lines, lines) << c.what;
        EXPECT_EQ(c.labels, labels) << c.what;
    }
}

// The cut falls before the first two-byte character rather than inside it, so 510 bytes are kept,
// and the rest of that physical line is dropped.
TEST(LexScript, CutsOverlongLinesOnACharacterBoundaryAndMarksThem) {
    const std::string longText = std::string(510, 'a') + Sjis("あいう");
    const script::ScriptText out = script::LexScript(longText + "\r\n<KW>");
    ASSERT_EQ(2u, out.lines.size());
    EXPECT_EQ(std::string(510, 'a'), out.lines[0].text);
    EXPECT_TRUE(out.lines[0].cut);
    EXPECT_EQ("<KW>", out.lines[1].text);
    EXPECT_FALSE(out.lines[1].cut);
    EXPECT_EQ(2, out.lines[1].physicalLine);

    // A command with no break is cut at exactly kMaxLineBytes; everything up to its > is dropped,
    // so "next" comes straight after it.
    const std::string longCommand = "<Mov " + std::string(600, 'b') + ">";
    const script::ScriptText cmd = script::LexScript(longCommand + "next");
    ASSERT_EQ(2u, cmd.lines.size());
    EXPECT_EQ(script::kMaxLineBytes, cmd.lines[0].text.size());
    EXPECT_TRUE(cmd.lines[0].cut);
    EXPECT_EQ("next", cmd.lines[1].text);
}

}  // namespace
