// The variable table, clamping and the value rule.
#include <gtest/gtest.h>

#include <limits>

#include "script/Variables.h"
#include "tests/script/SjisFixture.h"

namespace {

script::CVariableTable Table() {
    script::CVariableTable t;
    t.Declare("flag", 0, 0, 1);
    t.Declare("wide", 0, -1000, 1000);
    t.Declare("minus", -1, -5, 5);
    // With the minimum above the maximum, writes are clamped to the minimum first and then to the
    // maximum, so the maximum wins.
    t.Declare("odd", 7, 10, 3);  // minimum above maximum
    return t;
}

TEST(Variables, WritesAreClampedMinimumFirst) {
    script::CVariableTable t = Table();
    const struct {
        const char* name;
        std::int32_t written;
        std::int32_t expected;
    } cases[] = {
        {"flag", 5, 1},       {"flag", -3, 0}, {"wide", -1000, -1000},
        {"wide", 1001, 1000}, {"odd", 0, 3},   {"odd", 50, 3},
    };
    for (const auto& c : cases) {
        t.SetVariable(c.name, c.written);
        EXPECT_EQ(c.expected, t.GetVariable(c.name)) << c.name << " " << c.written;
    }
    EXPECT_EQ(7, Table().GetVariable("odd")) << "the initial value is not clamped";
}

TEST(Variables, UndeclaredNamesReadMinusOneAndIgnoreWrites) {
    script::CVariableTable t = Table();
    t.SetVariable("nothing", 5);
    EXPECT_EQ(-1, t.GetVariable("nothing"));
    EXPECT_EQ(-1, t.GetVariable("Flag")) << "names compare case-sensitively";
    // Index 4 is one past the last of the four entries, and 1999 is past them as well. Neither
    // write adds an entry.
    t.SetVariableAt(4, 9);
    t.SetVariableAt(1999, 9);
    EXPECT_EQ(4u, t.Entries().size());
}

TEST(Variables, TheLaterOfTwoDeclarationsIsUsed) {
    script::CVariableTable t;
    t.Declare("x", 1, 0, 10);
    t.Declare("x", 2, 0, 10);
    EXPECT_EQ(2, t.GetVariable("x"));
    // Both declarations stay in the table. Lookups find the later one, so only Entries()[1] takes
    // the write.
    t.SetVariable("x", 9);
    EXPECT_EQ(1, t.Entries()[0].value);
    EXPECT_EQ(9, t.Entries()[1].value);
}

TEST(Variables, ResetKeepsSystemVariables) {
    script::CVariableTable t;
    t.Declare("G_seen", 0, 0, 100);
    t.Declare("g_lower", 0, 0, 100);
    t.Declare("seen", 0, 0, 100);
    t.Declare("Gx", 0, 0, 100);
    for (const char* name : {"G_seen", "g_lower", "seen", "Gx"}) t.SetVariable(name, 42);
    // The reset puts variables back to their initial values. Names starting with "G_" or "g_" are
    // kept, and "Gx" lacks the underscore, so it is reset.
    t.ResetGameVariables();
    EXPECT_EQ(42, t.GetVariable("G_seen"));
    EXPECT_EQ(42, t.GetVariable("g_lower"));
    EXPECT_EQ(0, t.GetVariable("seen"));
    EXPECT_EQ(0, t.GetVariable("Gx"));
}

TEST(Variables, TheTableHoldsAtMost2000EntriesAndNamesOf19Bytes) {
    script::CVariableTable t;
    for (int i = 0; i < 2000; ++i) EXPECT_TRUE(t.Declare("v" + std::to_string(i), i, 0, 5000));
    EXPECT_FALSE(t.Declare("extra", 1, 0, 5));
    EXPECT_EQ(-1, t.GetVariable("extra"));
    t.Clear();
    // The name is cut to 19 bytes, so the 25 n's become 19 and it matches the 19-byte lookup.
    t.Declare(std::string(25, 'n'), 3, 0, 5);
    EXPECT_EQ(3, t.GetVariable(std::string(19, 'n')));
    // The two-byte character would end at byte 20, so the whole character is dropped and 18 bytes
    // remain.
    t.Declare(std::string(18, 'k') + Sjis("あ"), 4, 0, 5);
    EXPECT_EQ(std::string(18, 'k'), t.Entries()[1].name) << "cut on a character boundary";
}

TEST(Variables, ArgumentValueReadsVariablesThenNumbers) {
    script::CVariableTable t = Table();
    // Variable names are tried first: "wide" is 0 and "minus" is its value -1. Otherwise a leading
    // decimal number is read, with leading space and "+" allowed, and numbers too large saturate.
    // Text that has no leading number, as well as "-0", reads -1.
    const std::pair<std::string, std::int32_t> cases[] = {
        {"007", 7},    {"0", 0},
        {"-0", -1},    {"abc", -1},
        {"", -1},      {"12abc", 12},
        {" 5", 5},     {"+3", 3},
        {"-17", -17},  {"wide", 0},
        {"minus", -1}, {Sjis("あ"), -1},
        {"0x10", 0},   {"99999999999", std::numeric_limits<std::int32_t>::max()},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(expected, t.ArgumentValue(text)) << text;
    t.SetVariable("wide", 12);
    // After the write the name yields 12, which shows the lookup reads the current value.
    EXPECT_EQ(12, t.ArgumentValue("wide"));
}

TEST(Random, FollowsTheLinearCongruentialGenerator) {
    script::CRandom r;
    // Each Next advances the seeded state and returns bits 16 to 30 of it, so the same seed always
    // repeats the sequence.
    r.Seed(1);
    EXPECT_EQ(41, r.Next());  // (1 * 214013 + 2531011) >> 16 & 0x7FFF
    EXPECT_EQ(18467, r.Next());
    EXPECT_EQ(6334, r.Next());
}

}  // namespace
