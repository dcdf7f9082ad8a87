// Sound buffers on the headless device: static and stream creation, play and pause, volume,
// the refill timer and the end of a stream, lost buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/ErrorLog.h"
#include "platform/System.h"
#include "res/Text.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundManager.h"
#include "tests/sound/SoundFixtures.h"

namespace {

// Each test gets a manager that is already initialized. Its device is the Mixer that the buffers
// under test are created on.
class SoundBufferTest : public SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        // Initialize returns 0 on success. Calling it again returns 1, as
        // ActivationRepairsRegisteredStreams shows.
        ASSERT_EQ(manager.Initialize(1), 0);
    }
    platform::Mixer* Device() { return manager.Device(); }
    // Returns the play cursor as a byte offset into the buffer's device memory.
    std::uint32_t PlayCursor(CSoundBuffer& b) {
        std::uint32_t play = 0;
        b.Handle()->GetCurrentPosition(&play, nullptr);
        return play;
    }

    CSoundManager manager;
};

TEST_F(SoundBufferTest, StaticCreationResultsAndTexts) {
    const auto tone = Tone(22050, 1, 0.2, 440);
    const auto pcm = PcmWaveOf(tone);
    auto noFormat = pcm;
    // Overwriting the bytes at 12 or 36 with LIST hides the fmt or the data chunk, which gives
    // codes 4 and 5 below.
    std::memcpy(noFormat.data() + 12, "LIST", 4);
    auto noData = pcm;
    std::memcpy(noData.data() + 36, "LIST", 4);
    const std::vector<std::uint8_t> samples(400, 0);
    // The header parses, but the device refuses 24-bit samples, so creation fails later with code
    // 7.
    const auto pcm24 = WaveOf({platform::WAVE_FORMAT_PCM, 1, 8000, 24000, 3, 24, 0}, {}, samples);
    const auto unknownTag = WaveOf({0x1234, 1, 8000, 8000, 1, 8, 0}, {}, samples);
    const std::vector<std::uint8_t> garbage(300, 0x41);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
        int result;
        const char8_t* log;
        std::uint32_t bytes;
    } cases[] = {
        {"PCM WAVE", pcm, 0, nullptr, 4410 * 2},
        {"IMA ADPCM WAVE", ImaAdpcmWaveOf(tone), 0, nullptr, 9 * 505 * 2},
        {"Ogg Vorbis", OggOf(tone), 0, nullptr, 4410 * 2},
        {"MP3", Mp3Of(Tone(44100, 2, 0.3, 440), 128000), 0, nullptr, 0},
        {"empty", {}, 2, u8"CSoundBuffer::CreateStaticSoundBuffer : mmioOpenの失敗", 0},
        {"not a sound", garbage, 2, u8"CSoundBuffer::CreateStaticSoundBuffer : Waveファイルでない",
         0},
        {"no fmt", noFormat, 4,
         u8"CSoundBuffer::CreateStaticSoundBuffer : fmtチャンクが指定できない", 0},
        {"no data", noData, 5, u8"CSoundBuffer::CreateStaticSoundBuffer : データチャンクなさげ", 0},
        {"unknown tag", unknownTag, 6, u8"CSoundBuffer::非対応のWAVE FORMAT", 0},
        {"24-bit", pcm24, 7, u8"CSoundBuffer::CreateStatocSoundBufferのCreateSoundBuffer()で失敗",
         0},
    };
    for (const Case& c : cases) {
        CSoundBuffer buffer;
        EXPECT_EQ(
            buffer.CreateStatic(Device(), c.data.data(), static_cast<std::uint32_t>(c.data.size())),
            c.result)
            << c.what;
        // A device buffer exists only when creation returns 0.
        EXPECT_EQ(buffer.Handle() != nullptr, c.result == 0) << c.what;
        if (c.log) {
            EXPECT_EQ(ErrorLog().GetLastMessage(), res::Sjis(c.log)) << c.what;
        }
        if (c.result != 0) continue;
        EXPECT_EQ(buffer.Kind(), CSoundBuffer::kStatic);
        // The buffer's length is the sound's PCM: read it back through a lock.
        std::uint8_t* r1 = nullptr;
        std::uint32_t n1 = 0;
        std::uint8_t* r2 = nullptr;
        std::uint32_t n2 = 0;
        // DSBLOCK_ENTIREBUFFER ignores offset and length and returns the whole buffer in the first
        // region.
        ASSERT_EQ(buffer.Handle()->Lock(0, 0, &r1, &n1, &r2, &n2, platform::DSBLOCK_ENTIREBUFFER),
                  0);
        if (c.bytes) {
            EXPECT_EQ(n1, c.bytes) << c.what;
        }
        // The RMS window runs from 1/8 to 1/4 of the samples, clear of the start. Above 2000 means
        // a real tone, not silence.
        EXPECT_GT(Rms(Samples({r1, n1}), n1 / 16, n1 / 8), 2000) << c.what;
        // Lossless and ADPCM decoding follow the tone closely.
        if (c.data[0] == 'R') {
            const auto decoded = Samples({r1, n1});
            int worst = 0;
            // The first 64 samples are skipped while the ADPCM step size settles. After that, each
            // decoded sample is compared with the generated tone.
            for (std::size_t i = 64; i < tone.samples.size(); ++i) {  // after the step settles
                worst = std::max(worst, std::abs(decoded[i] - tone.samples[i]));
            }
            EXPECT_LT(worst, 800) << c.what;
        }
        buffer.Handle()->Unlock(r1, n1, r2, n2);
    }
    // A lost device buffer that cannot be restored fails the lock.
    Device()->SetFocusLost(true);
    CSoundBuffer lost;
    EXPECT_EQ(lost.CreateStatic(Device(), pcm.data(), static_cast<std::uint32_t>(pcm.size())), 8);
    EXPECT_EQ(ErrorLog().GetLastMessage(),
              res::Sjis(u8"CSoundBuffer::CreateStaticSoundBufferのLock()に失敗"));
    // Null data with zero length fails CreateStream at the decoder open, code 1.
    EXPECT_EQ(lost.CreateStream(Device(), nullptr, 0), 1);
    EXPECT_EQ(ErrorLog().GetLastMessage(),
              res::Sjis(u8"CSoundBuffer::CreateStreamSoundBuffer m_Mp3.Open error\n"));
}

TEST_F(SoundBufferTest, StreamCreation) {
    const auto ogg = OggOf(Tone(22050, 2, 2.0, 440));
    CSoundBuffer buffer;
    const std::vector<std::uint8_t> garbage(1000, 0x41);
    const auto shortMp3 = Mp3Of(Tone(44100, 2, 1.0, 440), 128000);
    // Data that is not sound, and an MP3 too short to stream, are both refused as streams with 1.
    EXPECT_EQ(
        buffer.CreateStream(Device(), garbage.data(), static_cast<std::uint32_t>(garbage.size())),
        1);
    EXPECT_EQ(
        buffer.CreateStream(Device(), shortMp3.data(), static_cast<std::uint32_t>(shortMp3.size())),
        1);
    // What the channels play as streams: Ogg of any length, MP3 longer than the store.
    EXPECT_TRUE(CSoundBuffer::CanStream(ogg.data(), static_cast<std::uint32_t>(ogg.size())));
    EXPECT_FALSE(
        CSoundBuffer::CanStream(shortMp3.data(), static_cast<std::uint32_t>(shortMp3.size())));
    EXPECT_FALSE(
        CSoundBuffer::CanStream(garbage.data(), static_cast<std::uint32_t>(garbage.size())));
    // With the last argument 2, an Ogg file becomes a stream and is registered with the manager.
    ASSERT_EQ(manager.CreateBuffer(buffer, ogg.data(), static_cast<std::uint32_t>(ogg.size()), 2),
              0);
    EXPECT_EQ(buffer.Kind(), CSoundBuffer::kStream);
    EXPECT_EQ(CSoundManager::StreamCount(), 1);
    // The ring holds one second.
    std::uint8_t* r1 = nullptr;
    std::uint32_t n1 = 0;
    buffer.Handle()->Lock(0, 0, &r1, &n1, nullptr, nullptr, platform::DSBLOCK_ENTIREBUFFER);
    // The ring is 22050 frames of 4 bytes: one second of this 22050 Hz stereo source.
    EXPECT_EQ(n1, 22050u * 4);
    buffer.Handle()->Unlock(r1, n1, nullptr, 0);
    // The short MP3 still plays as a static buffer.
    EXPECT_EQ(manager.CreateBuffer(buffer, shortMp3.data(),
                                   static_cast<std::uint32_t>(shortMp3.size()), 1),
              0);
    // Re-creating the same buffer as static takes it off the stream register.
    EXPECT_EQ(CSoundManager::StreamCount(), 0);
    // Argument 2 refuses the short MP3, as CanStream did, while 0 accepts it.
    EXPECT_EQ(manager.CreateBuffer(buffer, shortMp3.data(),
                                   static_cast<std::uint32_t>(shortMp3.size()), 2),
              1);
    EXPECT_EQ(manager.CreateBuffer(buffer, shortMp3.data(),
                                   static_cast<std::uint32_t>(shortMp3.size()), 0),
              0);
}

TEST_F(SoundBufferTest, PlayPauseAndVolume) {
    const auto wave = PcmWaveOf(Tone(44100, 2, 2.0, 440));
    CSoundBuffer buffer;
    // Play and Pause return 1 before any device buffer exists.
    EXPECT_EQ(buffer.Play(0), 1);
    EXPECT_EQ(buffer.Pause(), 1);
    ASSERT_EQ(buffer.CreateStatic(Device(), wave.data(), static_cast<std::uint32_t>(wave.size())),
              0);
    // Pausing a buffer that is not playing returns 1. A second Play while it plays returns 2.
    EXPECT_EQ(buffer.Pause(), 1);
    EXPECT_EQ(buffer.Play(0), 0);
    EXPECT_EQ(buffer.Play(0), 2);
    Advance(300);
    EXPECT_EQ(buffer.Pause(), 0);
    const std::uint32_t paused = PlayCursor(buffer);
    // Advance counts virtual milliseconds: 300 ms is 13230 frames, or 52920 bytes.
    EXPECT_EQ(paused, 300u * 44100 / 1000 * 4);
    EXPECT_EQ(buffer.IsPlaying(), 0);
    Advance(500);
    EXPECT_EQ(PlayCursor(buffer), paused);
    EXPECT_EQ(buffer.Play(0), 0);  // continues where it stopped
    Advance(100);
    // 100 ms later the cursor has moved 4410 frames, 17640 bytes.
    EXPECT_EQ(PlayCursor(buffer), paused + 4410 * 4);
    // A one-shot sound ends by itself.
    Advance(2000);
    EXPECT_EQ(buffer.IsPlaying(), 0);

    struct Case {
        std::int32_t set;
        int result;
        std::int32_t stored;
    } cases[] = {{1, 1, 0}, {-10001, 1, 0}, {-300, 0, -300}, {-10000, 0, -10000}, {0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(buffer.SetVolume(c.set), c.result) << c.set;
        EXPECT_EQ(buffer.Volume(), c.stored) << c.set;
    }
    std::int32_t device = 1;
    // While muted, the device is held at -10000, even across Play. Volume() keeps the requested
    // -300, and unmuting pushes it to the device.
    buffer.SetMute(1);
    EXPECT_EQ(buffer.SetVolume(-300), 0);
    buffer.Handle()->GetVolume(&device);
    EXPECT_EQ(device, -10000);
    EXPECT_EQ(buffer.Volume(), -300);
    buffer.Play(0);
    buffer.Handle()->GetVolume(&device);
    EXPECT_EQ(device, -10000);
    buffer.SetMute(0);
    buffer.Handle()->GetVolume(&device);
    EXPECT_EQ(device, -300);
}

// A stream that does not loop stops as soon as the last byte of its data has played, wherever in
// the ring and in the half-second refills that falls, and however long it was paused 200 ms
// before: its end is heard whole, then silence.
TEST_F(SoundBufferTest, NonLoopingStreamStopsWhenItsDataHasPlayed) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        std::uint32_t lengthMs;
        std::uint32_t pauseMs;
    } cases[] = {
        {"Ogg ending inside the refill at 1.5 s", OggOf(Tone(44100, 2, 2.2, 440)), 2200, 0},
        {"Ogg paused near its end", OggOf(Tone(44100, 2, 2.2, 440)), 2200, 730},
        {"Ogg shorter than the ring", OggOf(Tone(44100, 2, 0.3, 440)), 300, 0},
        {"WAVE ending where a refill ends", PcmWaveOf(Tone(22050, 1, 1.5, 440)), 1500, 0},
        {"MP3", Mp3Of(Tone(32000, 1, 21.125, 440), 320000), 21125, 0},
    };
    // Each case plays to 200 ms before the end, pauses, then resumes. At 190 ms, 10 ms remain; at
    // 210 ms the stream must have stopped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = TempPath("stream.wav");
        Install(out);
        // A manager made after Install, so its output goes to `out` for this case.
        CSoundManager device;
        ASSERT_EQ(device.Initialize(1), 0);
        CSoundBuffer buffer;
        int ended = 0;
        // The callback counts its calls through the context pointer, so `ended` shows whether it
        // ran exactly once.
        buffer.SetEndCallback([](CSoundBuffer*, void* count) { ++*static_cast<int*>(count); },
                              &ended);
        ASSERT_EQ(device.CreateBuffer(buffer, c.file.data(),
                                      static_cast<std::uint32_t>(c.file.size()), 2),
                  0);
        ASSERT_EQ(buffer.Kind(), CSoundBuffer::kStream);
        ASSERT_EQ(buffer.Play(0), 0);
        Advance(c.lengthMs - 200);
        ASSERT_EQ(buffer.Pause(), 0);
        Advance(c.pauseMs);
        ASSERT_EQ(buffer.Play(0), 0);
        Advance(190);
        EXPECT_EQ(buffer.IsPlaying(), 1);
        EXPECT_EQ(ended, 0);
        Advance(20);
        // On its end the stream has stopped, called back once, rewound to 0, and disarmed its
        // refill timer. It also logs the SILENCE message.
        EXPECT_EQ(buffer.IsPlaying(), 0);
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(PlayCursor(buffer), 0u);
        EXPECT_EQ(buffer.IsArmed(), 0u);
        EXPECT_NE(ErrorLog().GetLastMessage().find("CSoundBufferStream SILENCE!!"),
                  std::string::npos);
        // Another second passes with no second callback.
        Advance(1000);
        EXPECT_EQ(ended, 1);
        Headless().FinishAudioOut();
        // The last 100 ms of the sound at full level, then silence.
        const auto samples = ReadWavSamples(out);
        // The end frame is the played time plus the pause at 44.1 frames per ms. For 2200 + 730 ms
        // that is 129213.
        const std::size_t end = (c.lengthMs + c.pauseMs) * 441 / 10;
        ASSERT_GE(samples.size(), (end + 44100) * 2);
        // 4410 frames (100 ms) up to 10 frames before the end must be at full level. From 10
        // frames after it, a whole second must be exactly zero.
        EXPECT_NEAR(Db(ToneLevel(samples, end - 4410, end - 10, 440), 12000), 0, 1.0);
        EXPECT_EQ(Rms(samples, end + 10, end + 44100), 0);
    }
}

TEST_F(SoundBufferTest, LoopingStreamWrapsWithoutAGap) {
    const std::string out = TempPath("loop.wav");
    Install(out);
    CSoundManager device;
    ASSERT_EQ(device.Initialize(1), 0);
    const auto ogg = OggOf(Tone(44100, 2, 1.3, 0));
    // A separate decoder decodes the whole file once, to give the sample-exact expectation.
    COggVorbis reference;
    ASSERT_EQ(reference.OpenInPlace(ogg.data(), static_cast<std::uint32_t>(ogg.size())), 0);
    std::vector<std::uint8_t> whole(reference.TotalBytes());
    reference.Decode(whole.data(), static_cast<std::uint32_t>(whole.size()), 0);
    const auto expected = Samples(whole);

    CSoundBuffer buffer;
    ASSERT_EQ(device.CreateBuffer(buffer, ogg.data(), static_cast<std::uint32_t>(ogg.size()), 2),
              0);
    // Play(1) loops, so after 4 s, past three wraps of the 1.3 s file, it is still playing.
    ASSERT_EQ(buffer.Play(1), 0);
    Advance(4000);
    EXPECT_EQ(buffer.IsPlaying(), 1);
    Headless().FinishAudioOut();
    const auto samples = ReadWavSamples(out);
    ASSERT_GE(samples.size(), 4000u * 441 / 10 * 2);
    // The output is the file over and over, sample for sample, across every wrap.
    std::size_t mismatches = 0;
    // Indexing `expected` modulo its length means each wrap must go on at the file's first sample.
    // A gap or a repeated block would shift every later sample and count as mismatches.
    for (std::size_t i = 0; i < 4000u * 441 / 10 * 2; ++i) {
        if (samples[i] != expected[i % expected.size()]) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0u);
}

TEST_F(SoundBufferTest, PausedStreamKeepsItsPlaceAndResetRewinds) {
    const auto ogg = OggOf(Tone(44100, 2, 3.0, 440));
    CSoundBuffer buffer;
    ASSERT_EQ(manager.CreateBuffer(buffer, ogg.data(), static_cast<std::uint32_t>(ogg.size()), 2),
              0);
    buffer.Play(0);
    Advance(700);
    ASSERT_EQ(buffer.Pause(), 0);
    // Reading the stream while paused reports kPaused.
    EXPECT_EQ(buffer.ReadStream(), CSoundBuffer::kPaused);
    const std::uint32_t at = PlayCursor(buffer);
    Advance(1500);
    EXPECT_EQ(PlayCursor(buffer), at);
    // The timer stays armed while paused, yet the cursor does not move.
    EXPECT_NE(buffer.IsArmed(), 0u);  // the refill timer keeps ticking
    buffer.Play(0);
    EXPECT_EQ(buffer.IsPaused(), 0);
    Advance(100);
    EXPECT_EQ(PlayCursor(buffer), at + 4410 * 4);
    // Reset stops the stream, rewinds it to 0 and disarms the timer. The stream read afterwards
    // reports kCursorsAtZero.
    buffer.Reset();
    EXPECT_EQ(PlayCursor(buffer), 0u);
    EXPECT_EQ(buffer.IsPlaying(), 0);
    EXPECT_EQ(buffer.IsArmed(), 0u);
    std::uint32_t play = 1;
    std::uint32_t write = 1;
    buffer.Handle()->GetCurrentPosition(&play, &write);
    EXPECT_EQ(buffer.ReadStream(), CSoundBuffer::kCursorsAtZero);
    // Release drops the device buffer and the stream's registration.
    buffer.Release();
    EXPECT_EQ(buffer.ReadStream(), CSoundBuffer::kNoBuffer);
    EXPECT_EQ(CSoundManager::StreamCount(), 0);
}

TEST_F(SoundBufferTest, LostBuffersAreRestoredOrReleased) {
    const auto wave = PcmWaveOf(Tone(22050, 1, 0.5, 440));
    const auto path = TempPath("loose.wav");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(wave.data()),
               static_cast<std::streamsize>(wave.size()));
    CSoundBuffer fromFile;
    ASSERT_EQ(fromFile.LoadFromFile(Device(), path), 0);
    CSoundBuffer fromMemory;
    ASSERT_EQ(
        fromMemory.CreateStatic(Device(), wave.data(), static_cast<std::uint32_t>(wave.size())), 0);
    CSoundBuffer missing;
    // A missing file fails to load, and Restore on a buffer with no handle returns 1.
    EXPECT_NE(missing.LoadFromFile(Device(), path + ".none"), 0);
    EXPECT_EQ(missing.Restore(), 1);

    // Play on a lost buffer restores it: one loaded from a file is built again, one made from
    // memory stays released.
    fromFile.Handle()->MarkLost(3);
    fromMemory.Handle()->MarkLost();
    EXPECT_EQ(fromFile.Play(0), 0);
    ASSERT_NE(fromFile.Handle(), nullptr);
    EXPECT_EQ(fromFile.Play(0), 0);
    EXPECT_EQ(fromFile.IsPlaying(), 1);
    EXPECT_EQ(fromMemory.Play(0), 0);
    EXPECT_EQ(fromMemory.Handle(), nullptr);

    // A device that never gives the buffer back: the attempts are bounded.
    Device()->SetFocusLost(true);
    EXPECT_EQ(fromFile.Restore(), 0);
    EXPECT_EQ(fromFile.Handle(), nullptr);
    // Focus is given back so the device is usable again.
    Device()->SetFocusLost(false);
}

TEST_F(SoundBufferTest, ActivationRepairsRegisteredStreams) {
    const auto ogg = OggOf(Tone(44100, 2, 2.0, 440));
    CSoundBuffer a;
    CSoundBuffer b;
    ASSERT_EQ(manager.CreateBuffer(a, ogg.data(), static_cast<std::uint32_t>(ogg.size()), 2), 0);
    ASSERT_EQ(manager.CreateBuffer(b, ogg.data(), static_cast<std::uint32_t>(ogg.size()), 2), 0);
    EXPECT_EQ(CSoundManager::StreamCount(), 2);
    a.Play(1);
    b.Play(1);
    a.Handle()->MarkLost();
    // WM_ACTIVATEAPP with 0 leaves handles alone. With 1 it repairs the registered streams: the
    // lost one is released, and the healthy one keeps playing.
    EXPECT_EQ(manager.WndProc(1, platform::WM_ACTIVATEAPP, 0, 0), 0);
    EXPECT_NE(a.Handle(), nullptr);
    EXPECT_EQ(manager.WndProc(1, platform::WM_ACTIVATEAPP, 1, 0), 0);
    EXPECT_EQ(a.Handle(), nullptr);  // a lost stream stays silent until created again
    EXPECT_EQ(b.IsPlaying(), 1);
    // Unregister returns 1 when it finds the buffer and 0 when it is already gone.
    EXPECT_EQ(CSoundManager::Unregister(&a), 1);
    EXPECT_EQ(CSoundManager::Unregister(&a), 0);
    EXPECT_EQ(manager.Initialize(1), 1);
    // Releasing the last registered stream brings the count to 0.
    b.Release();
    EXPECT_EQ(CSoundManager::StreamCount(), 0);
}

TEST(SoundManagerTest, WithoutADeviceEveryCreationFails) {
    CSoundManager manager;
    CSoundBuffer buffer;
    const std::uint8_t data[4] = {};
    // With no Initialize there is no device, so both kinds of creation return 1.
    EXPECT_EQ(manager.CreateBuffer(buffer, data, 4, 1), 1);
    EXPECT_EQ(manager.CreateBuffer(buffer, data, 4, 2), 1);
    EXPECT_EQ(manager.Device(), nullptr);
}

}  // namespace
