// The software sound device: buffers as DirectSound gives them, mixed at 44100 Hz stereo.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/ClockedAudio.h"
#include "platform/audio/Mixer.h"
#include "tests/sound/SoundFixtures.h"

using namespace platform;

namespace {

class MixerTest : public ::testing::Test {
  protected:
    // Priority level is set first because the primary-buffer check in
    // CreationChecksTheDescriptionAndTheLevel depends on it; that test lowers it to DSSCL_NORMAL
    // to get the refusal.
    void SetUp() override { ASSERT_EQ(mixer.SetCooperativeLevel(1, DSSCL_PRIORITY), DS_OK); }

    // A stereo 16-bit buffer at `rate` holding `frames` frames whose left sample is the frame
    // number and whose right sample is its negative.
    std::unique_ptr<MixerBuffer> Ramp(std::uint32_t frames, std::uint32_t rate = 44100,
                                      std::uint32_t flags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN |
                                                            DSBCAPS_CTRLFREQUENCY) {
        // `format` is a local that `desc.format` points at, so it must stay alive until
        // CreateSoundBuffer has read it.
        const WaveFormat format = Pcm16Format(2, rate);
        BufferDesc desc;
        desc.flags = flags;
        // Four bytes per frame: two channels of 16 bits each. So Ramp(100) makes a 400-byte
        // buffer.
        desc.bufferBytes = frames * 4;
        desc.format = &format;
        std::unique_ptr<MixerBuffer> buffer;
        EXPECT_EQ(mixer.CreateSoundBuffer(desc, &buffer), DS_OK);
        std::uint8_t* r1 = nullptr;
        std::uint32_t n1 = 0;
        // Locking from 0 for the whole length gives one region, so the second region's pointers
        // can be null.
        EXPECT_EQ(buffer->Lock(0, frames * 4, &r1, &n1, nullptr, nullptr, 0), DS_OK);
        for (std::uint32_t i = 0; i < frames; ++i) {
            // The value goes through int16 to get its two's-complement bits. For i = 3 the right
            // sample is -3, stored as 0xFFFD. Frames past 32767 would not read back as their
            // number, and no test reads one.
            const auto l = static_cast<std::uint16_t>(static_cast<std::int16_t>(i));
            const auto r =
                static_cast<std::uint16_t>(static_cast<std::int16_t>(-static_cast<int>(i)));
            // Little-endian: the low byte comes first in each sample.
            r1[4 * i] = static_cast<std::uint8_t>(l);
            r1[4 * i + 1] = static_cast<std::uint8_t>(l >> 8);
            r1[4 * i + 2] = static_cast<std::uint8_t>(r);
            r1[4 * i + 3] = static_cast<std::uint8_t>(r >> 8);
        }
        // Writes become audible only at Unlock; LockHandsOutTwoRegionsWhenTheRangeWraps checks
        // this.
        EXPECT_EQ(buffer->Unlock(r1, n1, nullptr, 0), DS_OK);
        return buffer;
    }

    // `out` holds frames * 2 interleaved samples, left then right. Rendering moves every playing
    // buffer forward by that many frames.
    std::vector<std::int16_t> Render(std::size_t frames) {
        std::vector<std::int16_t> out(frames * 2);
        mixer.Render(out);
        return out;
    }

    Mixer mixer;
};

TEST_F(MixerTest, LockHandsOutTwoRegionsWhenTheRangeWraps) {
    auto buffer = Ramp(100);
    std::uint8_t* r1 = nullptr;
    std::uint8_t* r2 = nullptr;
    std::uint32_t n1 = 0;
    std::uint32_t n2 = 0;
    // On a 400-byte buffer, 80 bytes from byte 360 run 40 bytes to the end (frames 90-99), then
    // wrap for 40 bytes from the start (frames 0-9).
    ASSERT_EQ(buffer->Lock(360, 80, &r1, &n1, &r2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 40u);
    EXPECT_EQ(n2, 40u);
    EXPECT_EQ(r1[0], 90);  // frame 90's left sample, handed out as it stands
    std::fill(r1, r1 + n1, 0);
    std::fill(r2, r2 + n2, 0);
    // Nothing changes until Unlock.
    EXPECT_EQ(buffer->Play(0), DS_OK);
    // The one-shot plays all 100 frames here and stops back at 0, so the Play after Unlock starts
    // it again from frame 0.
    auto before = Render(100);
    EXPECT_EQ(before[2 * 95], 95);
    EXPECT_EQ(buffer->Unlock(r1, n1, r2, n2), DS_OK);
    EXPECT_EQ(buffer->Play(0), DS_OK);
    auto after = Render(100);
    EXPECT_EQ(after[2 * 5], 0);  // second region: frames 0-9
    EXPECT_EQ(after[2 * 10], 10);
    EXPECT_EQ(after[2 * 95], 0);  // first region: frames 90-99
    // Bytes past the two regions keep the ramp: frame 89's right sample is still -89.
    EXPECT_EQ(after[2 * 89 + 1], -89);
    // A lock past the end, or Unlock with other pointers, is refused.
    EXPECT_EQ(buffer->Lock(400, 4, &r1, &n1, &r2, &n2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Unlock(r1, n1, r2, n2), DSERR_INVALIDPARAM);
}

TEST_F(MixerTest, OneShotStopsAtItsEndAndLoopingWraps) {
    auto once = Ramp(100);
    auto looping = Ramp(100);
    ASSERT_EQ(once->Play(0), DS_OK);
    ASSERT_EQ(looping->Play(DSBPLAY_LOOPING), DS_OK);
    auto out = Render(250);
    // Both sum for 100 frames, then only the looping one plays, from its start again.
    EXPECT_EQ(out[2 * 99], 2 * 99);
    EXPECT_EQ(out[2 * 100], 0);
    // From frame 100 only the looping ramp plays, now at its own frame 0; output frame 249 is its
    // frame 49.
    EXPECT_EQ(out[2 * 101], 1);
    EXPECT_EQ(out[2 * 249], 49);
    std::uint32_t status = 0;
    std::uint32_t play = 0;
    once->GetStatus(&status);
    once->GetCurrentPosition(&play, nullptr);
    // A one-shot that has ended reports no status flags, and its play cursor is back at 0.
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(play, 0u);
    looping->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

TEST_F(MixerTest, StopKeepsThePositionAndCursorsFollowPlay) {
    auto buffer = Ramp(44100);
    std::uint32_t play = 1;
    std::uint32_t write = 1;
    buffer->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(write, 0u);
    buffer->Play(0);
    Render(1000);
    buffer->GetCurrentPosition(&play, &write);
    // 1000 frames * 4 bytes = 4000.
    EXPECT_EQ(play, 4000u);
    // The write cursor leads by 441 frames (10 ms at 44100 Hz), which is 1764 bytes.
    EXPECT_EQ(write, 4000u + 441 * 4);  // 10 ms ahead while playing
    buffer->Stop();
    // While stopped, rendering leaves the cursor where it is, so Play resumes at frame 1000.
    Render(1000);
    buffer->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 4000u);
    buffer->Play(0);
    EXPECT_EQ(Render(1)[0], 1000);
    // 8002 is not frame-aligned: 8002 / 4 = 2000.5, and the frame played is 2000.
    ASSERT_EQ(buffer->SetCurrentPosition(8002), DS_OK);  // within frame 2000
    EXPECT_EQ(Render(1)[0], 2000);
    // 44100 * 4 is the buffer's size, one byte past its last valid offset.
    EXPECT_EQ(buffer->SetCurrentPosition(44100 * 4), DSERR_INVALIDPARAM);
}

TEST_F(MixerTest, VolumeAndPanAreAttenuationsInHundredthsOfADecibel) {
    struct Case {
        std::int32_t volume;
        std::int32_t pan;
        double left;
        double right;
    } cases[] = {
        {0, 0, 1.0, 1.0},      {-2000, 0, 0.1, 0.1}, {-600, 0, 0.501, 0.501},
        {-10000, 0, 0.0, 0.0}, {0, 2000, 0.1, 1.0},  {0, -4000, 1.0, 0.01},
    };
    for (const Case& c : cases) {
        // 20001 frames, so frame 20000 exists. Starting at its byte offset means the one rendered
        // frame is ±20000, large enough for a 0.1% tolerance plus one step of rounding.
        auto buffer = Ramp(20001);
        ASSERT_EQ(buffer->SetVolume(c.volume), DS_OK);
        ASSERT_EQ(buffer->SetPan(c.pan), DS_OK);
        buffer->SetCurrentPosition(20000 * 4);
        buffer->Play(0);
        auto out = Render(1);
        EXPECT_NEAR(out[0], 20000 * c.left, 20000 * 0.001 + 1) << c.volume << " " << c.pan;
        EXPECT_NEAR(out[1], -20000 * c.right, 20000 * 0.001 + 1) << c.volume << " " << c.pan;
    }
    auto buffer = Ramp(10);
    // Volume must lie within -10000..0.
    EXPECT_EQ(buffer->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetVolume(-10001), DSERR_INVALIDPARAM);
    // With no DSBCAPS_CTRLVOLUME flag, the volume cannot be changed.
    auto noControls = Ramp(10, 44100, 0);
    EXPECT_EQ(noControls->SetVolume(-100), DSERR_CONTROLUNAVAIL);
}

TEST_F(MixerTest, OtherRatesAreResampled) {
    auto half = Ramp(1000, 22050);
    half->Play(0);
    // A 22050 Hz source into 44100 Hz output moves half a source frame per output frame.
    auto out = Render(11);
    // Each source frame lasts two output frames; the odd ones lie halfway to the next frame.
    EXPECT_EQ(out[2 * 4], 2);
    EXPECT_EQ(out[2 * 5], 2);  // 2.5, rounded to even
    EXPECT_EQ(out[2 * 7], 4);  // 3.5
    EXPECT_EQ(out[2 * 10], 5);
    // At 44100 Hz the buffer moves one frame per output frame, so neighbouring outputs differ by
    // exactly 1.
    ASSERT_EQ(half->SetFrequency(44100), DS_OK);
    std::uint32_t frequency = 0;
    half->GetFrequency(&frequency);
    EXPECT_EQ(frequency, 44100u);
    const auto full = Render(2);
    EXPECT_EQ(full[2] - full[0], 1);
    // Mono and 8-bit sources play on both sides.
    const WaveFormat mono8{WAVE_FORMAT_PCM, 1, 44100, 44100, 1, 8, 0};
    BufferDesc desc;
    desc.bufferBytes = 4;
    desc.format = &mono8;
    std::unique_ptr<MixerBuffer> eight;
    ASSERT_EQ(mixer.CreateSoundBuffer(desc, &eight), DS_OK);
    // Stopping `half` means the next frame comes from `eight` alone.
    half->Stop();
    std::uint8_t* r1 = nullptr;
    std::uint32_t n1 = 0;
    eight->Lock(0, 4, &r1, &n1, nullptr, nullptr, 0);
    // 8-bit PCM is unsigned with silence at 0x80. So 0x80 + 10 is +10, scaled by 256 to 2560 and
    // copied to both sides.
    r1[0] = 0x80 + 10;
    eight->Unlock(r1, n1, nullptr, 0);
    eight->Play(0);
    const auto first = Render(1);
    EXPECT_EQ(first[0], 10 * 256);
    EXPECT_EQ(first[1], 10 * 256);
}

TEST_F(MixerTest, LostBuffersRefuseUntilRestored) {
    auto buffer = Ramp(100);
    buffer->Play(DSBPLAY_LOOPING);
    // With the argument 2, the first two Restore calls fail and the third succeeds, as the lines
    // below show.
    buffer->MarkLost(2);
    std::uint32_t status = 0;
    buffer->GetStatus(&status);
    // While lost, the playing and looping flags are no longer reported.
    EXPECT_EQ(status, DSBSTATUS_BUFFERLOST);
    std::uint8_t* r1 = nullptr;
    std::uint32_t n1 = 0;
    EXPECT_EQ(buffer->Lock(0, 4, &r1, &n1, nullptr, nullptr, 0), DSERR_BUFFERLOST);
    EXPECT_EQ(buffer->Play(0), DSERR_BUFFERLOST);
    EXPECT_EQ(buffer->Restore(), DSERR_BUFFERLOST);
    EXPECT_EQ(buffer->Restore(), DSERR_BUFFERLOST);
    EXPECT_EQ(buffer->Restore(), DS_OK);
    EXPECT_EQ(buffer->Play(0), DS_OK);
    // Frame 1's left sample would be 1 in the ramp. It reads 0 because restoring zeroes the
    // memory.
    EXPECT_EQ(Render(2)[2], 0);  // the memory of a restored buffer is silence

    // While the device is taken away nothing restores, and new buffers start lost.
    mixer.SetFocusLost(true);
    buffer->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_BUFFERLOST);
    EXPECT_EQ(buffer->Restore(), DSERR_BUFFERLOST);
    const WaveFormat format = Pcm16Format(2, 44100);
    BufferDesc desc;
    desc.bufferBytes = 400;
    desc.format = &format;
    std::unique_ptr<MixerBuffer> fresh;
    ASSERT_EQ(mixer.CreateSoundBuffer(desc, &fresh), DS_OK);
    fresh->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_BUFFERLOST);
    // Once focus returns, a buffer created while lost restores at the first attempt.
    mixer.SetFocusLost(false);
    EXPECT_EQ(fresh->Restore(), DS_OK);
}

TEST_F(MixerTest, CreationChecksTheDescriptionAndTheLevel) {
    // 24-bit PCM and IMA ADPCM are both refused with DSERR_BADFORMAT, while 16-bit PCM at 11025 Hz
    // is accepted.
    const WaveFormat pcm24{WAVE_FORMAT_PCM, 2, 44100, 44100 * 6, 6, 24, 0};
    const WaveFormat adpcm{WAVE_FORMAT_IMA_ADPCM, 1, 22050, 11100, 256, 4, 2};
    const WaveFormat good = Pcm16Format(1, 11025);
    struct Case {
        std::uint32_t size;
        std::uint32_t flags;
        std::uint32_t bytes;
        const WaveFormat* format;
        std::int32_t result;
    } cases[] = {
        {36, 0, 4000, &good, DS_OK},
        {20, DSBCAPS_CTRLVOLUME, 4000, &good, DS_OK},
        {36, 0, 4000, &pcm24, DSERR_BADFORMAT},
        {36, 0, 4000, &adpcm, DSERR_BADFORMAT},
        {36, 0, 0, &good, DSERR_INVALIDPARAM},
        {36, 0, 4000, nullptr, DSERR_INVALIDPARAM},
        {24, 0, 4000, &good, DSERR_INVALIDPARAM},
        {36, DSBCAPS_PRIMARYBUFFER, 4000, nullptr, DSERR_INVALIDPARAM},
        {36, DSBCAPS_PRIMARYBUFFER, 0, nullptr, DS_OK},
    };
    for (const Case& c : cases) {
        // Positional fields: struct size, flags, byte count, format. Sizes 36 and 20 are accepted
        // and 24 is refused. A secondary buffer needs a nonzero size and a format; a primary
        // buffer needs zero and null.
        BufferDesc desc{c.size, c.flags, c.bytes, c.format};
        std::unique_ptr<MixerBuffer> buffer;
        EXPECT_EQ(mixer.CreateSoundBuffer(desc, &buffer), c.result) << c.size << " " << c.bytes;
        // On failure the out pointer stays null.
        EXPECT_EQ(buffer != nullptr, c.result == DS_OK);
    }
    // The primary format needs the priority level.
    std::unique_ptr<MixerBuffer> primary;
    mixer.CreateSoundBuffer(BufferDesc{36, DSBCAPS_PRIMARYBUFFER, 0, nullptr}, &primary);
    // Under DSSCL_PRIORITY, setting the primary buffer's format changes the mixer's PrimaryFormat.
    ASSERT_EQ(primary->SetFormat(Pcm16Format(2, 44100)), DS_OK);
    EXPECT_EQ(mixer.PrimaryFormat().samplesPerSec, 44100u);
    mixer.SetCooperativeLevel(1, DSSCL_NORMAL);
    EXPECT_EQ(primary->SetFormat(Pcm16Format(2, 22050)), DSERR_PRIOLEVELNEEDED);
}

TEST_F(MixerTest, ClockedOutputRendersElapsedTimeIntoAWaveFile) {
    const ScopedTempDir dir;
    const std::string path = dir.Path("clocked.wav");
    ClockedAudio clocked(mixer);
    ASSERT_TRUE(clocked.OpenWav(path));
    auto buffer = Ramp(44100);
    buffer->Play(0);
    // The first call only fixes the origin and renders nothing. The sums are 32-bit unsigned, so
    // +1000 wraps to 704. Elapsed time must still come out as 1000 ms across the wrap.
    clocked.AdvanceTo(4294967000u);  // the origin, just before the clock wraps
    // 250 ms is 11025 frames; the next call adds the other 750 ms.
    clocked.AdvanceTo(4294967000u + 250);
    clocked.AdvanceTo(4294967000u + 1000);
    ASSERT_TRUE(clocked.CloseWav());
    const auto samples = ReadWavSamples(path);
    // One second in total is 44100 stereo frames, wrap or not.
    ASSERT_EQ(samples.size(), 44100u * 2);
    // The ramp's one-shot started at frame 0, so the file's frame 12345 holds 12345.
    EXPECT_EQ(samples[2 * 12345], 12345);
    EXPECT_EQ(mixer.FramesRendered(), 44100u);
}

}  // namespace
