// Skip, read-skip and auto mode over whole headless runs: what the player has read before is
// skipped, unread text stops skipping unless the settings allow it, and auto mode waits for a
// voice to end before its after-voice delay.
#include <cmath>
#include <vector>

#include "persist/SystemDataRecord.h"
#include "platform/Files.h"
#include "platform/audio/WavWriter.h"
#include "tests/script/StoryRun.h"

namespace {

constexpr int kFrameLimit = 150;

class PlayerModesTest : public StoryRun {
  protected:
    void SetUp() override {
        box_.EnterEnvironment();
        FixtureGame game;
        game.scriptFiles = {
            {"two.txt", "一頁目。\n<KW>\n二頁目。\n<KW>\n#\n"},
            {"voiced.txt", "<SndPlay voice01,v.wav>\n声のある頁。\n<KW>\n#\n"},
            {"silent.txt", "声のない頁。\n<KW>\n#\n"},
            {"cross.txt", "<BgSetColor 10,20,30>\n<UpDate Cross,3000>\n一頁目。\n<KW>\n#\n"},
            {"flash.txt",
             "<TW 500>\n<SysLock ON>\n<Reversal ON>\n<UpDate>\n<TW 300>\n"
             "<Reversal OFF>\n<UpDate>\n<SysLock OFF>\n"
             "<SndStop bgm01,FADES,2000>\n一頁目。\n<KW>\n#\n"}};
        game.voices = {{"v.wav", OneSecondVoice()}};
        game.Write(box_.Dir() / "game");
    }
    std::vector<std::uint8_t> OneSecondVoice() {
        const std::string path = (box_.Dir() / "v.wav").string();
        platform::WavWriter writer;
        EXPECT_TRUE(writer.Open(path, 1, 22050));
        std::vector<std::int16_t> samples(22050);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<std::int16_t>(8000 * std::sin(i * 0.06));
        writer.Append(samples);
        EXPECT_TRUE(writer.Close());
        const std::string bytes = box_.ReadFile("v.wav");
        return {bytes.begin(), bytes.end()};
    }
    // The player's settings, as the option dialog would have stored them.
    void Settings(int skipUnread) {
        persist::SystemData record;
        persist::ApplySystemDataDefaults(record, false, {});
        record.skipUnread = skipUnread;
        record.textSpeed = 0;
        record.autoSpeedSilent = 0;  // 500 ms
        record.autoSpeedVoiced = 1;  // 1000 ms after the voice
        const std::string dir = (box_.Dir() / "game" / "sys").string();
        platform::CreateDirectory(dir);
        ASSERT_TRUE(
            platform::WriteFileAtomic(dir + "/system.dat", persist::EncodeSystemData(record)));
    }
    bool SkipReachesTheEnd() {
        const int exitCode = Play("two.txt", "at 3 keyup CONTROL\n", kFrameLimit).exitCode;
        const bool ended = Logged("CGameMain: the story ends");
        // A run that ends while the story waits ends with status 4.
        EXPECT_EQ(ended ? 0 : 4, exitCode);
        return ended;
    }
};

TEST_F(PlayerModesTest, SkippingStopsAtUnreadTextUnlessTheSettingsSayOtherwise) {
    Settings(0);
    EXPECT_FALSE(SkipReachesTheEnd());
    // Once both pages have been read, skipping runs through them to the end.
    ASSERT_EQ(0, Play("two.txt", "at 3 lbuttonup 1 1\nat 6 lbuttonup 1 1\n", kFrameLimit).exitCode);
    ASSERT_TRUE(Logged("CGameMain: the story ends"));
    EXPECT_TRUE(SkipReachesTheEnd());
}

TEST_F(PlayerModesTest, SkippingUnreadTextWhenTheSettingAllowsIt) {
    Settings(1);
    EXPECT_TRUE(SkipReachesTheEnd());
}

TEST_F(PlayerModesTest, AClickThatCutsATransitionShortLeavesAutoModeOn) {
    Settings(0);
    ASSERT_EQ(0,
              Play("cross.txt", "at 1 keyup A\nat 10 lbuttonup 400 300\n", kFrameLimit).exitCode);
    EXPECT_TRUE(Logged("CGameMain: the story ends"));
}

TEST_F(PlayerModesTest, SkipGoesThroughTimedWaitsAndLockedFlashesWithoutAClick) {
    Settings(1);
    // Switched on in the middle of the first timed wait; the lock, the waits and the fade pass.
    ASSERT_EQ(0, Play("flash.txt", "at 3 keyup CONTROL\n", kFrameLimit).exitCode);
    EXPECT_TRUE(Logged("CGameMain: the story ends"));
}

TEST_F(PlayerModesTest, AutoModeWaitsForTheVoiceAndThenTheAfterVoiceDelay) {
    Settings(0);
    ASSERT_EQ(0, Play("silent.txt", "at 2 keyup A\n", kFrameLimit).exitCode);
    ASSERT_TRUE(Logged("CGameMain: the story ends"));
    const int silent = Frames() - kClosingFadeFrames;
    ASSERT_EQ(0, Play("voiced.txt", "at 2 keyup A\n", kFrameLimit).exitCode);
    ASSERT_TRUE(Logged("CGameMain: the story ends"));
    const int voiced = Frames() - kClosingFadeFrames;
    // Silent: 500 ms after the page is shown. Voiced: the 1 s voice, which a stream reports
    // playing until its refills have found the end (up to 1.5 s more), then 1000 ms.
    EXPECT_GE(silent, 15);
    EXPECT_LE(silent, 22);
    EXPECT_GE(voiced, 60);
    EXPECT_LE(voiced, 110);
}

}  // namespace
