// Where the player's files go: the game directory when it can be written, else a directory of
// the game's own under the player's data directory, made once with the game's files copied.
#include <gtest/gtest.h>

#include <filesystem>

#include "persist/DataDirectory.h"
#include "tests/support/ToolRunner.h"

namespace {

TEST(DataDirectoryTest, TheRedirectedDirectoryIsNamedAfterTheGameDirectory) {
    struct Case {
        const char* playerData;
        const char* install;
        const char* expected;
    };
    // Trailing separators are dropped before the install path's last component names the
    // directory, backslashes split it too, a path with no usable name such as "/" or "./" falls
    // back to "game", and a player directory without a final slash gets one.
    const Case cases[] = {
        {"/home/p/.local/share/vesperine/", "/opt/games/Vesperine/",
         "/home/p/.local/share/vesperine/Vesperine/"},
        {"/d/vesperine/", "C:\\GAMES\\VESP\\", "/d/vesperine/VESP/"},
        {"/d/vesperine", "/opt/game//", "/d/vesperine/game/"},
        {"/d/vesperine/", "/", "/d/vesperine/game/"},
        {"/d/vesperine/", "./", "/d/vesperine/game/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, persist::RedirectedDataDirectory(c.playerData, c.install))
            << c.install;
    }
}

TEST(DataDirectoryTest, AWritableGameDirectoryKeepsThePlayersFiles) {
    ToolSandbox box;
    const std::string install = box.Path("game") + "/";
    // The second argument says whether the game directory can be written; when it can, its path is
    // used as it is and the player directory is not created.
    const auto choice = persist::ChooseDataDirectory(install, true, box.Path("data/vesperine"));
    EXPECT_EQ(install, choice.path);
    EXPECT_FALSE(choice.redirected);
    EXPECT_FALSE(std::filesystem::exists(box.Path("data/vesperine")));
}

TEST(DataDirectoryTest, AReadOnlyGameIsRedirectedOnceWithItsFilesCopied) {
    ToolSandbox box;
    box.WriteFile("game/sys/system.dat", "system");
    box.WriteFile("game/save/File3.sav", "slot three");
    const std::string install = box.Path("game") + "/";

    // The first redirected run makes the directory under the player's data directory and copies
    // the game's sys and save files into it.
    const auto first = persist::ChooseDataDirectory(install, false, box.Path("data/vesperine"));
    EXPECT_EQ(box.Path("data/vesperine/game") + "/", first.path);
    EXPECT_TRUE(first.redirected);
    EXPECT_TRUE(first.created);
    EXPECT_EQ("system", box.ReadFile("data/vesperine/game/sys/system.dat"));
    EXPECT_EQ("slot three", box.ReadFile("data/vesperine/game/save/File3.sav"));

    // Later runs keep the player's own copies, whatever the game directory holds.
    box.WriteFile("data/vesperine/game/sys/system.dat", "played on");
    // A second run finds the directory already present, reports created as false, and copies
    // nothing over the player's files.
    const auto again = persist::ChooseDataDirectory(install, false, box.Path("data/vesperine"));
    EXPECT_EQ(first.path, again.path);
    EXPECT_TRUE(again.redirected);
    EXPECT_FALSE(again.created);
    EXPECT_EQ("played on", box.ReadFile("data/vesperine/game/sys/system.dat"));
}

}  // namespace
