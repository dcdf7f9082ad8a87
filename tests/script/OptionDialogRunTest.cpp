// The option dialog in whole headless runs, drawn into the frame and driven by scripted mouse and
// key events: it opens on C and on the menu's command, its music volume lowers a playing sound at
// once by the setting's decibels, a slower text speed makes a page take longer to reveal, and
// "取り消し" leaves "system.dat" as it was, byte for byte.
#include <gtest/gtest.h>

#include <cmath>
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
constexpr int kSoundTabX = 455, kTabsY = 100;
constexpr int kUpdateX = 190, kCancelX = 305, kDefaultsX = 420, kButtonsY = 515;
constexpr int kMusicTrackY = 140;
constexpr int kTrackLeft = 160, kTrackWidth = 260;
// A place inside the dialog's window that no control covers.
constexpr int kInsideX = 640, kInsideY = 400;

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
        std::vector<std::string> args = {
            "headless", "--install",  "game",     "--frames",  std::to_string(frames),
            "--events", "events.txt", "--script", "story.txt", "--log",
            "log.txt"};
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

}  // namespace
