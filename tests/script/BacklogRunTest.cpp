// The backlog in whole headless runs: the wheel opens it over the tinted screen and a right click
// closes it with the story going on; a voice icon plays its page's voice again; with nothing
// pushed yet the wheel is refused and the story goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PngWriter.h"
#include "tests/script/SoundFixture.h"
#include "tests/script/StoryRun.h"

namespace {

class BacklogRunTest : public StoryRun {
  protected:
    void SetUp() override {
        box_.EnterEnvironment();
        FixtureGame game;
        game.scriptFiles = {
            {"num.csv", "name,init,min,max\na,0,0,9\n"},
            {"story.txt",
             "<BgSetColor 200,200,200>\n<UpDate>\n<SndPlay voice01,v.wav>\n【アリス】\n"
             "一ページ目。\n<KW>\n二ページ目。\n<KW>\n<Mov a,1>\n#\n"},
            {"early.txt", "<BgSetColor 200,200,200>\n<UpDate>\n<TW 500>\n<Mov a,1>\n#\n"}};
        game.voices = {{"v.wav", SquareWave(0.1)}};
        game.Write(box_.Dir() / "game");
    }
    std::uint32_t Pixel(const char* shot, int x, int y) {
        const auto png = platform::ReadPng((box_.Dir() / shot).string());
        return png ? png->At(x, y) & 0xFFFFFF : 0xFFFFFFFF;
    }
};

TEST_F(BacklogRunTest, TheWheelOpensItOverTheTintedScreenAndARightClickGoesBackToTheStory) {
    box_.WriteFile("events.txt",
                   "at 10 wheel 120\nat 16 rbuttonup 400 300\nat 22 lbuttonup 400 300\n"
                   "at 24 lbuttonup 400 300\nat 26 lbuttonup 400 300\n");
    ASSERT_EQ(
        0, box_.Run({"headless", "--install", "game", "--frames", "120", "--events", "events.txt",
                     "--script", "story.txt", "--log", "log.txt", "--dump-vars", "vars.txt",
                     "--shot", "8:before.png", "--shot", "14:open.png", "--shot", "20:closed.png"})
               .exitCode);
    // A corner the backlog's rows and bar leave free: the scene, darkened while it is open.
    const std::uint32_t before = Pixel("before.png", 700, 20);
    EXPECT_EQ(0xC8C8C8u, before);
    EXPECT_LT(Pixel("open.png", 700, 20) & 0xFF, before & 0xFF);
    EXPECT_EQ(before, Pixel("closed.png", 700, 20));
    // The clicks after it read on to the end.
    EXPECT_TRUE(Logged("CGameMain: the story ends"));
    EXPECT_EQ(std::vector<std::string>{"a=1"}, box_.Lines("vars.txt"));
}

TEST_F(BacklogRunTest, AVoiceIconPlaysItsPagesVoiceAgain) {
    // The page's voice is over long before the backlog opens; only the icon plays it again.
    auto soundAfterHalfASecond = [&](const std::string& events) {
        box_.WriteFile("events.txt", "at 20 wheel 120\n" + events);
        // Only the sound matters; the story still waits at the end.
        EXPECT_EQ(0, box_.Run({"headless", "--install", "game", "--frames", "40", "--events",
                               "events.txt", "--script", "story.txt", "--audio-out", "out.wav",
                               "--allow-waiting"})
                         .exitCode);
        return SamplesFrom(box_.ReadFile("out.wav"), 0.5);
    };
    const std::vector<std::int16_t> clicked =
        soundAfterHalfASecond("at 24 lbuttondown 46 52\nat 24 lbuttonup 46 52\n");
    ASSERT_FALSE(clicked.empty());
    EXPECT_FALSE(Silent(clicked));
    EXPECT_TRUE(Silent(soundAfterHalfASecond("")));
}

TEST_F(BacklogRunTest, WithNothingPushedTheWheelIsRefusedAndTheStoryGoesOn) {
    // The wheel before the first page: nothing opens, the timed wait runs out, the story ends.
    ASSERT_EQ(0, Play("early.txt", "at 3 wheel 120\nat 5 wheel 120\n", 100).exitCode);
    EXPECT_TRUE(Logged("CGameMain: the story ends"));
    EXPECT_EQ(std::vector<std::string>{"a=1"}, box_.Lines("vars.txt"));
}

}  // namespace
