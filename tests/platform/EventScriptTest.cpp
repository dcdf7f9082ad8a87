/*
 * Tests the headless event-script parser. Each "at N event ..." line becomes a window message
 * queued under frame N in byFrame, and "answer" lines queue dialog results in order. A malformed
 * line fails the whole parse, with an error that names its line. VirtualKeyByName is checked on
 * its own for the key names the scripts use.
 */
#include <gtest/gtest.h>

#include "platform/headless/EventScript.h"

namespace {

TEST(EventScriptTest, EventsBecomeWindowMessages) {
    std::string error;
    // The comment line is skipped. Two events share frame 3 and two share frame 10, so each frame
    // keeps its events in script order. The answers sit between events but are collected
    // separately.
    auto script = platform::ParseEventScript(
        "# a comment\n"
        "at 3 lbuttondown 10 20\n"
        "at 3 keyup RETURN\n"
        "answer CANCEL\n"
        "at 4 wheel -120\n"
        "at 5 syskeyup RETURN\n"
        "at 6 command 40047\n"
        "at 7 close\n"
        "at 8 activate 0\n"
        "at 9 keydown c\n"
        "at 10 char 灯\n"
        "at 10 char m\n"
        "answer OK\n",
        &error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(2u, script->byFrame[3].size());
    EXPECT_EQ(platform::WM_LBUTTONDOWN, script->byFrame[3][0].message);
    EXPECT_EQ(platform::MakeLParam(10, 20), script->byFrame[3][0].lParam);
    EXPECT_EQ(platform::VK_RETURN, script->byFrame[3][1].wParam);
    // The wheel delta -120 is held in the high 16 bits of wParam as 0xFF88, with the low half
    // zero.
    EXPECT_EQ(0xFF880000u, script->byFrame[4][0].wParam);
    EXPECT_EQ(platform::WM_SYSKEYUP, script->byFrame[5][0].message);
    EXPECT_EQ(40047u, script->byFrame[6][0].wParam);
    EXPECT_EQ(platform::SC_CLOSE, script->byFrame[7][0].wParam);
    EXPECT_EQ(platform::WM_ACTIVATEAPP, script->byFrame[8][0].message);
    // A lower-case key name gives the upper-case letter's virtual key.
    EXPECT_EQ(static_cast<std::uint32_t>('C'), script->byFrame[9][0].wParam);
    // Typed characters by their code points.
    EXPECT_EQ(platform::WM_CHAR, script->byFrame[10][0].message);
    // wParam is the code point of 灯, U+706F.
    EXPECT_EQ(0x706Fu, script->byFrame[10][0].wParam);
    EXPECT_EQ(static_cast<std::uint32_t>('m'), script->byFrame[10][1].wParam);
    EXPECT_EQ((std::deque<int>{platform::IDCANCEL, platform::IDOK}), script->answers);
}

TEST(EventScriptTest, FunctionKeysAreNamedF1ToF12) {
    struct Case {
        const char* name;
        std::uint32_t key;
    };
    const Case cases[] = {{"F1", platform::VK_F1},
                          {"F5", platform::VK_F5},
                          {"F9", platform::VK_F9},
                          {"F12", platform::VK_F1 + 11},
                          {"f", static_cast<std::uint32_t>('F')}};
    for (const Case& c : cases) EXPECT_EQ(c.key, platform::VirtualKeyByName(c.name)) << c.name;
}

TEST(EventScriptTest, BadLinesAreReportedWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"at 0 close\n", "line 1:"},
        {"\nat 2 mousemove 1\n", "line 2:"},
        {"at 2 keyup F13\n", "line 1:"},
        {"at 2 keyup F0\n", "line 1:"},
        {"at 2 keyup F5x\n", "line 1:"},
        {"at 2 fly\n", "unknown event 'fly'"},
        {"answer MAYBE\n", "answer OK|CANCEL"},
        {"click 3\n", "line 1:"},
        {"at 2 syskeyup SPACE\n", "syskeyup RETURN"},
        {"at 2 char ab\n", "char C (one character)"},
        {"at 2 char \xff\n", "char C (one character)"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(platform::ParseEventScript(c.text, &error)) << c.text;
        EXPECT_NE(std::string::npos, error.find(c.error)) << c.text << " gave " << error;
    }
}

}  // namespace
