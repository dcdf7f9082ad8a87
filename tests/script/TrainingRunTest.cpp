// A whole story headless: the date window, a training command chosen by a click at its row, and
// the changes shown after the training, with what the screen showed on the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/PngWriter.h"
#include "res/Text.h"
#include "tests/support/FixtureGame.h"
#include "tests/support/ToolRunner.h"

namespace {

constexpr std::uint32_t kScene = 0x000078;
constexpr std::uint32_t kPanel = 0x604020;
constexpr std::uint32_t kLabel = 0xC83232;

// The day is 8/3; the story runs "Date", "PlayStart", records the answer, trains and shows the
// changes with "PlayEnd".
constexpr const char* kStory =
    "<Mov 日付,803>\n"
    "<BgSetColor 0,0,120>\n"
    "<UpDate>\n"
    "<Date>\n"
    "<Mov FM_体力,M_体力>\n"
    "<Mov FH_精神,A_精神>\n"
    "<PlayStart>\n"
    "<Mov 選んだ,SEL_PID>\n"
    "<Add A_精神,5>\n"
    "<Sub M_体力,3>\n"
    "<PlayEnd>\n"
    "<Mov 終わり,1>\n"
    "#\n";

constexpr const char* kTable =
    "name,initial,min,max\n"
    "日付,0,0,1231\nSEL_CID,0,0,2\nSEL_PID,-1,-1,11\n選んだ,-1,-1,11\n終わり,0,0,1\n"
    "A_00_CMD,1,0,1\nA_01_CMD,1,0,1\nA_03_CMD,1,0,1\nA_04_CMD,0,0,1\n"
    "M_体力,40,0,999\nFM_体力,0,0,999\n"
    "A_体力,10,0,999\nA_精神,20,0,999\nA_愛情,0,0,999\nA_肉欲,0,0,999\nA_忠誠,0,0,999\n"
    "A_技術,0,0,999\n"
    "FH_体力,10,0,999\nFH_精神,0,0,999\nFH_愛情,0,0,999\nFH_肉欲,0,0,999\nFH_忠誠,0,0,999\n"
    "FH_技術,0,0,999\n";

ArchiveMember Picture(std::u8string_view name, int w, int h, std::uint32_t rgb, int alpha) {
    return {res::Sjis(name),
            SolidBmp(w, h, static_cast<std::uint8_t>(rgb >> 16),
                     static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb), alpha)};
}

class TrainingRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FixtureGame game;
        game.scriptFiles = {{"training.txt", kStory}, {"num.csv", kTable}};
        game.pictures = {Picture(u8"パラメータ.BMP", 130, 210, kPanel, 255),
                         Picture(u8"白羽体力.BMP", 130, 210, kPanel, 255),
                         Picture(u8"コマンドC.BMP", 130, 210, kPanel, 255),
                         Picture(u8"日付.BMP", 120, 60, kPanel, 255),
                         Picture(u8"コマンドA.BMP", 130, 180, kLabel, -1),
                         Picture(u8"コマンドB.BMP", 130, 180, 0x3232C8, -1),
                         Picture(u8"調教終了A.BMP", 130, 36, 0xE0E0E0, -1),
                         Picture(u8"調教終了B.BMP", 130, 36, 0x202020, -1)};
        game.Write(box_.Dir() / "game");
    }
    // Pixels of the rectangle whose red, green and blue are all above 200 (white text).
    static int WhitePixels(const platform::RgbPicture& shot, int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t p = shot.At(x, y);
                count += (p >> 16) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200;
            }
        }
        return count;
    }
    std::string Variable(const std::string& name) const {
        for (const std::string& line : box_.Lines("vars.txt")) {
            if (line.starts_with(name + "=")) return line.substr(name.size() + 1);
        }
        return "";
    }

    ToolSandbox box_;
};

TEST_F(TrainingRunTest, the_story_shows_the_date_takes_the_chosen_command_and_shows_the_changes) {
    // At 30 frames a second the date window takes about 90 frames and the training screen's
    // dissolve 15 more; the player then clicks row 2 of the commands.
    box_.WriteFile(
        "events.txt",
        "at 2 mousemove 500 215\nat 140 lbuttondown 500 215\nat 141 lbuttonup 500 215\n");
    const ToolResult r =
        box_.Run({"headless", "--install", "game", "--script", "training.txt", "--events",
                  "events.txt", "--frames", "400", "--log", "log.txt", "--dump-vars", "vars.txt",
                  "--shot", "50:date.png", "--shot", "130:training.png"});
    ASSERT_EQ(0, r.exitCode) << r.err;
    // The story reached its end: the run stopped before its last frame.
    EXPECT_EQ(Variable("終わり"), "1");
    EXPECT_EQ(Variable("選んだ"), "3");
    EXPECT_EQ(Variable("SEL_PID"), "3");
    EXPECT_LT(LogLines(box_.Lines("log.txt"), "frame").size(), 400u);

    const auto date = platform::ReadPng(box_.Path("date.png"));
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(date->At(10, 10), 0u);  // the plain black screen
    EXPECT_GT(WhitePixels(*date, 240, 180, 528, 228), 300);
    EXPECT_GT(WhitePixels(*date, 264, 230, 408, 278), 300);

    const auto training = platform::ReadPng(box_.Path("training.png"));
    ASSERT_TRUE(training.has_value());
    EXPECT_EQ(training->At(10, 10), kScene);
    EXPECT_EQ(training->At(72, 80), kPanel);                    // the date panel
    EXPECT_EQ(training->At(445, 80), kPanel);                   // the stamina panel
    EXPECT_EQ(training->At(500, 168), kLabel);                  // row 0
    EXPECT_EQ(training->At(500, 245), kPanel);                  // row 4 is not offered
    EXPECT_GT(WhitePixels(*training, 80, 84, 190, 108), 50);    // " 8月 3日"
    EXPECT_GT(WhitePixels(*training, 150, 154, 189, 178), 20);  // A_体力
}

}  // namespace
