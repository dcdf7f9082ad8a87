// The sample game's extras as a player meets them: the story played with clicks to its first
// picture and left for the title, then the CG gallery with that picture's slot open and the
// others locked, a scene replayed and come back from, and a track played, paused and resumed in
// the music room; no error box and no logger line that reports a failure.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/FixtureGame.h"
#include "tests/support/ToolRunner.h"

namespace {

using Rgb = std::array<double, 3>;

// The mean colour of a rectangle of a capture.
Rgb MeanColour(const std::string& png, int x0, int y0, int w, int h) {
    int width = 0, height = 0, n = 0;
    stbi_uc* rgb = stbi_load(png.c_str(), &width, &height, &n, 3);
    Rgb sum{};
    if (!rgb) return {-1, -1, -1};
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            for (int i = 0; i < 3; ++i) sum[i] += rgb[(y * width + x) * 3 + i];
        }
    }
    stbi_image_free(rgb);
    for (double& c : sum) c /= w * h;
    return sum;
}

double Distance(const Rgb& a, const Rgb& b) {
    double d = 0;
    for (int i = 0; i < 3; ++i) d = std::max(d, std::abs(a[i] - b[i]));
    return d;
}

// The loudest sample of the run's sound between two frames (30 a second).
int Loudest(const std::string& wav, int fromFrame, int toFrame) {
    const auto first = 44 + static_cast<std::size_t>(fromFrame * 44100 / 30) * 4;
    const auto last = std::min(wav.size(), 44 + static_cast<std::size_t>(toFrame * 44100 / 30) * 4);
    int loudest = 0;
    for (std::size_t at = first; at + 1 < last; at += 2) {
        const auto v = static_cast<std::int16_t>(static_cast<std::uint8_t>(wav[at]) |
                                                 static_cast<std::uint8_t>(wav[at + 1]) << 8);
        loudest = std::max(loudest, std::abs(static_cast<int>(v)));
    }
    return loudest;
}

std::string ClickAt(int frame, int x, int y) {
    const std::string at = "at " + std::to_string(frame);
    const std::string place = std::to_string(x) + " " + std::to_string(y);
    return at + " mousemove " + place + "\n" + at + " lbuttonup " + place + "\n";
}

bool ReportsAFailure(const std::string& line) {
    static const char* const kWords[] = {"error",   "Error",  "ERROR",         "cannot",
                                         "missing", "not in", "not available", "not a variable",
                                         "失敗",    "エラー", "見当たりません"};
    return std::any_of(std::begin(kWords), std::end(kWords),
                       [&](const char* w) { return line.find(w) != std::string::npos; });
}

// Where the title's items and the modes' places are.
constexpr int kMenuX = 400;
constexpr int kStartY = 290, kGalleryY = 376, kReplayY = 419, kMusicY = 462;

// The frames of the run.
constexpr int kStoryClicks[] = {260, 300, 340, 380, 410};  // the date, to the prologue's last page
constexpr int kLeaveStory = 420;                           // T, answered OK
constexpr int kGallery = 620, kGalleryShot = 650, kGalleryBack = 660;
constexpr int kReplay = 700, kReplayShot = 725, kScene = 735;
constexpr int kSceneClicksFrom = 840, kSceneClicksTo = 1020;
constexpr int kReplayAgainShot = 1060, kReplayEnd = 1070;
constexpr int kMusic = 1100, kPlay = 1130, kPause = 1190, kResume = 1250, kMusicBack = 1320;
constexpr int kFrames = 1360;

TEST(SampleExtrasTest, TheStorysFirstPictureOpensItsSlotAndTheReplayAndMusicRoomPlay) {
    ToolSandbox box;
    const ToolResult built = box.InstallSampleGame("game");
    ASSERT_EQ(0, built.exitCode) << built.err;
    std::filesystem::create_directories(box.Dir() / "game/sys");
    box.WriteFile("game/sys/setting.ini", GameText("ムービーの読み飛ばし=ON\n"));

    std::string events = ClickAt(150, kMenuX, kStartY);
    for (int frame : kStoryClicks) events += ClickAt(frame, 400, 100);
    events += "at " + std::to_string(kLeaveStory) + " keyup T\nanswer OK\n";
    events += ClickAt(kGallery, kMenuX, kGalleryY);
    events += "at " + std::to_string(kGalleryBack) + " rbuttonup 400 300\n";
    events += ClickAt(kReplay, kMenuX, kReplayY);
    events += ClickAt(kScene, 170, 240);
    for (int frame = kSceneClicksFrom; frame <= kSceneClicksTo; frame += 30)
        events += ClickAt(frame, 400, 100);
    events += "at " + std::to_string(kReplayEnd) + " rbuttonup 400 300\n";
    events += ClickAt(kMusic, kMenuX, kMusicY);
    for (int frame : {kPlay, kPause, kResume}) events += ClickAt(frame, 200, 155);
    events += "at " + std::to_string(kMusicBack) + " rbuttonup 400 300\n";
    box.WriteFile("events.txt", events);
    auto shot = [](int frame, const char* png) { return std::to_string(frame) + ":" + png; };
    const ToolResult run =
        box.Run({"headless", "--install", "game", "--events", "events.txt", "--frames",
                 std::to_string(kFrames), "--log", "log.txt", "--trace", "trace.txt", "--audio-out",
                 "sound.wav", "--shot", shot(kGalleryShot, "gallery.png"), "--shot",
                 shot(kReplayShot, "replay.png"), "--shot", shot(kReplayAgainShot, "again.png")});
    ASSERT_EQ(0, run.exitCode) << run.err;

    const std::vector<std::string> log = box.Lines("log.txt");
    EXPECT_EQ(
        std::vector<std::string>{"msgbox\tヴェスペリン物語\tタイトルに戻ります、宜しいですか？"
                                 "\tOK"},
        LogLines(log, "msgbox"));
    for (const std::string& line : LogLines(log, "log"))
        EXPECT_FALSE(ReportsAFailure(line)) << line;

    // Slot 0 holds the first picture of the story; the other eight look alike, locked.
    std::vector<Rgb> slots;
    for (int j = 0; j < 9; ++j) {
        slots.push_back(
            MeanColour(box.Path("gallery.png"), 120 + 220 * (j % 3), 148 + 160 * (j / 3), 120, 90));
    }
    EXPECT_GT(Distance(slots[0], slots[1]), 30) << "slot 0 is open";
    for (int j = 2; j < 9; ++j) EXPECT_LT(Distance(slots[1], slots[j]), 4) << "slot " << j;

    // Scene 0 is open and stays so on the page the replay comes back to.
    for (const char* png : {"replay.png", "again.png"}) {
        const Rgb open = MeanColour(box.Path(png), 110, 198, 120, 90);
        const Rgb locked = MeanColour(box.Path(png), 340, 198, 120, 90);
        EXPECT_GT(Distance(open, locked), 30) << png;
    }
    const std::vector<std::string> trace = box.Lines("trace.txt");
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(), [](const std::string& line) {
        return line.starts_with("mem_01.txt\t") && line.ends_with("\t#");
    })) << "the scene was replayed to its end";

    // The track plays, falls silent while paused and plays on after the resume.
    const std::string wav = box.ReadFile("sound.wav");
    EXPECT_GT(Loudest(wav, kPlay + 15, kPause - 2), 1000);
    EXPECT_LT(Loudest(wav, kPause + 5, kResume - 2), 100);
    EXPECT_GT(Loudest(wav, kResume + 15, kMusicBack - 2), 1000);
}

}  // namespace
