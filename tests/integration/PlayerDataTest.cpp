// Whole runs that read and write the player's files in the install directory's "sys" folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "persist/ReadRecordFormat.h"
#include "persist/SystemDataRecord.h"
#include "platform/Files.h"
#include "platform/Sjis.h"
#include "tests/support/FixtureGame.h"
#include "tests/support/ToolRunner.h"

namespace {

class PlayerDataTest : public ::testing::Test {
  protected:
    // Each test gets a new sandbox with a fixture game whose "main.txt" has two lines ending in
    // <KW>, and whose "name.csv" has one speaker.
    void SetUp() override {
        box_.EnterEnvironment();
        FixtureGame game;
        game.scriptFiles = {{"main.txt", "はじめ<KW>\nつぎ<KW>\n#\n"},
                            {"name.csv", "red,green,blue,name\n255,16,0,ミオ\n"}};
        game.Write(box_.Dir() / "game");
    }
    // Passes no --script, so the run starts from whatever story the game starts with by default.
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
    // 26972 bytes is the size system.dat must have; the damaged-file test's log line names the
    // same number.
    ASSERT_EQ(26972u, system.size());
    // The speaker's colour from "name.csv" (red 255, green 16, blue 0), stored as four bytes with
    // a zero byte last.
    EXPECT_EQ(std::string("\xFF\x10\0\0", 4), system.substr(116, 4));
    // In Shift JIS each of the two katakana takes two bytes, so the name plus its terminating zero
    // is 5 bytes.
    EXPECT_EQ(*platform::Utf8ToSjis("ミオ") + '\0', system.substr(276, 5));
    EXPECT_EQ(*platform::Utf8ToSjis("ムービーの読み飛ばし=OFF\r\n"),
              box_.ReadFile("game/sys/setting.ini"));
    auto record =
        persist::DecodeReadRecord(*platform::ReadWholeFile(box_.Path("game/sys/kidoku.dat")));
    ASSERT_TRUE(record);
    // If "main.txt" has no entry, find returns end and the index equals names.size(), which the
    // next assertion rejects.
    const auto main = std::ranges::find(record->names, "main.txt") - record->names.begin();
    ASSERT_LT(static_cast<std::size_t>(main), record->names.size());
    EXPECT_EQ(2u, persist::EntryLineCount(*record, static_cast<std::size_t>(main)));
}

TEST_F(PlayerDataTest, BackgroundsAStoryShowsAreRecordedForTheGalleryAcrossRuns) {
    FixtureGame game;
    // "B.BMP" is reached through the script's "b.bmp", so the flags show that the name lookup
    // ignores case.
    game.pictures = {{"a.bmp", SolidBmp(8, 8, 10, 20, 30)},
                     {"B.BMP", SolidBmp(8, 8, 40, 50, 60)},
                     {"c.bmp", SolidBmp(8, 8, 70, 80, 90)}};
    // A character picture is not recorded; the archive lookup ignores case.
    game.scriptFiles = {{"first.txt", "<BgSet b.bmp>\n<ChrSet 0,a.bmp>\n<UpDate>\n#\n"},
                        {"second.txt", "<BgSet c.bmp>\n<UpDate>\n#\n"}};
    game.Write(box_.Dir() / "game");
    // The gallery's flags of the three pictures, by their places in the archive.
    auto flags = [&] {
        const auto record =
            persist::DecodeSystemData(*platform::ReadWholeFile(box_.Path("game/sys/system.dat")));
        EXPECT_TRUE(record);
        return record ? std::vector<std::uint32_t>(record->extraFlags.begin(),
                                                   record->extraFlags.begin() + 3)
                      : std::vector<std::uint32_t>{};
    };
    // The order matters: the second run's {0, 1, 1} keeps the 1 that the first run set for
    // "B.BMP", which shows the flags carry over between runs.
    for (const auto& [story, expected] :
         {std::pair{"first.txt", std::vector<std::uint32_t>{0, 1, 0}},
          std::pair{"second.txt", std::vector<std::uint32_t>{0, 1, 1}}}) {
        ASSERT_EQ(0, box_.Run({"headless", "--log", "log.txt", "--install", "game", "--script",
                               story, "--frames", "200"})
                         .exitCode);
        EXPECT_TRUE(Log("msgbox").empty()) << story;
        EXPECT_EQ(expected, flags()) << story;
    }
}

TEST_F(PlayerDataTest, ADamagedSystemDatIsKeptAsideAndReplacedAtShutdown) {
    // Five bytes, which gives the "5 bytes instead of 26972" in the expected log line.
    box_.WriteFile("game/sys/system.dat", "short");
    ASSERT_EQ(0, Run(3).exitCode);
    const auto log = Log("log");
    EXPECT_NE(log.end(), std::ranges::find(log,
                                           "log\tsystem.dat: 5 bytes instead of 26972; "
                                           "defaults applied, the file kept as system.dat.bad"));
    EXPECT_EQ("short", box_.ReadFile("game/sys/system.dat.bad"));
    EXPECT_EQ(26972u, std::filesystem::file_size(box_.Dir() / "game/sys/system.dat"));
}

TEST_F(PlayerDataTest, AStartUpThatFailsLeavesThePlayersFilesAlone) {
    // Without this archive the start-up fails, and the run exits with status 3.
    std::filesystem::remove(box_.Dir() / "game/Se.arc");
    // A file of the full size, so the test can tell whether the failed run wrote to it at all.
    const std::string saved(26972, '\x05');
    box_.WriteFile("game/sys/system.dat", saved);
    ASSERT_EQ(3, Run(3).exitCode);        // the error ends the run with its status
    EXPECT_EQ(2u, Log("msgbox").size());  // the archive's two messages
    EXPECT_EQ(saved, box_.ReadFile("game/sys/system.dat"));
    // A "sys" folder must not appear at the sandbox root either, outside the install.
    EXPECT_FALSE(std::filesystem::exists(box_.Dir() / "sys"));
}

}  // namespace
