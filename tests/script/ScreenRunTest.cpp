// What a story shows on the screen, captured from whole headless runs: the scene composed from its
// pictures, the message window with the page's text, the blinking wait icon, and the window hidden
// by the player.
#include <gtest/gtest.h>

#include <string>

#include "platform/PngWriter.h"
#include "tests/support/FixtureGame.h"
#include "tests/support/ToolRunner.h"

namespace {

constexpr std::uint32_t kBackground = 0x3C5A78;
constexpr std::uint32_t kCharacter = 0xC82828;
constexpr std::uint32_t kIcon = 0xFF00FF;  // the key colour, pure green, would not show

int Red(std::uint32_t rgb) {
    return static_cast<int>(rgb >> 16);
}

class ScreenRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FixtureGame game;
        game.scriptFiles = {
            {"scene.txt",
             "<WaitIcon ON>\n"
             "<WinFrame ON>\n"
             "<BgSet bg.bmp>\n"
             "<ChrSetXY 0,100,50>\n"
             "<ChrSet 0,ch.bmp>\n"
             "<UpDate>\n"
             "【アリス】\n"
             "「夕暮れの<WinRubi 港町,みなとまち>は、とても静かだ。」\n"
             "<KW>\n"
             "#\n"},
            {"name_plate.csv", "ケン,100,200\n"},
            {"iconlist.csv", "no,name,file\n0,star,star.bmp\n"},
            {"icon.txt", "<WinFrame ON>\n<BgSet bg.bmp>\n<UpDate>\nほし{star}です\n<KW>\n#\n"},
            {"plate.txt",
             "<WinFrame ON>\n<BgSet bg.bmp>\n<UpDate>\n【ケン】\nこんにちは。\n<KW>\n#\n"},
            {"cross.txt",
             "<BgSet bg.bmp>\n<UpDate>\n<TW 300>\n<BgSet ch2.bmp>\n<UpDate Cross,3000>\n"
             "<TW 5000>\n#\n"},
            {"pry01.txt", Overlapping("0,1")},
            {"pry10.txt", Overlapping("1,0")}};
        game.pictures = {{"bg.bmp", SolidBmp(800, 600, 0x3C, 0x5A, 0x78)},
                         {"ch.bmp", SolidBmp(200, 300, 0xC8, 0x28, 0x28, 255)},
                         {"ch2.bmp", SolidBmp(200, 300, 0x28, 0x28, 0xC8, 255)},
                         {"SYSWIN.BMP", SolidBmp(900, 400, 0xFF, 0, 0xFF)},
                         {"star.bmp", SolidBmp(25, 25, 0xF0, 0xD0, 0x10, 255)}};
        game.Write(box_.Dir() / "game");
    }
    // Two characters overlapping at x 150 to 299, with the drawing priorities given.
    static std::string Overlapping(const std::string& priorities) {
        return "<BgSet bg.bmp>\n<ChrSetXY 0,100,50>\n<ChrSet 0,ch.bmp>\n<ChrSetXY 1,150,50>\n"
               "<ChrSet 1,ch2.bmp>\n<ChrSetPry " +
               priorities + ">\n<UpDate>\n<TW 2000>\n#\n";
    }
    // Runs the script with the events and returns the captures taken at `frames`.
    std::vector<platform::RgbPicture> Shots(const std::string& events, std::vector<int> frames,
                                            const std::string& script = "scene.txt") {
        box_.WriteFile("events.txt", events);
        // The captures are taken while the story waits.
        std::vector<std::string> args = {"headless", "--install",      "game",       "--frames",
                                         "100",      "--events",       "events.txt", "--script",
                                         script,     "--allow-waiting"};
        for (int f : frames) {
            args.push_back("--shot");
            args.push_back(std::to_string(f) + ":" + std::to_string(f) + ".png");
        }
        const ToolResult r = box_.Run(args);
        EXPECT_EQ(0, r.exitCode) << r.err;
        std::vector<platform::RgbPicture> shots;
        for (int f : frames) {
            auto shot = platform::ReadPng((box_.Dir() / (std::to_string(f) + ".png")).string());
            EXPECT_TRUE(shot.has_value()) << "no capture at frame " << f;
            shots.push_back(shot.value_or(platform::RgbPicture{}));
        }
        return shots;
    }
    // Pixels of the rectangle whose red, green and blue are all above 200 (white text).
    static int WhitePixels(const platform::RgbPicture& shot, int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t p = shot.At(x, y);
                if (Red(p) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200) ++count;
            }
        }
        return count;
    }

    ToolSandbox box_;
};

TEST_F(ScreenRunTest, TheSceneAndThePageAppearInTheWindow) {
    // The click at frame 20 finishes the reveal; the page then waits with the icon blinking in
    // periods of 20 frames.
    const auto shots = Shots("at 20 lbuttonup 400 300\n", {2, 25, 45, 65});
    ASSERT_EQ(4u, shots.size());
    const platform::RgbPicture& page = shots[1];
    EXPECT_EQ(kBackground, page.At(50, 50));
    EXPECT_EQ(kCharacter, page.At(150, 100));
    EXPECT_EQ(kCharacter, page.At(299, 349));
    EXPECT_EQ(kBackground, page.At(300, 350));
    // The window's frame darkens the scene below it; the text is drawn over it.
    EXPECT_LT(Red(page.At(10, 580)), 0x3C);
    EXPECT_GT(WhitePixels(page, 28, 463, 700, 520), 100);
    EXPECT_EQ(0, WhitePixels(page, 0, 0, 800, 430));
    // The text appears character by character: frame 2 shows less of it than the whole page.
    EXPECT_LT(WhitePixels(shots[0], 28, 463, 700, 520), WhitePixels(page, 28, 463, 700, 520));
    // The wait icon is lit in one period and not in the next.
    EXPECT_EQ(kIcon, shots[2].At(714 + 36, 540 + 13));
    EXPECT_NE(kIcon, shots[3].At(714 + 36, 540 + 13));
}

TEST_F(ScreenRunTest, ARightClickHidesTheWindowAndAClickShowsItAgain) {
    const auto shots =
        Shots("at 20 lbuttonup 400 300\nat 30 rbuttonup 400 300\nat 50 lbuttonup 400 300\n",
              {28, 40, 60});
    ASSERT_EQ(3u, shots.size());
    EXPECT_GT(WhitePixels(shots[0], 28, 463, 700, 520), 100);
    EXPECT_EQ(kBackground, shots[1].At(10, 580));
    EXPECT_EQ(0, WhitePixels(shots[1], 28, 463, 700, 520));
    EXPECT_GT(WhitePixels(shots[2], 28, 463, 700, 520), 100);
}

TEST_F(ScreenRunTest, TheMenusWindowOptionHidesAndShowsTheWindowAtOnce) {
    const auto shots =
        Shots("at 20 lbuttonup 400 300\nat 30 command 40104\nat 50 command 40104\n", {28, 40, 60});
    ASSERT_EQ(3u, shots.size());
    EXPECT_GT(WhitePixels(shots[0], 28, 463, 700, 520), 100);
    EXPECT_EQ(kBackground, shots[1].At(10, 580));
    EXPECT_EQ(0, WhitePixels(shots[1], 28, 463, 700, 520));
    EXPECT_NE(kIcon, shots[1].At(714 + 36, 540 + 13)) << "no wait icon without the window";
    EXPECT_GT(WhitePixels(shots[2], 28, 463, 700, 520), 100);
}

TEST_F(ScreenRunTest, ASpeakerOfTheNamePlateTableGetsThePlateAtItsPlace) {
    const auto shots = Shots("", {25}, "plate.txt");
    ASSERT_EQ(1u, shots.size());
    EXPECT_GT(WhitePixels(shots[0], 100, 200, 500, 224), 20);
    EXPECT_EQ(0, WhitePixels(shots[0], 0, 0, 800, 199));
    EXPECT_EQ(0, WhitePixels(shots[0], 0, 225, 800, 460)) << "nothing at the window's top edge";
}

TEST_F(ScreenRunTest, EffectSkipTurnedOnMidStoryAppliesToTheNextTransition) {
    const std::uint32_t blue = 0x2828C8;
    // The second run keeps the setting the first one stored.
    const auto crossing = Shots("", {20}, "cross.txt");
    const auto skipped = Shots("at 5 command 40040\n", {20}, "cross.txt");
    ASSERT_EQ(1u, skipped.size());
    ASSERT_EQ(1u, crossing.size());
    EXPECT_EQ(blue, skipped[0].At(100, 100)) << "the new picture at once";
    EXPECT_NE(blue, crossing[0].At(100, 100)) << "without the setting the cross-fade runs";
}

TEST_F(ScreenRunTest, AnIconInTheTextShowsItsPicture) {
    const auto shots = Shots("", {25}, "icon.txt");
    ASSERT_EQ(1u, shots.size());
    // After two 18-pixel characters from the text's left at 28, scaled to the character width;
    // the window's blend may leave each channel a step below the picture's.
    const std::uint32_t p = shots[0].At(28 + 36 + 9, 463 + 9);
    EXPECT_NEAR(0xF0, Red(p), 2);
    EXPECT_NEAR(0xD0, (p >> 8) & 0xFF, 2);
    EXPECT_NEAR(0x10, p & 0xFF, 2);
}

TEST_F(ScreenRunTest, ChrSetPryDecidesWhichCharacterIsInFront) {
    const std::uint32_t red = kCharacter, blue = 0x2828C8;
    const auto first = Shots("", {20}, "pry01.txt");
    const auto second = Shots("", {20}, "pry10.txt");
    ASSERT_EQ(1u, first.size());
    ASSERT_EQ(1u, second.size());
    EXPECT_EQ(red, first[0].At(120, 100));
    EXPECT_EQ(blue, first[0].At(320, 100));
    const std::uint32_t front = first[0].At(200, 100);
    EXPECT_TRUE(front == red || front == blue);
    EXPECT_EQ(front == red ? blue : red, second[0].At(200, 100));
}

// A change of the display makes every surface again, the work pictures empty; the story's screen
// is rebuilt from the play state and looks as before.
TEST_F(ScreenRunTest, TheScreenIsRebuiltAfterTheDisplayChanges) {
    const auto shots = Shots("at 20 lbuttonup 400 300\nat 30 displaychange\n", {28, 40});
    ASSERT_EQ(2u, shots.size());
    const platform::RgbPicture& before = shots[0];
    const platform::RgbPicture& after = shots[1];
    for (const auto& [x, y] : {std::pair{50, 50}, {150, 100}, {10, 580}})
        EXPECT_EQ(before.At(x, y), after.At(x, y)) << x << "," << y;
    EXPECT_EQ(WhitePixels(before, 28, 463, 700, 520), WhitePixels(after, 28, 463, 700, 520));
    EXPECT_GT(WhitePixels(after, 28, 463, 700, 520), 100);
}

}  // namespace
