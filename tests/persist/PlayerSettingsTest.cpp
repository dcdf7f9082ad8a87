// The player's own settings file: plain key=value lines in the configuration directory.
#include <gtest/gtest.h>

#include "persist/PlayerSettings.h"
#include "tests/support/ToolRunner.h"

namespace {

using persist::CPlayerSettings;

TEST(PlayerSettingsTest, ParsingTrimsSkipsCommentsAndMalformedLinesAndTakesTheLastValue) {
    const auto pairs = CPlayerSettings::Parse(
        "# a comment=ignored\n"
        " speech = 1 \r\n"
        "no equals sign\n"
        "=nameless\n"
        "page_text=stdout\n"
        "page_text=clipboard\n"
        "empty=\n"
        "url=a=b");
    EXPECT_EQ((CPlayerSettings::Pairs{
                  {"speech", "1"}, {"page_text", "clipboard"}, {"empty", ""}, {"url", "a=b"}}),
              pairs);
    EXPECT_EQ(pairs, CPlayerSettings::Parse(CPlayerSettings::Format(pairs)));
}

TEST(PlayerSettingsTest, NumbersFallBackWhenAbsentOrNotWhole) {
    CPlayerSettings settings("unused");
    struct Case {
        const char* value;
        int expected;
    };
    const Case cases[] = {{"2", 2}, {"-7", -7}, {"", 5}, {"3x", 5}, {"x", 5}, {"99999999999", 5}};
    for (const Case& c : cases) {
        settings.SetText("n", c.value);
        EXPECT_EQ(c.expected, settings.Number("n", 5)) << c.value;
    }
    EXPECT_EQ(9, settings.Number("absent", 9));
}

TEST(PlayerSettingsTest, SavedInTheConfigDirectoryAndReadBackWithOtherProgramsKeys) {
    ToolSandbox box;
    box.EnterEnvironment();
    const std::string path = CPlayerSettings::DefaultPath();
    EXPECT_EQ(box.Path("config/vesperine/settings.ini"), path);

    CPlayerSettings missing(path);
    EXPECT_FALSE(missing.Load());
    EXPECT_EQ("off", missing.Text("page_text", "off"));

    box.WriteFile("config/vesperine/settings.ini", "scale=2\n");
    CPlayerSettings settings(path);
    ASSERT_TRUE(settings.Load());
    settings.SetNumber("speech", 1);
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ("scale=2\nspeech=1\n", box.ReadFile("config/vesperine/settings.ini"));
}

TEST(PlayerSettingsTest, SavingCreatesTheMissingDirectories) {
    ToolSandbox box;
    CPlayerSettings settings(box.Path("a/b/settings.ini"));
    settings.SetText("page_text", "stdout");
    ASSERT_TRUE(settings.Save());
    CPlayerSettings again(box.Path("a/b/settings.ini"));
    ASSERT_TRUE(again.Load());
    EXPECT_EQ("stdout", again.Text("page_text", "off"));
}

}  // namespace
