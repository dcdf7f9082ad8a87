// The weather in whole headless runs of a small game: snow, rain and leaves each change the
// picture between two frames of a scene that stands still, and none shows over the character the
// weather mask covers; while the backlog is open the weather is not drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/Bmp.h"
#include "platform/PngWriter.h"
#include "tests/support/FixtureGame.h"
#include "tests/support/ToolRunner.h"
#include "weather/WeatherEffects.h"

namespace {

// The character picture is 200 pixels wide and the scene sets it at x 300, so it covers columns
// 300 to 499. This is the same half-open range that MaskBmp makes bright. Compare relies on the
// two agreeing.
constexpr int kLeft = 300, kRight = 500;  // the character's columns, and the mask's
// chr.bmp's solid colour. Compare expects every pixel that At reads in the character's columns to
// equal it.
constexpr std::uint32_t kCharacter = 0xC83C3C;

// A full-height white band over the character's columns and black everywhere else, with no alpha.
// Its blue byte is 255 in the band, so the weather mask puts the scene back only there.
std::vector<std::uint8_t> MaskBmp() {
    std::vector<std::uint8_t> bgr(800 * 600 * 3, 0);
    for (int y = 0; y < 600; ++y)
        for (int x = kLeft; x < kRight; ++x)
            for (int k = 0; k < 3; ++k) bgr[(static_cast<std::size_t>(y) * 800 + x) * 3 + k] = 255;
    return bmp::Encode(800, 600, bgr.data(), 800 * 3, nullptr);
}

// The first three stories share one scene: sky, the character, the weather mask and the camera.
// Each then turns on one weather and waits 60000, so the run is still waiting when its frames run
// out. The backlog story has no character or mask. It shows a line and waits for a key, so the
// backlog can be opened over falling snow.
FixtureGame WeatherGame() {
    FixtureGame game;
    const std::string scene =
        "<BgSet sky.bmp>\n<ChrSetXY 0,300,0,>\n<ChrSet 0,chr.bmp>\n<UpDate>\n"
        "<WeatherMask mask.bmp>\n<CameraPosition 0,0,-0.5>\n";
    game.scriptFiles = {{"snow.txt", scene + "<Snow ON>\n<TW 60000>\n#\n"},
                        {"rain.txt", scene + "<Rain ON>\n<TW 60000>\n#\n"},
                        {"leaf.txt", scene + "<Leaf ON,-5,0>\n<TW 60000>\n#\n"},
                        {"backlog.txt",
                         "<BgSet sky.bmp>\n<UpDate>\n<Snow ON>\n雪が降っている。<KW>\n"
                         "<TW 60000>\n#\n"}};
    // The flake and leaf pictures are solid colours. Any change the weather makes is then visible
    // against the sky's colour.
    game.pictures = {{"sky.bmp", SolidBmp(800, 600, 40, 60, 110)},
                     {"chr.bmp", SolidBmp(200, 600, 0xC8, 0x3C, 0x3C, 255)},
                     {"mask.bmp", MaskBmp()},
                     {"yuki.bmp", SolidBmp(16, 16, 250, 250, 250, 255)}};
    // Each leaf picture is one strip of all its frames side by side, so its width is frameWidth
    // times frameCount.
    for (int i = 0; i < 3; ++i) {
        const weather::LeafPicture& info = weather::LeafPictureInfo(i);
        game.pictures.push_back(
            {std::string(weather::CLeafEffect::kPictureNames[i]),
             SolidBmp(info.frameWidth * info.frameCount, info.frameHeight, 230, 170, 60, 255)});
    }
    return game;
}

// Pixels that differ between two captures, outside the character's columns; and whether every
// pixel inside them is the character's.
struct Comparison {
    int changedOutside = 0;
    bool characterUntouched = true;
};

// Both pictures are walked over all 800x600 pixels. Inside the character's columns, both captures
// must show the character's colour. Outside them, each differing pixel is counted. For example, a
// flake drawn at column 350 in either capture makes characterUntouched false, while one at column
// 100 in only one capture adds 1 to changedOutside.
Comparison Compare(const platform::RgbPicture& a, const platform::RgbPicture& b) {
    Comparison c;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            if (x >= kLeft && x < kRight) {
                c.characterUntouched =
                    c.characterUntouched && a.At(x, y) == kCharacter && b.At(x, y) == kCharacter;
            } else if (a.At(x, y) != b.At(x, y)) {
                ++c.changedOutside;
            }
        }
    return c;
}

// The run has 404 frames, so both shots, at frames 400 and 403, are taken before it ends. Without
// --allow-waiting, a story still waiting when the frames run out gives exit status 4 and not 0.
TEST(WeatherRunTest, EachWeatherMovesOverAStillSceneAndStaysBehindTheMasksCharacter) {
    ToolSandbox box;
    WeatherGame().Write(box.Dir() / "game");
    // Each story waits under its weather; the captures end the run there.
    for (const char* script : {"snow.txt", "rain.txt", "leaf.txt"}) {
        SCOPED_TRACE(script);
        // The leaves, the slowest, have fallen into view by frame 400.
        const ToolResult run =
            box.Run({"headless", "--install", "game", "--script", script, "--frames", "404",
                     "--shot", "400:a.png", "--shot", "403:b.png", "--allow-waiting"});
        ASSERT_EQ(0, run.exitCode) << run.err;
        const auto a = platform::ReadPng(box.Path("a.png"));
        const auto b = platform::ReadPng(box.Path("b.png"));
        ASSERT_TRUE(a && b);
        const Comparison c = Compare(*a, *b);
        // More than 30 changed pixels in three frames shows the weather is moving over a scene
        // that does not move.
        EXPECT_GT(c.changedOutside, 30);
        EXPECT_TRUE(c.characterUntouched);
    }
}

// At frame 300 a Page Up press opens the backlog. The right click at frame 330 is expected to
// close it again, as the after shots check.
TEST(WeatherRunTest, NothingFallsWhileTheBacklogIsOpen) {
    ToolSandbox box;
    WeatherGame().Write(box.Dir() / "game");
    box.WriteFile("events.txt",
                  "at 300 keydown PRIOR\nat 300 keyup PRIOR\nat 330 rbuttondown 400 300\n"
                  "at 330 rbuttonup 400 300\n");
    const ToolResult run = box.Run({"headless",
                                    "--install",
                                    "game",
                                    "--script",
                                    "backlog.txt",
                                    "--frames",
                                    "360",
                                    "--events",
                                    "events.txt",
                                    "--shot",
                                    "290:before1.png",
                                    "--shot",
                                    "293:before2.png",
                                    "--shot",
                                    "310:open1.png",
                                    "--shot",
                                    "320:open2.png",
                                    "--shot",
                                    "350:after1.png",
                                    "--shot",
                                    "353:after2.png",
                                    "--allow-waiting"});
    ASSERT_EQ(0, run.exitCode) << run.err;
    // Each capture is read back from the sandbox by its file name.
    const auto shot = [&](const char* name) { return *platform::ReadPng(box.Path(name)); };
    const auto changed = [](const platform::RgbPicture& a, const platform::RgbPicture& b) {
        int n = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) n += a.At(x, y) != b.At(x, y) ? 1 : 0;
        return n;
    };
    EXPECT_GT(changed(shot("before1.png"), shot("before2.png")), 30);
    // Opening the backlog replaces most of the picture, so more than 1000 pixels change between
    // frames 293 and 310.
    EXPECT_GT(changed(shot("before2.png"), shot("open1.png")), 1000) << "the backlog opened";
    // While the backlog is open, the frames at 310 and 320 must be identical, so no weather is
    // drawn at all.
    EXPECT_EQ(changed(shot("open1.png"), shot("open2.png")), 0);
    // After the backlog closes at frame 330, the weather must be moving again by frames 350 to
    // 353.
    EXPECT_GT(changed(shot("after1.png"), shot("after2.png")), 30) << "and falls again";
}

}  // namespace
