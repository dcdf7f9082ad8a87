#pragma once
// Sound fixtures made in the test: tones encoded as Ogg Vorbis, MP3, PCM and IMA ADPCM WAVE files,
// ID3 tags, WAVE files read back, and a headless backend whose mixer output can be kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioDefs.h"
#include "platform/encode/MediaEncoders.h"
#include "platform/headless/HeadlessSystem.h"
#include "tests/support/ScopedTempDir.h"

// A sine tone of `hz` (0: a rising ramp that makes every sample distinct).
platform::PcmAudio Tone(int rate, int channels, double seconds, double hz, int amplitude = 12000);
std::vector<std::uint8_t> OggOf(const platform::PcmAudio& audio);
std::vector<std::uint8_t> Mp3Of(const platform::PcmAudio& audio, int bitrate);
// A RIFF/WAVE image from a format record (with its extra bytes) and the data.
std::vector<std::uint8_t> WaveOf(const platform::WaveFormat& format,
                                 std::span<const std::uint8_t> extra,
                                 std::span<const std::uint8_t> data);
std::vector<std::uint8_t> PcmWaveOf(const platform::PcmAudio& audio);
// Mono IMA ADPCM, 256-byte blocks (505 samples each), encoded here.
std::vector<std::uint8_t> ImaAdpcmWaveOf(const platform::PcmAudio& mono);
// `audio` wrapped in an ID3v2 tag of `tagBytes` and followed by an ID3v1 tag.
std::vector<std::uint8_t> WithId3Tags(std::span<const std::uint8_t> audio, std::uint32_t tagBytes);
std::vector<std::int16_t> Samples(std::span<const std::uint8_t> pcm16);
// The 16-bit samples of a WAVE file written by the mixer.
std::vector<std::int16_t> ReadWavSamples(const std::string& path);
// Root mean square of interleaved stereo frames [from, to).
double Rms(std::span<const std::int16_t> stereo, std::size_t from, std::size_t to);
// The amplitude of the `hz` component of the left channel over frames [from, to) (Goertzel).
double ToneLevel(std::span<const std::int16_t> stereo, std::size_t from, std::size_t to, double hz);
// Decibels of `rms` relative to `reference`.
double Db(double rms, double reference);

// The headless backend on a virtual clock, optionally keeping the mixer's output in a file.
class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override { Install(""); }
    // Closes the backend, then removes the files TempPath named.
    void TearDown() override { platform::RemoveSystem(); }
    void Install(const std::string& audioOut, const std::string& logPath = "");
    // Moves the virtual clock on in 10 ms steps, as frames would.
    void Advance(std::uint32_t ms);
    platform::HeadlessSystem& Headless() { return *headless_; }
    // A file of the test's own, removed with its directory when the test ends.
    std::string TempPath(const std::string& name) const { return dir_.Path(name); }

  private:
    ScopedTempDir dir_;
    platform::HeadlessSystem* headless_ = nullptr;
};
