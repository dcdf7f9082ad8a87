// The sample game as players at other window sizes see it, their screenshots, their settings and
// the keyboard on the save screen: whole headless runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/PngWriter.h"
#include "platform/Viewport.h"
#include "tests/support/ToolRunner.h"

namespace {

// The text choice of the second chapter opens at about frame 390 of a click every 30 frames; its
// boxes lie one over the other, the first around y 180, the second around y 260.
constexpr int kChoiceOpen = 400;
const std::string kTheSecondBoxsLine = "「危ないから、ここで待っていて」";

// A click every 30 frames at the window point that shows picture point (x, y).
std::string ClicksAt(int x, int y, int frames) {
    return ClickEvents(x, y, 30, frames, 30);
}

// A window of a player's size: its width and height and where the picture stands in it.
struct Window {
    std::vector<std::string> args;
    int width = 800;
    int height = 600;
    platform::ViewRect View() const {
        return platform::FitPicture({0, 0, width, height}, 800, 600, false);
    }
    // The window point that shows picture point (x, y).
    int X(int x) const { return platform::PictureToWindow(x, View().x, View().w, 800); }
    int Y(int y) const { return platform::PictureToWindow(y, View().y, View().h, 600); }
};

class DisplayRunTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        game_ = std::make_unique<ToolSandbox>();
        const ToolResult built = game_->InstallSampleGame("game");
        ASSERT_EQ(0, built.exitCode) << built.err;
    }
    static void TearDownTestSuite() { game_.reset(); }

    // Plays the second chapter with `events` in a sandbox of its own.
    ToolResult Play(const std::string& events, int frames, std::vector<std::string> more) {
        box_.WriteFile("events.txt", events);
        std::vector<std::string> args = {
            "headless", "--allow-waiting", "--install", (game_->Dir() / "game").string(),
            "--script", "chapter2.txt",    "--frames",  std::to_string(frames),
            "--events", "events.txt",      "--log",     "log.txt",
            "--trace",  "trace.txt"};
        args.insert(args.end(), more.begin(), more.end());
        return box_.Run(args);
    }
    bool Read(const std::string& text) const {
        const std::vector<std::string> trace = box_.Lines("trace.txt");
        return std::any_of(trace.begin(), trace.end(),
                           [&](const std::string& line) { return line.ends_with("\t" + text); });
    }

    static std::unique_ptr<ToolSandbox> game_;
    ToolSandbox box_;
};

std::unique_ptr<ToolSandbox> DisplayRunTest::game_;

// Each window runs the chapter to its text choice with clicks where the window shows one box,
// and captures the choice: the capture is the 1x capture scaled into the window, and the choice
// taken is the box under the clicks.
TEST_F(DisplayRunTest, AWindowOfAnySizeShowsThePictureScaledAndClicksTakeWhatTheyLandOn) {
    struct Case {
        Window window;
        int boxY;
        bool second;
    };
    const Case cases[] = {
        {{{}, 800, 600}, 260, true},
        {{{"--scale", "2"}, 1600, 1200}, 260, true},
        {{{"--scale", "2"}, 1600, 1200}, 180, false},
        {{{"--scale", "3"}, 2400, 1800}, 180, false},
        {{{"--window", "1001x777"}, 1001, 777}, 260, true},
        {{{"--window", "1600x1000"}, 1600, 1000}, 180, false},
        {{{"--window", "700x700"}, 700, 700}, 260, true},
    };
    std::optional<platform::RgbPicture> one;
    for (const Case& c : cases) {
        const Window& w = c.window;
        SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height) + " at y " +
                     std::to_string(c.boxY));
        std::vector<std::string> more = w.args;
        more.insert(more.end(), {"--shot", std::to_string(kChoiceOpen) + ":shot.png"});
        const ToolResult run = Play(ClicksAt(w.X(230), w.Y(c.boxY), 480), 480, more);
        ASSERT_EQ(0, run.exitCode) << run.err;
        EXPECT_EQ(!c.second, Read("<Add 好感度,2>"));
        EXPECT_EQ(c.second, Read(kTheSecondBoxsLine));

        const std::optional<platform::RgbPicture> shot = platform::ReadPng(box_.Path("shot.png"));
        ASSERT_TRUE(shot);
        ASSERT_EQ(w.width, shot->width);
        ASSERT_EQ(w.height, shot->height);
        if (!one) {
            one = shot;  // the 1x run
            continue;
        }
        // Each window pixel is the picture pixel under it; the bands are black.
        std::vector<std::uint32_t> picture;
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) picture.push_back(one->At(x, y));
        }
        const std::vector<std::uint32_t> want =
            platform::ScalePicture(picture, 800, 600, w.View(), w.width, w.height, false);
        int differences = 0;
        for (int y = 0; y < w.height; ++y) {
            for (int x = 0; x < w.width; ++x)
                differences += shot->At(x, y) != want[static_cast<size_t>(y) * w.width + x];
        }
        EXPECT_EQ(0, differences);
        // At a whole factor k that is each pixel repeated k x k times.
        const int k = w.width / 800;
        if (w.width == 800 * k && w.height == 600 * k) {
            for (const auto& [x, y] : {std::pair{231, 181}, std::pair{0, 0}, std::pair{799, 599}})
                EXPECT_EQ(one->At(x, y), shot->At(x * k + k - 1, y * k + k - 1));
        }
    }
}

// F12 writes the frame's picture to the screenshots folder and says so; the display menu's
// choices are kept; the save screen goes by the keyboard.
TEST_F(DisplayRunTest, ThePlayersScreenshotsSettingsAndKeysReachTheirFiles) {
    const std::string events = ClicksAt(230, 260, 120) + "at 150 keyup F12\nat 152 keyup F12\n";
    ASSERT_EQ(0, Play(events, 160, {"--shot", "149:frame.png", "--scale", "2"}).exitCode);
    // Each press its own file, named by the local date and time and a count within the minute.
    const std::vector<std::string> notices = LogLines(box_.Lines("log.txt"), "notice");
    ASSERT_EQ(2u, notices.size());
    std::vector<std::string> files;
    for (const std::string& notice : notices) {
        const std::string path = notice.substr(7, notice.rfind('\t') - 7);
        EXPECT_EQ("notice\t" + path + "\t3000", notice);
        EXPECT_TRUE(std::regex_match(std::filesystem::path(path).filename().string(),
                                     std::regex(R"(\d{8}-\d{4}-\d+\.png)")))
            << path;
        files.push_back(path);
    }
    EXPECT_NE(files[0], files[1]);
    const std::filesystem::path folder = box_.Dir() / "data" / "vesperine" / "screenshots";
    EXPECT_EQ(folder, std::filesystem::path(files[0]).parent_path());
    EXPECT_EQ(2, std::distance(std::filesystem::directory_iterator(folder),
                               std::filesystem::directory_iterator()));
    // The picture itself at its own size, whatever the window's.
    const std::optional<platform::RgbPicture> shot = platform::ReadPng(files[0]);
    const std::optional<platform::RgbPicture> frame = platform::ReadPng(box_.Path("frame.png"));
    ASSERT_TRUE(shot && frame);
    ASSERT_EQ(800, shot->width);
    ASSERT_EQ(1600, frame->width);
    int differences = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) differences += shot->At(x, y) != frame->At(2 * x, 2 * y);
    }
    EXPECT_EQ(0, differences);

    // The display menu's choices are kept in the player's settings: 2x, then whole factors on,
    // smooth on and off again.
    // 2x, then whole factors on, smooth on and off again.
    const std::string commands =
        "at 10 command 40302\nat 11 command 40304\nat 12 command 40305\nat 13 command 40305\n";
    ASSERT_EQ(0, Play(commands, 20, {}).exitCode);
    EXPECT_EQ((std::vector<std::string>{"integer_scale=on", "smooth_scale=off", "window_scale=2"}),
              box_.Lines("config/vesperine/settings.txt"));
    // A run that changes nothing leaves the file as it was; fitting keeps the window's size.
    box_.WriteFile("config/vesperine/settings.txt", "kept=1\n");
    ASSERT_EQ(0, Play("", 5, {}).exitCode);
    EXPECT_EQ("kept=1\n", box_.ReadFile("config/vesperine/settings.txt"));
    ASSERT_EQ(0, Play("at 2 command 40303\n", 5, {"--window", "1001x777"}).exitCode);
    EXPECT_EQ((std::vector<std::string>{"kept=1", "window_height=777", "window_scale=fit",
                                        "window_width=1001"}),
              box_.Lines("config/vesperine/settings.txt"));

    // S opens the save screen; with the pointer on no slot Down puts it on the first slot, Enter
    // asks to save there.
    const std::string keys = ClicksAt(230, 260, 90) +
                             "at 120 keyup S\nat 140 mousemove 790 5\nat 150 keyup DOWN\n"
                             "at 160 keyup RETURN\nanswer OK\n";
    ASSERT_EQ(0, Play(keys, 200, {}).exitCode);
    const std::vector<std::string> boxes = LogLines(box_.Lines("log.txt"), "msgbox");
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].find("セーブしますか？")) << boxes[0];
    EXPECT_TRUE(std::filesystem::exists(game_->Dir() / "game" / "save" / "File1.sav"));
    std::filesystem::remove(game_->Dir() / "game" / "save" / "File1.sav");
}

}  // namespace
