// The player's settings file: values by key, kept through a save and a load, and the player's
// directories as the XDG rules place them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "persist/PlayerSettings.h"
#include "platform/UserDirs.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedTempDir.h"

namespace {

TEST(PlayerSettingsTest, ValuesSurviveASaveAndALoadWithKeysOfOtherBuildsKept) {
    ScopedTempDir dir;
    const std::string path = dir.Path("deep/er/settings.txt");
    persist::PlayerSettings settings;
    // The file does not exist yet, so Load fails, but Save still writes to this path and makes the
    // deep/er directories on the way.
    EXPECT_FALSE(settings.Load(path));
    // A key that this build never sets survives into the saved file.
    settings.Parse("from_another_build = kept value\n");
    settings.SetNumber("window_width", 1234);
    settings.SetSwitch("smooth", true);
    // Text is trimmed and its line break becomes a space, so the file keeps one key per line: "
    // two\nlines " reads back as "two lines".
    settings.SetText("name", " two\nlines ");
    ASSERT_TRUE(settings.Save());

    persist::PlayerSettings read;
    ASSERT_TRUE(read.Load(path));
    EXPECT_EQ(1234, read.Number("window_width", 0, 0, 100000));
    EXPECT_TRUE(read.Switch("smooth", false));
    EXPECT_EQ("two lines", read.Text("name", ""));
    EXPECT_EQ("kept value", read.Text("from_another_build", ""));
    // Format lists the keys sorted, each as key=value with no spaces, and writes a true switch as
    // "on".
    EXPECT_EQ("from_another_build=kept value\nname=two lines\nsmooth=on\nwindow_width=1234\n",
              read.Format());
}

TEST(PlayerSettingsTest, ATextIsReadLineByLine) {
    persist::PlayerSettings settings;
    // A "#" line and blank lines are skipped and CRLF is accepted. Spaces around the key and value
    // are trimmed, and a line with no "=" or no key is ignored. The last of repeated keys wins, an
    // empty value is kept, and the last line needs no line end.
    settings.Parse(
        "# a comment=1\r\n"
        "\n"
        "  scale =  2 \r\n"
        "no equals sign\n"
        "=no key\n"
        "repeated=first\n"
        "repeated=last\n"
        "empty=\n"
        "tail=no line end");
    EXPECT_EQ("2", settings.Text("scale", "?"));
    EXPECT_EQ("last", settings.Text("repeated", "?"));
    EXPECT_EQ("", settings.Text("empty", "?"));
    EXPECT_EQ("no line end", settings.Text("tail", "?"));
    EXPECT_EQ("?", settings.Text("# a comment", "?"));
    EXPECT_EQ("empty=\nrepeated=last\nscale=2\ntail=no line end\n", settings.Format());
}

TEST(PlayerSettingsTest, NumbersAndSwitchesOutsideTheirRangeGiveTheFallback) {
    struct Case {
        const char* value;
        std::int32_t number;
        bool on;
    };
    // Number accepts only whole decimal values from 1 to 10 inclusive; 0, 11, trailing letters,
    // empty text and overflowing text give the fallback -1. With a fallback of true, only "off"
    // reads false among these values.
    const Case cases[] = {
        {"5", 5, true},   {"1", 1, true},     {"10", 10, true}, {"0", -1, true},
        {"11", -1, true}, {"5x", -1, true},   {"", -1, true},   {"99999999999", -1, true},
        {"on", -1, true}, {"off", -1, false}, {"ON", -1, true},
    };
    for (const Case& c : cases) {
        persist::PlayerSettings settings;
        settings.SetText("k", c.value);
        EXPECT_EQ(c.number, settings.Number("k", -1, 1, 10)) << c.value;
        EXPECT_EQ(c.on, settings.Switch("k", true)) << c.value;
    }
    persist::PlayerSettings none;
    // A missing key gives back each fallback as it was passed.
    EXPECT_EQ(7, none.Number("k", 7, 1, 10));
    EXPECT_FALSE(none.Switch("k", false));
}

TEST(PlayerSettingsTest, AFileThatCannotBeWrittenIsReportedAndTheOldOneStays) {
    ScopedTempDir dir;
    std::filesystem::create_directory(dir.Path("blocked"));
    // Save must fail rather than replace the directory standing at the file's path.
    std::filesystem::create_directory(dir.Path("blocked/settings.txt"));  // a directory in its way
    persist::PlayerSettings settings;
    settings.Load(dir.Path("blocked/settings.txt"));
    settings.SetNumber("scale", 2);
    EXPECT_FALSE(settings.Save());
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path("blocked/settings.txt")));
}

TEST(PlayerSettingsTest, ThePlayersDirectoriesFollowTheXdgRules) {
    struct Case {
        const char* config;
        const char* data;
        std::string wantConfig;
        std::string wantData;
    };
    // An absolute XDG variable is used with the game's directory appended to it; an unset,
    // relative or empty one falls back under HOME.
    const Case cases[] = {
        {"/c", "/d", "/c/vesperine/", "/d/vesperine/"},
        {nullptr, nullptr, "/home/p/.config/vesperine/", "/home/p/.local/share/vesperine/"},
        {"relative", "", "/home/p/.config/vesperine/", "/home/p/.local/share/vesperine/"},
    };
    ScopedEnv home("HOME", "/home/p");
    for (const Case& c : cases) {
        ScopedEnv config("XDG_CONFIG_HOME", c.config);
        ScopedEnv data("XDG_DATA_HOME", c.data);
        EXPECT_EQ(c.wantConfig, platform::PlayerConfigDirectory());
        EXPECT_EQ(c.wantData, platform::PlayerDataDirectory());
    }
    ScopedEnv config("XDG_CONFIG_HOME", "/c");
    // The default settings path is the config directory plus settings.txt.
    EXPECT_EQ("/c/vesperine/settings.txt", persist::PlayerSettings::DefaultPath());
}

TEST(PlayerSettingsTest, MakeDirectoriesMakesEveryMissingParent) {
    ScopedTempDir dir;
    EXPECT_TRUE(platform::MakeDirectories(dir.Path("a/b/c")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path("a/b/c")));
    // Calling it again on a path that already exists still succeeds.
    EXPECT_TRUE(platform::MakeDirectories(dir.Path("a/b/c")));
    std::FILE* file = std::fopen(dir.Path("file").c_str(), "w");
    ASSERT_NE(nullptr, file);
    std::fclose(file);
    // It fails when a parent on the path is an ordinary file.
    EXPECT_FALSE(platform::MakeDirectories(dir.Path("file/x")));
}

}  // namespace
