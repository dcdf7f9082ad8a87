// The player's XDG directories and the checks made on them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/UserDirs.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedTempDir.h"

namespace {

TEST(UserDirsTest, AbsoluteXdgVariablesWinAndHomeGivesTheDefaults) {
    // HOME is fixed so the fallback paths are known.
    const ScopedEnv home("HOME", "/home/p");
    {
        const ScopedEnv config("XDG_CONFIG_HOME", nullptr);
        // A relative XDG_DATA_HOME is passed over like an unset XDG_CONFIG_HOME, and both fall
        // back to the defaults under HOME.
        const ScopedEnv data("XDG_DATA_HOME", "relative/data");
        EXPECT_EQ("/home/p/.config/vesperine/", platform::PlayerConfigDirectory());
        EXPECT_EQ("/home/p/.local/share/vesperine/", platform::PlayerDataDirectory());
    }
    const ScopedEnv config("XDG_CONFIG_HOME", "/c");
    const ScopedEnv data("XDG_DATA_HOME", "/d");
    // Absolute values are used as given, with the program's own directory and a trailing slash
    // appended.
    EXPECT_EQ("/c/vesperine/", platform::PlayerConfigDirectory());
    EXPECT_EQ("/d/vesperine/", platform::PlayerDataDirectory());
}

TEST(UserDirsTest, DirectoriesAreMadeOnTheWayAndProbedWithoutLeavingFiles) {
    ScopedTempDir dir;
    const std::string deep = dir.Path("x/y/z");
    EXPECT_TRUE(platform::MakeDirectories(deep));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    EXPECT_TRUE(platform::CanWriteIn(deep));
    // CanWriteIn writes a probe file to test the directory, then removes it.
    EXPECT_TRUE(std::filesystem::is_empty(deep)) << "the probe file is removed";
    EXPECT_FALSE(platform::CanWriteIn(dir.Path("missing")));

    // A plain file stands where a directory should be.
    std::FILE* file = std::fopen(dir.Path("f").c_str(), "wb");
    ASSERT_NE(nullptr, file);
    std::fclose(file);
    // A plain file in the path makes MakeDirectories fail, and CanWriteIn fails on a file that is
    // not a directory.
    EXPECT_FALSE(platform::MakeDirectories(dir.Path("f/sub")));
    EXPECT_FALSE(platform::CanWriteIn(dir.Path("f")));
}

}  // namespace
