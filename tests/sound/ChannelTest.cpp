// The eight channels: loading from their archive, playing, fades as tasks of the frame, the
// music lowered under voices, and the sound script commands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "app/TKSApp.h"
#include "base/ErrorLog.h"
#include "platform/System.h"
#include "resource/Archive.h"
#include "resource/ArchivePacker.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundChannels.h"
#include "sound/SoundManager.h"
#include "tests/sound/SoundFixtures.h"

namespace {

constexpr double kMusicHz = 440;
constexpr double kEffectHz = 2500;
constexpr double kVoiceHz = 1000;

class ChannelTest : public SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        Start("");
    }
    void TearDown() override {
        channels.reset();
        manager.reset();
        theApp = nullptr;
        app.reset();
        SoundTest::TearDown();
    }

    // The device, an application frame and the channels bound to a fresh archive.
    void Start(const std::string& audioOut) {
        channels.reset();
        manager.reset();
        Install(audioOut);
        app = std::make_unique<CTKSApp>();
        theApp = app.get();
        manager = std::make_unique<CSoundManager>();
        ASSERT_EQ(manager->Initialize(1), 0);
        if (archive.Path().empty()) MakeArchive();
        channels = std::make_unique<std::array<CSoundChannel, kSoundChannels>>();
        BindChannels(*channels, &archive, &archive, &archive);
    }

    void MakeArchive() {
        const ArchiveMember members[] = {
            {"BGM01.ogg", OggOf(Tone(44100, 2, 8.0, kMusicHz))},
            {"se_bell.mp3", Mp3Of(Tone(44100, 2, 0.5, kEffectHz), 128000)},
            {"v001.wav", PcmWaveOf(Tone(22050, 1, 1.0, kVoiceHz))},
            {"v002.wav", PcmWaveOf(Tone(22050, 1, 1.5, kVoiceHz))},
            {"short.ogg", OggOf(Tone(44100, 2, 0.3, kMusicHz))},
            {"noise.bin", std::vector<std::uint8_t>(4000, 0x5A)},
        };
        const auto bytes = PackArchive(members, true, CArchive::kGameKey);
        const std::string path = TempPath("Bgm.arc");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        archive.SetKey(CArchive::kGameKey);
        ASSERT_EQ(archive.Open(path), 1);
    }

    // Frames of 10 ms: the task list, then the clock.
    void Frames(std::uint32_t ms) {
        for (std::uint32_t done = 0; done < ms; done += 10) {
            app->RunFrame();
            platform::Sys().Sleep(10);
        }
    }

    std::int32_t DeviceVolume(CSoundChannel& channel) {
        std::int32_t volume = 1;
        if (channel.buffer.Handle()) channel.buffer.Handle()->GetVolume(&volume);
        return volume;
    }

    CSoundChannel& Bgm() { return (*channels)[0]; }
    CSoundChannel& Se() { return (*channels)[2]; }
    CSoundChannel& Voice() { return (*channels)[5]; }

    CArchive archive;
    std::unique_ptr<CTKSApp> app;
    std::unique_ptr<CSoundManager> manager;
    std::unique_ptr<std::array<CSoundChannel, kSoundChannels>> channels;
};

TEST_F(ChannelTest, LoadPlayAndStop) {
    EXPECT_EQ(SndPlayIs(Bgm()), 0);
    SndLoad(Bgm(), "bgm01.OGG");  // names match without regard to case
    EXPECT_EQ(Bgm().fileName, "bgm01.OGG");
    EXPECT_EQ(SndPlayIs(Bgm()), 0);
    EXPECT_EQ(SndPlay(Bgm(), "BUF", 1, false, 0), 0);
    EXPECT_EQ(SndPlayIs(Bgm()), 1);
    EXPECT_EQ(CSoundManager::StreamCount(), 1);
    // A missing file leaves the channel silent and is no failure.
    EXPECT_EQ(Se().PlayNow(2, "none.wav", 0), 0);
    EXPECT_EQ(SndPlayIs(Se()), 0);
    CSoundChannel unbound;
    EXPECT_EQ(unbound.PlayNow(2, "BGM01.ogg", 0), 0);
    EXPECT_EQ(unbound.IsPlaying(), 0);
    // A file that is no sound: the buffer is not created.
    EXPECT_EQ(SndPlay(Se(), "noise.bin", 0, false, 0), -2);
    EXPECT_EQ(SndPlayIs(Se()), 0);
    // Sounds too short to stream (an MP3 effect, a brief WAVE voice) play from static buffers,
    // without a failed stream in the log.
    ErrorLog().Log("marker");
    for (CSoundChannel* channel : {&Se(), &Voice()}) {
        const char* file = channel == &Se() ? "se_bell.mp3" : "v001.wav";
        ASSERT_EQ(SndPlay(*channel, file, 0, false, 0), 0) << file;
        EXPECT_EQ(channel->buffer.Kind(), CSoundBuffer::kStatic) << file;
        EXPECT_EQ(SndPlayIs(*channel), 1) << file;
    }
    EXPECT_EQ(CSoundManager::StreamCount(), 1);
    EXPECT_EQ(ErrorLog().GetLastMessage(), "marker");

    Frames(300);
    SndStop(Bgm(), false, 0);
    EXPECT_EQ(SndPlayIs(Bgm()), 0);
    EXPECT_TRUE(Bgm().fileName.empty());
    std::uint32_t stoppedAt = 0;
    Bgm().buffer.Handle()->GetCurrentPosition(&stoppedAt, nullptr);
    EXPECT_GT(stoppedAt, 0u);
    EXPECT_EQ(Bgm().Replay(1), 0);  // continues from where it stopped
    Frames(100);
    Bgm().PauseToggle();
    EXPECT_EQ(SndPlayIs(Bgm()), 1);  // nothing loaded by name: the toggle leaves it alone
    Bgm().Close();
    EXPECT_EQ(SndPlayIs(Bgm()), 0);
    EXPECT_EQ(Bgm().buffer.Handle(), nullptr);
    EXPECT_EQ(CSoundManager::StreamCount(), 0);
}

TEST_F(ChannelTest, FadeInRampsFromTheFloorToTheChannelVolume) {
    SetChannelVolume(Bgm(), -1000);
    ASSERT_EQ(SndPlay(Bgm(), "BGM01.ogg", 1, true, 2000), 0);
    EXPECT_TRUE(Bgm().IsFading());
    EXPECT_EQ(DeviceVolume(Bgm()), -5000);
    // 4000 units over 2000 ms: 2 units every millisecond.
    Frames(1000);
    EXPECT_NEAR(DeviceVolume(Bgm()), -5000 + 2 * 1000, 20);
    Frames(1100);
    EXPECT_EQ(DeviceVolume(Bgm()), -1000);
    Frames(20);
    EXPECT_FALSE(Bgm().IsFading());
    EXPECT_EQ(Bgm().token.waiting, 1);
    EXPECT_EQ(SndPlayIs(Bgm()), 1);
}

TEST_F(ChannelTest, FadesOfTimeZeroAndFadesFromTheFloor) {
    ASSERT_EQ(Bgm().PlayFadeIn(2, "BGM01.ogg", 1, 0, 0), 0);
    EXPECT_EQ(DeviceVolume(Bgm()), -5000);
    Frames(10);
    EXPECT_EQ(DeviceVolume(Bgm()), -5000);  // no time has gone by in the first frame
    Frames(10);                             // the next one ends it
    EXPECT_EQ(DeviceVolume(Bgm()), 0);
    EXPECT_FALSE(Bgm().IsFading());

    // At the floor there is nothing to fade: the sound starts, or stops, at once.
    SetChannelVolume(Se(), -5000);
    ASSERT_EQ(Se().PlayFadeIn(2, "BGM01.ogg", 1, 0, 1000), 0);
    EXPECT_FALSE(Se().IsFading());
    EXPECT_EQ(SndPlayIs(Se()), 1);
    Se().StopFadeOut(1, 1000);
    EXPECT_FALSE(Se().IsFading());
    EXPECT_EQ(SndPlayIs(Se()), 0);

    // Muted at the floor the fade runs, as one step at its end (no division by a zero span).
    Se().buffer.SetMute(1);
    ASSERT_EQ(Se().PlayFadeIn(2, "BGM01.ogg", 1, 0, 1000), 0);
    EXPECT_TRUE(Se().IsFading());
    Frames(1000);
    EXPECT_TRUE(Se().IsFading());
    Frames(20);
    EXPECT_FALSE(Se().IsFading());
    EXPECT_EQ(Se().buffer.Volume(), -5000);
}

TEST_F(ChannelTest, FadeOutPausesAtTheChannelLevelAndSignals) {
    ASSERT_EQ(SndPlay(Bgm(), "BGM01.ogg", 1, false, 0), 0);
    Frames(500);
    CWaitToken script;
    Bgm().token.SetNotify(&script);
    SndStop(Bgm(), true, 2000);
    EXPECT_TRUE(Bgm().IsFading());
    // 5000 units at 2 units every millisecond: the floor is reached after 2500 ms.
    Frames(1000);
    EXPECT_NEAR(DeviceVolume(Bgm()), -2000, 20);
    EXPECT_EQ(SndPlayIs(Bgm()), 1);
    Frames(1520);
    EXPECT_EQ(SndPlayIs(Bgm()), 0);
    EXPECT_TRUE(Bgm().fileName.empty());
    EXPECT_EQ(DeviceVolume(Bgm()), 0);
    EXPECT_EQ(script.signalled, 1);
    std::uint32_t stoppedAt = 0;
    Bgm().buffer.Handle()->GetCurrentPosition(&stoppedAt, nullptr);
    // "BUF" continues from there at the full channel level.
    ASSERT_EQ(SndPlay(Bgm(), "buf", 1, false, 0), 0);
    Frames(10);
    std::uint32_t now = 0;
    Bgm().buffer.Handle()->GetCurrentPosition(&now, nullptr);
    EXPECT_EQ(now, stoppedAt + 441 * 4);
    EXPECT_EQ(DeviceVolume(Bgm()), 0);
}

TEST_F(ChannelTest, ANewFadeFirstAppliesTheEndOfTheOldOne) {
    SetChannelVolume(Bgm(), -600);
    ASSERT_EQ(SndPlay(Bgm(), "BGM01.ogg", 1, true, 4000), 0);
    Frames(500);
    EXPECT_LT(DeviceVolume(Bgm()), -4000);
    SndStop(Bgm(), true, 1000);
    EXPECT_EQ(DeviceVolume(Bgm()), -600);  // the fade-in's end level, then down from there
    Frames(100);
    EXPECT_LT(DeviceVolume(Bgm()), -600);
    EXPECT_GT(DeviceVolume(Bgm()), -2000);
    // A plain play stops the fade and leaves the channel level.
    EXPECT_EQ(Bgm().PlayNow(2, "short.ogg", 0), 0);
    EXPECT_EQ(DeviceVolume(Bgm()), -600);
    Frames(20);
    EXPECT_FALSE(Bgm().IsFading());
}

TEST_F(ChannelTest, MusicIsLoweredWhileAVoicePlays) {
    ApplyChannelSetting(Bgm(), 0, -700);
    SetChannelVolume(Bgm(), -700);
    ASSERT_EQ(SndPlay(Bgm(), "BGM01.ogg", 1, false, 0), 0);
    LowerMusicDuringVoice(*channels, -700);
    EXPECT_FALSE(MusicLowered());
    ASSERT_EQ(SndPlay(Voice(), "short.ogg", 0, false, 0), 0);
    LowerMusicDuringVoice(*channels, -700);
    EXPECT_TRUE(MusicLowered());
    EXPECT_EQ(DeviceVolume(Bgm()), -1400);
    // New settings restore the music level at once; the flag stays until the voice ends.
    ApplyChannelSetting(Bgm(), 0, -350);
    EXPECT_EQ(DeviceVolume(Bgm()), -350);
    Frames(1600);
    EXPECT_EQ(SndPlayIs(Voice()), 0);
    LowerMusicDuringVoice(*channels, -350);
    EXPECT_FALSE(MusicLowered());
    EXPECT_EQ(DeviceVolume(Bgm()), -350);
    // Mute from the settings holds the device silent and keeps the level.
    ApplyChannelSetting(Bgm(), 1, -350);
    EXPECT_EQ(DeviceVolume(Bgm()), -10000);
    EXPECT_EQ(Bgm().buffer.Volume(), -350);
}

// A voice long enough to stream lowers the music until its last sample has played: the 1.5-second
// voice started at 1 s lets the music up again at 2.5 s, and "SndPlayIs" sees it end then.
TEST_F(ChannelTest, MusicComesBackAsSoonAsAStreamedVoiceEnds) {
    ApplyChannelSetting(Bgm(), 0, -700);
    SetChannelVolume(Bgm(), -700);
    ASSERT_EQ(SndPlay(Bgm(), "BGM01.ogg", 1, false, 0), 0);
    Frames(1000);
    ASSERT_EQ(SndPlay(Voice(), "v002.wav", 0, false, 0), 0);
    ASSERT_EQ(Voice().buffer.Kind(), CSoundBuffer::kStream);
    auto frames = [&](std::uint32_t ms) {
        for (std::uint32_t done = 0; done < ms; done += 10) {
            LowerMusicDuringVoice(*channels, -700);
            Frames(10);
        }
    };
    frames(1490);
    EXPECT_EQ(SndPlayIs(Voice()), 1);
    EXPECT_TRUE(MusicLowered());
    EXPECT_EQ(DeviceVolume(Bgm()), -1400);
    frames(20);
    EXPECT_EQ(SndPlayIs(Voice()), 0);
    LowerMusicDuringVoice(*channels, -700);
    EXPECT_FALSE(MusicLowered());
    EXPECT_EQ(DeviceVolume(Bgm()), -700);
}

// The sound of a scene, kept in a WAVE file: music fading in, an MP3 effect, a voice that lowers
// the music by 7 dB, and the music fading out over two seconds.
TEST_F(ChannelTest, MixedOutputShowsFadesAndTheLoweredMusic) {
    const std::string out = TempPath("scene.wav");
    Start(out);
    SndPlay(Bgm(), "BGM01.ogg", 1, true, 2000);  // 0 ms
    Frames(3000);
    SndPlay(Se(), "se_bell.mp3", 0, false, 0);  // 3000 ms
    Frames(1000);
    SndPlay(Voice(), "v001.wav", 0, false, 0);  // 4000 ms to 5000 ms
    for (int i = 0; i < 200; ++i) {
        LowerMusicDuringVoice(*channels, 0);
        Frames(10);
    }
    SndStop(Bgm(), true, 2000);  // 6000 ms
    Frames(3000);
    Headless().FinishAudioOut();
    const auto s = ReadWavSamples(out);
    ASSERT_GE(s.size(), 8900u * 441 / 10 * 2);
    auto level = [&](double hz, int fromMs, int toMs) {
        return Db(ToneLevel(s, fromMs * 441 / 10, toMs * 441 / 10, hz), 12000);
    };
    const double rampStart = level(kMusicHz, 0, 100);
    const double rampMiddle = level(kMusicHz, 1200, 1300);
    const double full = level(kMusicHz, 2600, 2900);
    const double effect = level(kEffectHz, 3050, 3400);
    const double lowered = level(kMusicHz, 4200, 4800);
    const double restored = level(kMusicHz, 5600, 5900);
    const double fadeMiddle = level(kMusicHz, 6950, 7050);
    const double gone = level(kMusicHz, 8600, 8900);
    std::printf(
        "music: %.1f dB at 0-0.1 s, %.1f dB at 1.2-1.3 s, %.1f dB at 2.6-2.9 s; effect %.1f dB;\n"
        "music under the voice %.1f dB, after it %.1f dB; fade-out middle %.1f dB, after %.1f dB\n",
        rampStart, rampMiddle, full, effect, lowered, restored, fadeMiddle, gone);
    EXPECT_LT(rampStart, -44);
    EXPECT_NEAR(rampMiddle, -25, 2.5);  // 2 units every ms: -2500 at 1250 ms
    EXPECT_NEAR(full, 0, 1);
    EXPECT_GT(effect, -10);
    EXPECT_NEAR(lowered - full, -7, 0.5);
    EXPECT_NEAR(restored, full, 0.5);
    EXPECT_NEAR(fadeMiddle, -20, 2.5);  // 1000 ms into the fade-out: -2000
    EXPECT_LT(gone, -60);
}

}  // namespace
