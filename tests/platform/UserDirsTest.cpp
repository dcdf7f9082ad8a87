// The player's XDG directories and the checks made on them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/UserDirs.h"
#include "tests/support/ScopedTempDir.h"

namespace {

// Sets (or, with null, clears) an environment variable for the scope; the old value comes back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(UserDirsTest, XdgVariablesWinAndHomeGivesTheDefaults) {
    const ScopedEnv home("HOME", "/home/p");
    {
        const ScopedEnv config("XDG_CONFIG_HOME", nullptr);
        const ScopedEnv data("XDG_DATA_HOME", "");
        EXPECT_EQ("/home/p/.config", platform::ConfigHome());
        EXPECT_EQ("/home/p/.local/share", platform::DataHome());
    }
    const ScopedEnv config("XDG_CONFIG_HOME", "/c");
    const ScopedEnv data("XDG_DATA_HOME", "/d");
    EXPECT_EQ("/c", platform::ConfigHome());
    EXPECT_EQ("/d", platform::DataHome());
}

TEST(UserDirsTest, DirectoriesAreMadeOnTheWayAndProbedWithoutLeavingFiles) {
    ScopedTempDir dir;
    const std::string deep = dir.Path("x/y/z");
    EXPECT_TRUE(platform::CreateDirectories(deep));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    EXPECT_TRUE(platform::CanWriteIn(deep));
    EXPECT_TRUE(std::filesystem::is_empty(deep));
    EXPECT_FALSE(platform::CanWriteIn(dir.Path("missing")));

    // A plain file stands where a directory should be.
    {
        std::FILE* f = std::fopen(dir.Path("f").c_str(), "wb");
        std::fclose(f);
    }
    EXPECT_FALSE(platform::CreateDirectories(dir.Path("f/sub")));
}

}  // namespace
