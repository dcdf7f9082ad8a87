// A screen effect in a whole headless run: "Shake" moves the scene sideways with a black strip
// where it uncovers the screen, while the story waits; it ends with the scene in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/PngWriter.h"
#include "tests/support/FixtureGame.h"
#include "tests/support/ToolRunner.h"

namespace {

constexpr std::uint32_t kScene = 0xC82828;

// The width of the black strip at the left or right edge of row 300 (negative at the right),
// when the rest of the row is the scene; 0 when the row is the scene alone, 99 otherwise.
int Strip(const platform::RgbPicture& shot) {
    int left = 0, right = 0;
    while (left < 800 && shot.At(left, 300) == 0) ++left;
    while (right < 800 && shot.At(799 - right, 300) == 0) ++right;
    for (int x = left; x < 800 - right; ++x) {
        if (shot.At(x, 300) != kScene) return 99;
    }
    if (left > 0 && right > 0) return 99;
    return left > 0 ? left : -right;
}

TEST(EffectRunTest, AShakeMovesTheSceneWithABlackStripWhileTheStoryWaits) {
    ToolSandbox box;
    FixtureGame game;
    game.scriptFiles = {{"shake.txt",
                         "<BgSet a.bmp>\n<UpDate>\n<Effect Shake,X,1>\n"
                         "<BgSet b.bmp>\n<UpDate>\n<TW 3000>\n#\n"}};
    game.pictures = {{"a.bmp", SolidBmp(800, 600, 0xC8, 0x28, 0x28)},
                     {"b.bmp", SolidBmp(800, 600, 0x28, 0xC8, 0x28)}};
    game.Write(box.Dir() / "game");
    // The story waits after the shake: the captures end the run there.
    std::vector<std::string> args = {"headless", "--install", "game",      "--frames",
                                     "60",       "--script",  "shake.txt", "--allow-waiting"};
    for (int f = 2; f <= 26; ++f) {
        args.push_back("--shot");
        args.push_back(std::to_string(f) + ":" + std::to_string(f) + ".png");
    }
    args.insert(args.end(), {"--shot", "50:end.png"});
    const ToolResult run = box.Run(args);
    ASSERT_EQ(0, run.exitCode) << run.err;
    std::vector<int> strips;
    for (int f = 2; f <= 26; ++f) {
        const auto shot = platform::ReadPng(box.Path(std::to_string(f) + ".png"));
        ASSERT_TRUE(shot.has_value());
        if (shot->At(400, 300) == 0x28C828u) break;  // the next scene: the shake has ended
        if (strips.empty() && shot->At(400, 300) != kScene) continue;  // not shown yet
        const int strip = Strip(*shot);
        ASSERT_NE(strip, 99) << "frame " << f;
        if (strips.empty() && strip == 0) continue;  // the scene before the shake
        if (strips.empty() || strips.back() != strip) strips.push_back(strip);
    }
    // The strips of the repeat's steps narrow from 20 pixels, in turn left and right.
    ASSERT_GE(strips.size(), 8u);
    for (std::size_t i = 1; i < strips.size(); ++i)
        EXPECT_LE(std::abs(strips[i]), std::abs(strips[i - 1])) << "the strips narrow";
    EXPECT_NE(std::find(strips.begin(), strips.end(), 20), strips.end());
    EXPECT_NE(std::find(strips.begin(), strips.end(), -20), strips.end());
    // The story went on only after the shake: the next scene follows it.
    const auto end = platform::ReadPng(box.Path("end.png"));
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->At(400, 300), 0x28C828u);
}

}  // namespace
