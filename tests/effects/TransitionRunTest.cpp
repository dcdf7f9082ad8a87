// A scene change seen in a whole headless run of a story: "Cross" shows the old scene, then a mix
// of both, while the story waits for it before it goes on to the next scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/PngWriter.h"
#include "tests/support/FixtureGame.h"
#include "tests/support/ToolRunner.h"

namespace {

TEST(TransitionRunTest, CrossChangesTheSceneOverItsTime) {
    ToolSandbox box;
    FixtureGame game;
    game.scriptFiles = {{"cross.txt",
                         "<BgSet a.bmp>\n<UpDate>\n<TW 300>\n<BgSet b.bmp>\n<UpDate Cross,1000>\n"
                         "<BgSet c.bmp>\n<UpDate>\n<TW 3000>\n#\n"}};
    game.pictures = {{"a.bmp", SolidBmp(800, 600, 200, 40, 40)},
                     {"b.bmp", SolidBmp(800, 600, 40, 40, 200)},
                     {"c.bmp", SolidBmp(800, 600, 40, 200, 40)}};
    game.Write(box.Dir() / "game");
    const std::vector<int> frames = {8, 24, 60};
    // The story waits after the change: the captures end the run there.
    std::vector<std::string> args = {"headless",  "--install",      "game",      "--frames",
                                     "70",        "--script",       "cross.txt", "--trace",
                                     "trace.txt", "--allow-waiting"};
    for (int f : frames) {
        args.push_back("--shot");
        args.push_back(std::to_string(f) + ":" + std::to_string(f) + ".png");
    }
    const ToolResult run = box.Run(args);
    ASSERT_EQ(0, run.exitCode) << run.err;
    std::vector<std::uint32_t> centre;
    for (int f : frames) {
        const auto shot = platform::ReadPng(box.Path(std::to_string(f) + ".png"));
        ASSERT_TRUE(shot.has_value()) << f;
        centre.push_back(shot->At(400, 200));
    }
    EXPECT_EQ(centre[0], 0xC82828u);  // the old scene
    const int red = static_cast<int>(centre[1] >> 16), blue = static_cast<int>(centre[1] & 0xFF);
    EXPECT_GT(red, 0x28);  // mid-way: both
    EXPECT_LT(red, 0xC8);
    EXPECT_GT(blue, 0x28);
    EXPECT_LT(blue, 0xC8);
    EXPECT_LT((centre[1] >> 8) & 0xFF, 0x30u);  // nothing yet of the scene after it
    // The story waited for the change before it read on to the next scene.
    EXPECT_EQ(centre[2], 0x28C828u);
}

}  // namespace
