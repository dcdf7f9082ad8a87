// The sample game saved in the middle of its first chapter, played on and loaded again: the same
// screen and the same variables come back, and the music plays on.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ToolRunner.h"

namespace {

// Clicks every 60 frames on the forest's light, from `from` to `to`.
std::string Clicks(int from, int to) {
    return ClickEvents(230, 260, from, to, 60);
}

// Ten pages in, S opens the save screen: its second page, slot 7, then back to the story.
const std::string kSave = Clicks(60, 600) +
                          "at 630 keyup S\nat 660 lbuttonup 600 563\n"
                          "at 690 mousemove 300 150\nat 690 lbuttonup 300 150\nanswer OK\n"
                          "at 720 rbuttonup 300 150\n";
const std::string kPlayOn = Clicks(780, 1440);
// L, once the page waits, opens the load screen where the save screen was left; slot 7 again.
const std::string kLoad = "at 1530 keyup L\nat 1590 lbuttonup 300 150\nanswer OK\n";

struct Capture {
    std::unique_ptr<stbi_uc, void (*)(void*)> rgb{nullptr, stbi_image_free};
    int w = 0, h = 0;
};

Capture Load(const std::string& path) {
    Capture c;
    int n = 0;
    c.rgb.reset(stbi_load(path.c_str(), &c.w, &c.h, &n, 3));
    return c;
}

// Pixels that differ, outside the wait icon's blinking rectangle.
int Differences(const Capture& a, const Capture& b) {
    int count = 0;
    for (int y = 0; y < a.h; ++y) {
        for (int x = 0; x < a.w; ++x) {
            if (x >= 714 && x < 786 && y >= 540 && y < 566) continue;
            const std::size_t at = static_cast<std::size_t>((y * a.w + x) * 3);
            if (!std::equal(a.rgb.get() + at, a.rgb.get() + at + 3, b.rgb.get() + at)) ++count;
        }
    }
    return count;
}

class SampleSaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const ToolResult built = box_.InstallSampleGame("game");
        ASSERT_EQ(0, built.exitCode) << built.err;
    }
    ToolResult Play(const std::string& events, int frames, std::vector<std::string> more) {
        box_.WriteFile("events.txt", events);
        std::vector<std::string> args = {"headless", "--install", "game", "--script", "main.txt",
                                         "--frames", std::to_string(frames), "--events",
                                         "events.txt", "--log", "log.txt",
                                         // Each run ends in the middle of the story.
                                         "--allow-waiting"};
        args.insert(args.end(), more.begin(), more.end());
        return box_.Run(args);
    }
    ToolSandbox box_;
};

TEST_F(SampleSaveTest, ALoadInTheFirstChapterBringsBackTheSavedScreenAndVariables) {
    ASSERT_EQ(0,
              Play(kSave, 760, {"--shot", "740:saved.png", "--dump-vars", "saved.txt"}).exitCode);
    EXPECT_EQ(1u, LogLines(box_.Lines("log.txt"), "msgbox").size());
    ASSERT_EQ(111748u, std::filesystem::file_size(box_.Path("game/save/File7.sav")));

    ASSERT_EQ(0, Play(kSave + kPlayOn, 1660, {"--dump-vars", "later.txt"}).exitCode);
    ASSERT_EQ(0, Play(kSave + kPlayOn + kLoad, 1660,
                      {"--shot", "1500:before.png", "--shot", "1640:loaded.png", "--dump-vars",
                       "loaded.txt", "--audio-out", "loaded.wav"})
                     .exitCode);
    const std::vector<std::string> log = box_.Lines("log.txt");
    EXPECT_EQ(2u, LogLines(log, "msgbox").size());
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.starts_with("log\tCGameMain: loaded main.txt at line ");
    }));

    EXPECT_NE(box_.Lines("saved.txt"), box_.Lines("later.txt")) << "the story went on";
    EXPECT_EQ(box_.Lines("saved.txt"), box_.Lines("loaded.txt"));

    const Capture saved = Load(box_.Path("saved.png"));
    const Capture before = Load(box_.Path("before.png"));
    const Capture loaded = Load(box_.Path("loaded.png"));
    ASSERT_TRUE(saved.rgb && before.rgb && loaded.rgb);
    EXPECT_GT(Differences(saved, before), 10000) << "the screen had changed";
    EXPECT_EQ(0, Differences(saved, loaded));

    // The chapter's music sounds in the last second, after the load.
    const std::string wav = box_.ReadFile("loaded.wav");
    ASSERT_GT(wav.size(), 44u + 176400u);
    int loudest = 0;
    for (std::size_t at = wav.size() - 176400; at + 1 < wav.size(); at += 2) {
        const auto v = static_cast<std::int16_t>(static_cast<std::uint8_t>(wav[at]) |
                                                 static_cast<std::uint8_t>(wav[at + 1]) << 8);
        loudest = std::max(loudest, std::abs(static_cast<int>(v)));
    }
    EXPECT_GT(loudest, 1000);
}

// F5 on the tenth page, twelve pages more, then F9 and OK: the quick save's screen and variables
// come back, as a slot's do.
TEST_F(SampleSaveTest, F9AfterPlayingOnBringsBackTheQuickSavedScreenAndVariables) {
    const std::string quickSave = Clicks(60, 600) + "at 630 keyup F5\n";
    ASSERT_EQ(
        0, Play(quickSave, 700, {"--shot", "690:saved.png", "--dump-vars", "saved.txt"}).exitCode);
    ASSERT_EQ(111748u, std::filesystem::file_size(box_.Path("game/save/Quick.sav")));
    ASSERT_EQ(0, Play(quickSave + kPlayOn + "at 1530 keyup F9\nanswer OK\n", 1600,
                      {"--shot", "1500:before.png", "--shot", "1580:loaded.png", "--dump-vars",
                       "loaded.txt"})
                     .exitCode);
    const std::vector<std::string> boxes = LogLines(box_.Lines("log.txt"), "msgbox");
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].find("クイックセーブをロードしますか？\tOK")) << boxes[0];
    EXPECT_EQ(box_.Lines("saved.txt"), box_.Lines("loaded.txt"));

    const Capture saved = Load(box_.Path("saved.png"));
    const Capture before = Load(box_.Path("before.png"));
    const Capture loaded = Load(box_.Path("loaded.png"));
    ASSERT_TRUE(saved.rgb && before.rgb && loaded.rgb);
    EXPECT_GT(Differences(saved, before), 10000) << "the screen had changed";
    EXPECT_EQ(0, Differences(saved, loaded));
}

}  // namespace
