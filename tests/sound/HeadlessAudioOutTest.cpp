// vesperine-tool headless --audio-out: the mixer's output over the run, in virtual time.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "persist/SystemDataRecord.h"
#include "tests/sound/SoundFixtures.h"
#include "tests/support/FixtureGame.h"
#include "tests/support/ToolRunner.h"

namespace {

constexpr double kMusicHz = 440;
constexpr double kEffectHz = 2500;
constexpr double kVoiceHz = 1000;
constexpr double kAmplitude = 12000;
constexpr std::size_t kFramesPerMs = 441;  // per 10 ms

// A story's sound run headless: looping Ogg music, an MP3 effect and a WAVE voice, each a tone of
// its own so that the mixed output can be taken apart again.
class HeadlessSoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        box_.EnterEnvironment();
        game_.music = {{"music.ogg", OggOf(Tone(44100, 2, 6.0, kMusicHz))}};
        game_.effects = {{"effect.mp3", Mp3Of(Tone(44100, 2, 0.5, kEffectHz), 128000)}};
        game_.voices = {{"voice.wav", PcmWaveOf(Tone(22050, 1, 2.0, kVoiceHz))}};
    }
    // Runs `script` as the story and returns the mixed output.
    std::vector<std::int16_t> Play(const std::string& script) {
        game_.scriptFiles = {{"scene.txt", script}};
        game_.Write(box_.Dir() / "game");
        const ToolResult r =
            box_.Run({"headless", "--install", "game", "--script", "scene.txt", "--frames", "1000",
                      "--log", "log.txt", "--audio-out", "out.wav"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return ReadWavSamples(box_.Path("out.wav"));
    }
    void WriteSettings(const persist::SystemData& record) {
        std::filesystem::create_directories(box_.Dir() / "game/sys");
        const auto bytes = persist::EncodeSystemData(record);
        std::ofstream(box_.Dir() / "game/sys/system.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    ToolSandbox box_;
    FixtureGame game_;
};

// The output frame where the sound starts (the music's first non-zero sample).
std::size_t Onset(const std::vector<std::int16_t>& s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == 0) ++i;
    return i / 2;
}

TEST_F(HeadlessSoundTest, FadesTheLoweredMusicAndTheEffectAreHeard) {
    const auto s = Play(
        "<SndPlay bgm01,music.ogg,loop,,FADE,2000>\n"
        "<TW 3000>\n"
        "<SndPlay se01,effect.mp3>\n"
        "<TW 1000>\n"
        "<SndPlay voice01,voice.wav>\n"
        "<TW 4000>\n"
        "<SndStop bgm01,FADES,2000>\n"
        "<TW 1500>\n"
        "#\n");
    const std::size_t start = Onset(s);
    ASSERT_LT(start, s.size() / 2);
    // Levels in dB (0 = the tone as encoded) over windows in milliseconds from the first sound.
    auto at = [&](int ms) { return start + static_cast<std::size_t>(ms) * kFramesPerMs / 10; };
    auto level = [&](double hz, int fromMs, int toMs) {
        return Db(ToneLevel(s, at(fromMs), at(toMs), hz), kAmplitude);
    };
    ASSERT_GE(s.size() / 2, at(11500));
    std::printf("window ms    RMS dB  music dB  effect dB  voice dB\n");
    for (int ms = 0; ms < 11500; ms += 250) {
        std::printf("%5d-%5d %7.1f %9.1f %10.1f %9.1f\n", ms, ms + 250,
                    Db(Rms(s, at(ms), at(ms + 250)), kAmplitude), level(kMusicHz, ms, ms + 250),
                    level(kEffectHz, ms, ms + 250), level(kVoiceHz, ms, ms + 250));
    }
    // The fade-in climbs 2 units a millisecond (5000 units over 2000 ms, in whole units) from
    // -50 dB: -30 dB after one second, full after two and a half.
    EXPECT_LT(level(kMusicHz, 0, 100), -45);
    EXPECT_NEAR(level(kMusicHz, 950, 1050), -30, 2);
    const double full = level(kMusicHz, 2700, 3000);
    EXPECT_NEAR(full, 0, 1);
    // The MP3 effect, too short to stream, plays from a static buffer.
    EXPECT_GT(level(kEffectHz, 3150, 3450), -6);
    // While the voice plays, the music is 7 dB lower; once its stream has stopped, full again.
    EXPECT_GT(level(kVoiceHz, 4300, 5900), -3);
    EXPECT_NEAR(level(kMusicHz, 4300, 5900) - full, -7, 0.5);
    EXPECT_NEAR(level(kMusicHz, 7700, 8000), full, 0.5);
    // "FADES" 2000 at about 8.1 s falls 2 units a millisecond, 20 dB a second, to the floor,
    // where the music pauses 2.5 s after the fade began.
    EXPECT_NEAR(level(kMusicHz, 8500, 8750) - level(kMusicHz, 9500, 9750), 20, 1);
    EXPECT_LT(level(kMusicHz, 10250, 10500), -40);
    EXPECT_LT(level(kMusicHz, 10800, 11400), -80);
}

// At start-up the channels take the settings: a muted effect group stays silent, and music
// played without a fade word has its group's level.
TEST_F(HeadlessSoundTest, StartUpAppliesTheSoundSettings) {
    persist::SystemData record;
    persist::ApplySystemDataDefaults(record, false, {});
    record.seMute = 1;
    record.bgmVolume = 20;
    WriteSettings(record);
    const auto s = Play(
        "<SndPlay bgm01,music.ogg,loop>\n"
        "<SndPlay se01,effect.mp3>\n"
        "<TW 1000>\n"
        "#\n");
    const std::size_t start = Onset(s);
    ASSERT_GE(s.size() / 2, start + 44100);
    EXPECT_NEAR(Db(ToneLevel(s, start, start + 22050, kMusicHz), kAmplitude), -14, 0.5);
    EXPECT_LT(Db(ToneLevel(s, start, start + 22050, kEffectHz), kAmplitude), -80);
}

TEST(HeadlessAudioOutTest, TheRunIsKeptAsAWaveFileOfItsVirtualLength) {
    ToolSandbox box;
    box.EnterEnvironment();
    FixtureGame().Write(box.Dir() / "game");
    const ToolResult r = box.Run({"headless", "--install", "game", "--frames", "61", "--log",
                                  "log.txt", "--audio-out", "out.wav"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto frames = LogLines(box.Lines("log.txt"), "frame");
    ASSERT_EQ(frames.size(), 61u);
    const unsigned long lastMs = std::stoul(frames.back().substr(frames.back().rfind('\t') + 1));
    const std::string wav = box.ReadFile("out.wav");
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    // 44100 Hz stereo 16-bit from the first Sleep to the end of the run.
    const std::size_t bytes = wav.size() - 44;
    EXPECT_GE(bytes, lastMs * 441 / 10 * 4);
    EXPECT_LE(bytes, (lastMs + 100) * 441 / 10 * 4);
    EXPECT_EQ(static_cast<unsigned char>(wav[40]) | static_cast<unsigned char>(wav[41]) << 8 |
                  static_cast<unsigned char>(wav[42]) << 16 |
                  static_cast<unsigned long>(static_cast<unsigned char>(wav[43])) << 24,
              bytes);

    const ToolResult bad =
        box.Run({"headless", "--frames", "1", "--audio-out", "no/such/dir/out.wav"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("cannot write"), std::string::npos);
}

}  // namespace
