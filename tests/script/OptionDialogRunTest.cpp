// The option dialog in whole headless runs, drawn into the frame and driven by scripted mouse and
// key events: it opens on C and on the menu's command, its music volume lowers a playing sound at
// once by the setting's decibels, a slower text speed makes a page take longer to reveal, and
// "取り消し" leaves "system.dat" as it was, byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "persist/SystemDataRecord.h"
#include "platform/Files.h"
#include "platform/PngWriter.h"
#include "tests/script/SoundFixture.h"
#include "tests/script/StoryRun.h"

namespace {

// A blue scene with looping music and a page that waits; then a page of ten characters.
const char* const kStory =
    "<BgSetColor 0,0,160>\n"
    "<UpDate>\n"
    "<SndPlay bgm01,loop.wav,loop>\n"
    "一頁目<KW>\n"
    "<WinClear>\n"
    "あいうえおかきくけこ<KW>\n"
    "#\n";

// The dialog's places on the screen.
constexpr int kSoundTabX = 429, kTabsY = 104;
constexpr int kUpdateX = 192, kCancelX = 310, kDefaultsX = 428, kButtonsY = 468;
constexpr int kMusicTrackX = 290, kMusicTrackY = 148;
constexpr int kBoldX = 415, kBoldY = 178;
// A place inside the dialog's window that no control covers.
constexpr int kInsideX = 600, kInsideY = 400;

// A click at `frame`: the pointer moves there, the button goes down, then up.
std::string Click(int frame, int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y) + "\n";
    return "at " + std::to_string(frame) + " mousemove " + at + "at " + std::to_string(frame + 1) +
           " lbuttondown " + at + "at " + std::to_string(frame + 3) + " lbuttonup " + at;
}

std::string Key(int frame, const std::string& name) {
    return "at " + std::to_string(frame) + " keydown " + name + "\nat " +
           std::to_string(frame + 1) + " keyup " + name + "\n";
}

// Root mean square of the samples in [from, to) seconds.
double Rms(const std::string& wav, double from, double to) {
    const std::vector<std::int16_t> samples = SamplesFrom(wav, from);
    const std::size_t count =
        std::min(samples.size(), static_cast<std::size_t>((to - from) * 88200));
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return count ? std::sqrt(sum / static_cast<double>(count)) : 0;
}

class OptionDialogRunTest : public StoryRun {
  protected:
    void SetUp() override {
        FixtureGame game;
        game.scriptFiles = {{"story.txt", kStory}};
        game.music = {{"loop.wav", SquareWave(0.3)}};
        game.Write(box_.Dir() / "game");
    }
    // Runs the story with the events, capturing the frames asked for.
    std::vector<platform::RgbPicture> Run(const std::string& events, int frames,
                                          const std::vector<int>& shots,
                                          const std::vector<std::string>& more = {}) {
        box_.WriteFile("events.txt", events);
        std::vector<std::string> args = {"headless",  "--allow-waiting", "--install",
                                         "game",      "--frames",        std::to_string(frames),
                                         "--events",  "events.txt",      "--script",
                                         "story.txt", "--log",           "log.txt"};
        for (int f : shots) {
            args.push_back("--shot");
            args.push_back(std::to_string(f) + ":" + std::to_string(f) + ".png");
        }
        args.insert(args.end(), more.begin(), more.end());
        const ToolResult r = box_.Run(args);
        EXPECT_EQ(0, r.exitCode) << r.err;
        std::vector<platform::RgbPicture> pictures;
        for (int f : shots) {
            auto shot = platform::ReadPng((box_.Dir() / (std::to_string(f) + ".png")).string());
            EXPECT_TRUE(shot.has_value()) << "no capture at frame " << f;
            pictures.push_back(shot.value_or(platform::RgbPicture{}));
        }
        return pictures;
    }
    std::optional<persist::SystemData> Record() const {
        const auto bytes = platform::ReadWholeFile(box_.Path("game/sys/system.dat"));
        if (!bytes) return std::nullopt;
        return persist::DecodeSystemData(*bytes);
    }
};

// The dialog's light window over the blue scene.
bool DialogShown(const platform::RgbPicture& shot) {
    const std::uint32_t p = shot.At(kInsideX, kInsideY);
    return (p >> 16) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200;
}

TEST_F(OptionDialogRunTest, OpensOnTheKeyAndOnTheMenuCommandAndClosesOnEscape) {
    const auto shots =
        Run("at 20 keyup C\n" + Key(30, "ESCAPE") + "at 40 command 40087\n" + Key(50, "ESCAPE"), 60,
            {15, 25, 35, 45, 55});
    ASSERT_EQ(5u, shots.size());
    EXPECT_FALSE(DialogShown(shots[0]));
    EXPECT_TRUE(DialogShown(shots[1])) << "C opens it";
    EXPECT_FALSE(DialogShown(shots[2])) << "Esc closes it";
    EXPECT_TRUE(DialogShown(shots[3])) << "the menu's command opens it";
    EXPECT_FALSE(DialogShown(shots[4]));
}

// Moving the music's track bar and pressing "更新" lowers the looping music at once by 0.7 dB a
// step, while it plays.
TEST_F(OptionDialogRunTest, TheMusicTrackBarLowersAPlayingSoundByTheSettingsDecibels) {
    Run("at 30 keyup C\n" + Click(40, kSoundTabX, kTabsY) + Click(50, kMusicTrackX, kMusicTrackY) +
            Click(60, kUpdateX, kButtonsY),
        120, {}, {"--audio-out", "out.wav"});
    const auto record = Record();
    ASSERT_TRUE(record);
    const int level = record->bgmVolume;
    ASSERT_GT(level, 20) << "the click lands inside the track bar";
    ASSERT_LT(level, 80);
    const std::string wav = box_.ReadFile("out.wav");
    const double before = Rms(wav, 0.4, 0.9), after = Rms(wav, 2.5, 3.5);
    ASSERT_GT(before, 1000) << "the music plays";
    EXPECT_NEAR(-0.7 * level, 20 * std::log10(after / before), 0.3);
}

// The white pixels of the text in the message window.
int WhiteText(const platform::RgbPicture& shot) {
    int count = 0;
    for (int y = 463; y < 520; ++y) {
        for (int x = 28; x < 700; ++x) {
            const std::uint32_t p = shot.At(x, y);
            if ((p >> 16) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200) ++count;
        }
    }
    return count;
}

// The frame from which the page's text in the window no longer grows, counted from `first`.
int FramesToReveal(const std::vector<platform::RgbPicture>& shots, int first, int step) {
    const int full = WhiteText(shots.back());
    for (std::size_t i = 0; i < shots.size(); ++i) {
        if (WhiteText(shots[i]) == full) return first + static_cast<int>(i) * step;
    }
    return -1;
}

std::vector<int> ShotFrames(int from, int count, int step) {
    std::vector<int> frames;
    for (int i = 0; i < count; ++i) frames.push_back(from + i * step);
    return frames;
}

// The text speed set from the keyboard (page 2, the focus on its track bar, ten steps right,
// Enter) makes the next page reveal at 200 ms a character instead of 60.
TEST_F(OptionDialogRunTest, ASlowerTextSpeedMakesThePageTakeLongerToReveal) {
    constexpr int kStep = 3;
    const auto quick = Run("at 40 lbuttonup 400 300\n", 150, ShotFrames(41, 35, kStep));
    const int quickFrames = FramesToReveal(quick, 41, kStep) - 40;

    std::string keys = "at 20 keyup C\n" + Key(25, "RIGHT");
    int frame = 28;
    for (int i = 0; i < 3; ++i, frame += 3) keys += Key(frame, "TAB");
    for (int i = 0; i < 10; ++i, frame += 3) keys += Key(frame, "RIGHT");
    keys += Key(frame, "RETURN");
    const auto slow = Run(keys + "at 80 lbuttonup 400 300\n", 190, ShotFrames(81, 35, kStep));
    const int slowFrames = FramesToReveal(slow, 81, kStep) - 80;
    const auto record = Record();
    ASSERT_TRUE(record);
    EXPECT_EQ(10, record->textSpeed);
    // Ten characters: 600 ms (18 frames) at the default speed 3, 2000 ms (60 frames) at 10.
    EXPECT_NEAR(18, quickFrames, kStep + 1);
    EXPECT_NEAR(60, slowFrames, kStep + 1);
}

// "太字" checked and "更新" pressed, the page on the screen is drawn bold at once; "取り消し"
// leaves it as it was.
TEST_F(OptionDialogRunTest, UpdateRedrawsTheShownPageWithTheNewFont) {
    const std::string check = "at 30 keyup C\n" + Click(40, kBoldX, kBoldY);
    const auto cancelled = Run(check + Click(50, kCancelX, kButtonsY), 70, {25, 65});
    const auto updated = Run(check + Click(50, kUpdateX, kButtonsY), 70, {65});
    ASSERT_EQ(2u, cancelled.size());
    ASSERT_EQ(1u, updated.size());
    ASSERT_GT(WhiteText(cancelled[0]), 50) << "the page shows";
    EXPECT_EQ(WhiteText(cancelled[0]), WhiteText(cancelled[1]));
    EXPECT_GT(WhiteText(updated[0]), WhiteText(cancelled[1]) + 20);
}

// "初期値" then "取り消し" leaves the player's file byte for byte; "初期値" then "更新" writes the
// defaults with the progress kept.
TEST_F(OptionDialogRunTest, CancelLeavesSystemDatByteForByte) {
    persist::SystemData played;
    persist::ApplySystemDataDefaults(played, false, {});
    played.textSpeed = 8;
    played.bgmVolume = 20;
    played.seMute = 1;
    played.extraFlags[1] = 5;
    const std::vector<std::uint8_t> bytes = persist::EncodeSystemData(played);
    std::filesystem::create_directories(box_.Dir() / "game" / "sys");
    const auto write = [&] {
        box_.WriteFile("game/sys/system.dat", std::string(bytes.begin(), bytes.end()));
    };
    const std::string edits = "at 30 keyup C\n" + Click(40, kDefaultsX, kButtonsY) +
                              Click(50, kSoundTabX, kTabsY) + Click(60, kMusicTrackX, kMusicTrackY);
    write();
    Run(edits + Click(70, kCancelX, kButtonsY), 90, {});
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), box_.ReadFile("game/sys/system.dat"));

    write();
    Run(edits + Click(70, kUpdateX, kButtonsY), 90, {});
    const auto record = Record();
    ASSERT_TRUE(record);
    EXPECT_EQ(3, record->textSpeed);
    EXPECT_EQ(0, record->seMute);
    EXPECT_GT(record->bgmVolume, 20) << "the track bar moved after the defaults";
    EXPECT_EQ(5u, record->extraFlags[1]);
}

}  // namespace
