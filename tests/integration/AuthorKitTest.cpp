// The author's tools end to end: a new game made, built, checked and played; pictures painted
// with transparency brought into the game; the sample game passing its own check.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/PngWriter.h"
#include "tests/support/FixtureGame.h"
#include "tests/support/ToolRunner.h"

namespace {

// Clicks on the first of two choice boxes (from y 143 to 218), which also go on at the waits.
std::string Clicks(int frames) {
    // The point 400, 180 lies inside the first box's band from y 143 to 218.
    return ClickEvents(400, 180, 30, frames, 30);
}

// Lists the direct entries of a sandbox folder as "folder/name" paths, sorted so the pack commands
// get the same argument order whatever order the directory yields.
std::vector<std::string> FilesIn(const ToolSandbox& box, const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(box.Dir() / folder))
        files.push_back(folder + "/" + entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

// The steps depend on their order: `new` makes the project, the archives are packed from its
// folders into game/, `script check` reads those archives, `setup` prepares the game, and only
// then does the headless run play it.
TEST(AuthorKit, ANewGameBuildsPassesItsCheckAndPlaysToItsEnd) {
    ToolSandbox box;
    ASSERT_EQ(0, box.Run({"new", "mine"}).exitCode);
    // Exit code 2 means the second `new` refused to work over the existing project.
    EXPECT_EQ(2, box.Run({"new", "mine"}).exitCode);  // never over an author's files
    std::filesystem::create_directories(box.Dir() / "game");
    // Only the script archive gets --sjis, and it takes both the scripts and the tables.
    std::vector<std::string> script = {"arc", "pack", "game/Script.arc", "--sjis"};
    for (const char* folder : {"mine/scripts", "mine/tables"}) {
        for (const std::string& file : FilesIn(box, folder)) script.push_back(file);
    }
    std::vector<std::string> pict = {"arc", "pack", "game/Pict.arc"};
    for (const std::string& file : FilesIn(box, "mine/pictures")) pict.push_back(file);
    // The music, effect and voice archives are packed with no member files.
    const std::vector<std::vector<std::string>> packs = {script,
                                                         pict,
                                                         {"arc", "pack", "game/Bgm.arc"},
                                                         {"arc", "pack", "game/Se.arc"},
                                                         {"arc", "pack", "game/Voice.arc"}};
    for (const std::vector<std::string>& pack : packs) {
        const ToolResult r = box.Run(pack);
        // pack[2] is the archive being written, named in the failure message.
        ASSERT_EQ(0, r.exitCode) << pack[2] << ": " << r.err;
    }
    ToolResult r = box.Run({"script", "check", "--install", "game"});
    EXPECT_EQ(0, r.exitCode);
    // The check passes only with exit code 0 and nothing printed at all.
    EXPECT_EQ("", r.out);

    ASSERT_EQ(0, box.Run({"setup", "game"}).exitCode);
    box.WriteFile("events.txt", Clicks(900));
    r = box.Run({"headless", "--strict", "--script", "main.txt", "--frames", "900", "--events",
                 "events.txt", "--log", "log.txt", "--dump-vars", "vars.txt"});
    EXPECT_EQ(0, r.exitCode) << r.err;
    const std::vector<std::string> log = box.Lines("log.txt");
    EXPECT_TRUE(LogLines(log, "msgbox").empty());
    for (const std::string& line : LogLines(log, "log")) {
        // The fragment "rror" matches both "Error" and "error" in a logger line.
        for (const char* failure : {"rror", "cannot", "not in", "ありません", "失敗"})
            EXPECT_EQ(std::string::npos, line.find(failure)) << line;
    }
    EXPECT_NE(std::find(log.begin(), log.end(), "log\tCGameMain: the story ends"), log.end());
    // vars.txt holds only the variable that the first choice sets.
    EXPECT_EQ((std::vector<std::string>{"歩いた=1"}), box.Lines("vars.txt"));  // the first choice
}

TEST(AuthorKit, APaintedPictureKeepsItsTransparencyInTheGame) {
    ToolSandbox box;
    // A 40 x 40 red square in a transparent magenta margin of 10 pixels.
    platform::RgbaPicture painted{60, 60, std::vector<std::uint8_t>(60 * 60 * 4)};
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            const bool inside = x >= 10 && x < 50 && y >= 10 && y < 50;
            // Four bytes a pixel in row-major order, so pixel (x, y) starts at (y * 60 + x) * 4.
            std::uint8_t* p = &painted.rgba[static_cast<std::size_t>(y * 60 + x) * 4];
            p[0] = 255;
            p[1] = 0;
            p[2] = inside ? 0 : 255;
            p[3] = inside ? 255 : 0;
        }
    }
    ASSERT_TRUE(platform::WritePngRgba(box.Path("chara.png"), painted));
    ASSERT_EQ(0, box.Run({"pict", "import", "chara.png", "chara.bmp"}).exitCode);
    // The way back gives the painting again.
    ASSERT_EQ(0, box.Run({"pict", "export", "chara.bmp", "back.png"}).exitCode);
    const auto back = platform::ReadPngRgba(box.Path("back.png"));
    ASSERT_TRUE(back);
    // The round trip is compared byte for byte, including the colour of fully transparent margin
    // pixels.
    EXPECT_EQ(painted.rgba, back->rgba);

    FixtureGame game;
    const std::string bmp = box.ReadFile("chara.bmp");
    // An 800 x 600 blue background lies under the imported picture.
    game.pictures = {{"bg.bmp", SolidBmp(800, 600, 0, 0, 255)},
                     {"chara.bmp", std::vector<std::uint8_t>(bmp.begin(), bmp.end())}};
    game.scriptFiles = {{"show.txt",
                         "<BgSet bg.bmp>\n<ChrSet 1,chara.bmp>\n<UpDate Normal>\n"
                         "<TW 2000>\n#\n"}};
    game.Write(box.Dir() / "game");
    const ToolResult r = box.Run({"headless", "--install", "game", "--script", "show.txt",
                                  "--frames", "20", "--shot", "15:shot.png", "--allow-waiting"});
    ASSERT_EQ(0, r.exitCode) << r.err;
    const auto shot = platform::ReadPng(box.Path("shot.png"));
    ASSERT_TRUE(shot);
    int red = 0, blue = 0;
    for (int y = 0; y < shot->height; ++y) {
        for (int x = 0; x < shot->width; ++x) {
            const std::uint32_t pixel = shot->At(x, y);
            red += pixel == 0xFF0000;
            blue += pixel == 0x0000FF;
        }
    }
    // Exactly the 1,600 square pixels are pure red and the other 478,400 are pure blue, so neither
    // the magenta margin nor any blend of it shows.
    EXPECT_EQ(40 * 40, red);
    EXPECT_EQ(800 * 600 - 40 * 40, blue);  // nothing of the margin is drawn
}

TEST(AuthorKit, TheSampleGamePassesItsOwnCheck) {
    ToolSandbox box;
    // Installs the sample game and runs the same check as the first test, which must print
    // nothing.
    ASSERT_EQ(0, box.InstallSampleGame("game").exitCode);
    const ToolResult r = box.Run({"script", "check", "--install", "game"});
    EXPECT_EQ(0, r.exitCode) << r.err;
    EXPECT_EQ("", r.out);
}

}  // namespace
