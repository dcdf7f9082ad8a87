// Whole runs that read and write the player's files in the install directory's "sys" folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "persist/ReadRecordFormat.h"
#include "platform/Files.h"
#include "platform/Sjis.h"
#include "tests/support/FixtureGame.h"
#include "tests/support/ToolRunner.h"

namespace {

class PlayerDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        box_.EnterEnvironment();
        FixtureGame game;
        game.scriptFiles = {{"main.txt", "はじめ<KW>\nつぎ<KW>\n#\n"},
                            {"name.csv", "red,green,blue,name\n255,16,0,ミオ\n"}};
        game.Write(box_.Dir() / "game");
    }
    ToolResult Run(int frames) {
        return box_.Run({"headless", "--log", "log.txt", "--install", "game", "--frames",
                         std::to_string(frames)});
    }
    std::vector<std::string> Log(const std::string& kind) const {
        return LogLines(box_.Lines("log.txt"), kind);
    }

    ToolSandbox box_;
};

TEST_F(PlayerDataTest, AFirstRunCreatesTheSysFolderWithAllThreeFiles) {
    ASSERT_FALSE(std::filesystem::exists(box_.Dir() / "game/sys"));
    ASSERT_EQ(0, Run(3).exitCode);
    EXPECT_TRUE(Log("msgbox").empty());
    // The defaults took the speakers of "name.csv".
    const std::string system = box_.ReadFile("game/sys/system.dat");
    ASSERT_EQ(26972u, system.size());
    EXPECT_EQ(std::string("\xFF\x10\0\0", 4), system.substr(116, 4));
    EXPECT_EQ(*platform::Utf8ToSjis("ミオ") + '\0', system.substr(276, 5));
    EXPECT_EQ(*platform::Utf8ToSjis("ムービーの読み飛ばし=OFF\r\n"),
              box_.ReadFile("game/sys/setting.ini"));
    auto record =
        persist::DecodeReadRecord(*platform::ReadWholeFile(box_.Path("game/sys/kidoku.dat")));
    ASSERT_TRUE(record);
    const auto main = std::ranges::find(record->names, "main.txt") - record->names.begin();
    ASSERT_LT(static_cast<std::size_t>(main), record->names.size());
    EXPECT_EQ(2u, persist::EntryLineCount(*record, static_cast<std::size_t>(main)));
}

TEST_F(PlayerDataTest, ADamagedSystemDatIsKeptAsideAndReplacedAtShutdown) {
    box_.WriteFile("game/sys/system.dat", "short");
    ASSERT_EQ(0, Run(3).exitCode);
    const auto log = Log("log");
    EXPECT_NE(log.end(), std::ranges::find(log,
                                           "log\tsystem.dat: 5 bytes instead of 26972; "
                                           "defaults applied, the file kept as system.dat.bad"));
    EXPECT_EQ("short", box_.ReadFile("game/sys/system.dat.bad"));
    EXPECT_EQ(26972u, std::filesystem::file_size(box_.Dir() / "game/sys/system.dat"));
}

}  // namespace
