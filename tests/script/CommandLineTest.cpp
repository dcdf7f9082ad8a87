// Splitting command lines into a name and arguments, and finding commands by name.
#include <gtest/gtest.h>

#include "script/CommandLine.h"
#include "script/CommandTable.h"
#include "tests/script/SjisFixture.h"

namespace {

using script::TokenizeResult;

// One line given to TokenizeCommand, with the result, the name and the arguments it must leave in
// the buffers; a refused line must leave the name empty and no arguments.
struct TokenCase {
    std::string line;
    TokenizeResult result;
    std::string name;
    std::vector<std::string> arguments;
};

// The cases show the rules: spaces around an argument are dropped; a space alone after the name
// gives one empty argument; "(a > 1)" loses its parentheses and spaces and keeps its >, while in
// "a(b>c)" the > ends the command; text after the closing > is dropped; a missing > is accepted
// once arguments begin; line breaks inside an argument are kept.
TEST(TokenizeCommand, SplitsNamesAndArguments) {
    const TokenCase cases[] = {
        {"<kw>", TokenizeResult::kOk, "kw", {}},
        {"<Mov a,5>", TokenizeResult::kOk, "Mov", {"a", "5"}},
        {"<Mov a , 5>", TokenizeResult::kOk, "Mov", {"a", "5"}},
        {"<KW >", TokenizeResult::kOk, "KW", {""}},
        {"<Cmd a,>", TokenizeResult::kOk, "Cmd", {"a", ""}},
        {"<Cmd a,,b>", TokenizeResult::kOk, "Cmd", {"a", "", "b"}},
        {"<If L,(a > 1),|,(b>2)>", TokenizeResult::kOk, "If", {"L", "a>1", "|", "b>2"}},
        {"<Cmd (x,y)>", TokenizeResult::kOk, "Cmd", {"x", "y)"}},
        {"<Cmd a(b>c)>", TokenizeResult::kOk, "Cmd", {"a(b"}},
        {"<Cmd a>tail", TokenizeResult::kOk, "Cmd", {"a"}},
        {"<Cmd a,b", TokenizeResult::kOk, "Cmd", {"a", "b"}},
        {"<Cmd 0,\r\nx>", TokenizeResult::kOk, "Cmd", {"0", "\r\nx"}},
        {"<KW", TokenizeResult::kUnterminated, "", {}},
        {"<", TokenizeResult::kUnterminated, "", {}},
        {"<" + std::string(260, 'n') + ">", TokenizeResult::kNameTooLong, "", {}},
    };
    // The name starts as "stale" so that every case, a refused one included, proves the call
    // replaces it.
    for (const TokenCase& c : cases) {
        script::ParseBuffers out;
        out.name = "stale";
        EXPECT_EQ(c.result, script::TokenizeCommand(c.line, &out)) << c.line;
        EXPECT_EQ(c.name, out.name) << c.line;
        EXPECT_EQ(c.arguments, out.arguments) << c.line;
    }
}

TEST(TokenizeCommand, RefusesMoreThanFortyArgumentsOrArgumentsOver259Bytes) {
    // withArguments(3, 2), for example, builds "<Cmd xx,xx,xx>".
    auto withArguments = [](int n, std::size_t length) {
        std::string line = "<Cmd ";
        for (int i = 0; i < n; ++i) line += (i ? "," : "") + std::string(length, 'x');
        return line + ">";
    };
    script::ParseBuffers out;
    EXPECT_EQ(TokenizeResult::kOk, script::TokenizeCommand(withArguments(40, 1), &out));
    EXPECT_EQ(40u, out.Count());
    // Forty arguments are the most taken; the 41st refuses the line and empties the buffers, as
    // the count of 0 below shows.
    EXPECT_EQ(TokenizeResult::kTooManyArguments,
              script::TokenizeCommand(withArguments(41, 1), &out));
    EXPECT_EQ(0u, out.Count());
    // 259 bytes is the longest argument taken; at 260 the line is refused and the name is cleared.
    EXPECT_EQ(TokenizeResult::kOk, script::TokenizeCommand(withArguments(1, 259), &out));
    EXPECT_EQ(TokenizeResult::kArgumentTooLong,
              script::TokenizeCommand(withArguments(1, 260), &out));
    EXPECT_TRUE(out.name.empty());
}

// A speaker line becomes a command named "名前" whose one argument is the text inside 【】; with no
// closing bracket the rest of the line is the name.
TEST(TokenizeNameLine, TakesTheNameBetweenTheBrackets) {
    script::ParseBuffers out;
    script::TokenizeNameLine(Sjis("【ゾーイ】"), &out);
    EXPECT_EQ(Sjis("名前"), out.name);
    EXPECT_EQ((std::vector<std::string>{Sjis("ゾーイ")}), out.arguments);
    script::TokenizeNameLine(Sjis("【開いたまま"), &out);
    EXPECT_EQ((std::vector<std::string>{Sjis("開いたまま")}), out.arguments);
}

// Names match whatever their case, and different commands may share a step code: WinFrame and
// SystemIcon both give 14.
TEST(FindCommand, MatchesWithoutRegardToCaseAndGivesTheStepCode) {
    const std::pair<const char*, int> cases[] = {
        {"bgset", 11},
        {"BGSET", 11},
        {"UpDate", 12},
        {"KW", 2},
        {"tw", 3},
        {"WinImage", 6},
        {"SndPlay", 9},
        {"SndLoad", 1},
        {"RenderSet", 10},
        {"RenderUpdate", 13},
        {"WinFrame", 14},
        {"SystemIcon", 14},
        {"Jump", 16},
        {"SltRun", 17},
        {"SltMaskRun", 18},
        {"JumpClear", 1},
        {"/winfontcolor", 1},
        {"Reversal", 12},
        {"PlayEnd", 12},
        {"Mov", 1},
    };
    for (const auto& [name, code] : cases) {
        const script::CommandInfo* command = script::FindCommand(name);
        ASSERT_NE(nullptr, command) << name;
        EXPECT_EQ(code, static_cast<int>(command->stepCode)) << name;  // the numbers traces show
    }
    // "Movie" begins with "Mov" and is still not found, so a name must match whole.
    EXPECT_EQ(nullptr, script::FindCommand("Movie"));
    EXPECT_EQ(nullptr, script::FindCommand(""));
}

}  // namespace
