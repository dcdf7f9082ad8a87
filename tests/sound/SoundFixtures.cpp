/*
 * Builds audio test inputs in memory and measures what the mixer writes back. Tone makes PCM
 * frames, which OggOf and Mp3Of hand to the platform encoders, while PcmWaveOf and ImaAdpcmWaveOf
 * pack samples into RIFF images through WaveOf, and WithId3Tags wraps any bytes in ID3 tags. On
 * the way back, ReadWavSamples skips a 44-byte header, and Rms, ToneLevel and Db measure
 * interleaved stereo frames. SoundTest swaps in a headless backend and steps its clock in sleeps
 * of 10 ms or less.
 */
#include "tests/sound/SoundFixtures.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/Files.h"
#include "platform/System.h"

namespace {

// Writes the low 16 bits little-endian, low byte first; higher bits are dropped, so 0x12345 writes
// 0x45, 0x23.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// The low half goes first, giving the four bytes of a little-endian 32-bit field.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
// Copies exactly four characters and no terminator, so `tag` must have at least four readable
// bytes.
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Step sizes indexed 0..88 by the step index; the clamp at the end of ImaNibble keeps the index
// inside this table.
constexpr int kImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Index change for the three magnitude bits of a nibble: codes 0..3 lower the index by one, and
// codes 4..7 raise it by 2, 4, 6 or 8.
constexpr int kImaIndex[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

// One IMA ADPCM nibble for `sample`, updating the predictor as the decoder will.
int ImaNibble(int sample, int* predictor, int* index) {
    const int step = kImaSteps[*index];
    int diff = sample - *predictor;
    int nibble = 0;
    // The sign is kept in the nibble's 8 bit, and the magnitude bits are coded from the absolute
    // difference.
    if (diff < 0) {
        nibble = 8;
        diff = -diff;
    }
    // delta starts at step/8, and each magnitude bit set adds step, step/2 or step/4, so the
    // predictor follows what a decoder rebuilds, not the exact sample. Example: step 16 and diff
    // 13 leave bit 4 clear; 13 >= 8 sets bit 2, leaving diff 5 and delta 10; 5 >= 4 sets bit 1,
    // giving delta 14 and nibble 3.
    int delta = step >> 3;
    if (diff >= step) {
        nibble |= 4;
        diff -= step;
        delta += step;
    }
    if (diff >= step >> 1) {
        nibble |= 2;
        diff -= step >> 1;
        delta += step >> 1;
    }
    if (diff >= step >> 2) {
        nibble |= 1;
        delta += step >> 2;
    }
    *predictor = std::clamp(*predictor + ((nibble & 8) ? -delta : delta), -32768, 32767);
    *index = std::clamp(*index + kImaIndex[nibble & 7], 0, 88);
    return nibble;
}

}  // namespace

platform::PcmAudio Tone(int rate, int channels, double seconds, double hz, int amplitude) {
    platform::PcmAudio audio;
    audio.rate = rate;
    audio.channels = channels;
    const auto frames = static_cast<std::size_t>(seconds * rate);
    for (std::size_t i = 0; i < frames; ++i) {
        const double v = hz > 0 ? amplitude * std::sin(2 * M_PI * hz * i / rate)
                                : static_cast<double>(i % 30000) - 15000;
        for (int c = 0; c < channels; ++c) audio.samples.push_back(static_cast<std::int16_t>(v));
    }
    return audio;
}

// The encoder gets a fixed quality argument of 0.3. A failed encode records a non-fatal test
// failure and returns an empty vector.
std::vector<std::uint8_t> OggOf(const platform::PcmAudio& audio) {
    auto ogg = platform::EncodeOggVorbis(audio, 0.3f);
    EXPECT_TRUE(ogg.has_value());
    return ogg.value_or(std::vector<std::uint8_t>{});
}

// Like OggOf: a failure is recorded without stopping the test and gives an empty vector.
std::vector<std::uint8_t> Mp3Of(const platform::PcmAudio& audio, int bitrate) {
    auto mp3 = platform::EncodeMp3(audio, bitrate);
    EXPECT_TRUE(mp3.has_value());
    return mp3.value_or(std::vector<std::uint8_t>{});
}

std::vector<std::uint8_t> WaveOf(const platform::WaveFormat& f, std::span<const std::uint8_t> extra,
                                 std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> fmt;
    Put16(fmt, f.formatTag);
    Put16(fmt, f.channels);
    Put32(fmt, f.samplesPerSec);
    Put32(fmt, f.avgBytesPerSec);
    Put16(fmt, f.blockAlign);
    Put16(fmt, f.bitsPerSample);
    // Only non-PCM formats get a 16-bit count of extra bytes followed by those bytes; for PCM,
    // `extra` is ignored.
    if (f.formatTag != platform::WAVE_FORMAT_PCM) {
        Put16(fmt, static_cast<std::uint32_t>(extra.size()));
        fmt.insert(fmt.end(), extra.begin(), extra.end());
    }
    std::vector<std::uint8_t> out;
    PutTag(out, "RIFF");
    // The RIFF size counts "WAVE" (4), the fmt chunk header (8) and its body, the data chunk
    // header (8) and the data. A 16-byte PCM fmt body with 100 data bytes gives 4+8+16+8+100 =
    // 136.
    Put32(out, static_cast<std::uint32_t>(4 + 8 + fmt.size() + 8 + data.size()));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, static_cast<std::uint32_t>(fmt.size()));
    out.insert(out.end(), fmt.begin(), fmt.end());
    PutTag(out, "data");
    Put32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Each signed sample is written through its unsigned bit pattern, which gives 16-bit
// two's-complement little-endian. Pcm16Format fills the header fields from the channel count and
// rate.
std::vector<std::uint8_t> PcmWaveOf(const platform::PcmAudio& audio) {
    std::vector<std::uint8_t> data;
    for (std::int16_t s : audio.samples) Put16(data, static_cast<std::uint16_t>(s));
    const auto format = platform::Pcm16Format(static_cast<std::uint16_t>(audio.channels),
                                              static_cast<std::uint32_t>(audio.rate));
    return WaveOf(format, {}, data);
}

std::vector<std::uint8_t> ImaAdpcmWaveOf(const platform::PcmAudio& mono) {
    constexpr int kBlock = 256;
    // A block opens with a 4-byte header that holds the first sample, and every other byte carries
    // two samples: (256 - 4) * 2 + 1 = 505.
    constexpr int kSamplesPerBlock = (kBlock - 4) * 2 + 1;
    std::vector<std::uint8_t> data;
    // The step index carries over from block to block and goes into each header, while the
    // predictor restarts at each block's first sample.
    int index = 0;
    // Samples past the end read as 0, so the data is always whole 256-byte blocks (4 header bytes
    // plus 252 pair bytes); empty input gives no blocks.
    for (std::size_t at = 0; at < mono.samples.size(); at += kSamplesPerBlock) {
        // Block header: the first sample as it is, the step index, a reserved byte.
        int predictor = mono.samples[at];
        Put16(data, static_cast<std::uint16_t>(predictor));
        data.push_back(static_cast<std::uint8_t>(index));
        data.push_back(0);
        for (int i = 1; i < kSamplesPerBlock; i += 2) {
            auto sample = [&](int k) {
                const std::size_t p = at + k;
                return p < mono.samples.size() ? mono.samples[p] : 0;
            };
            const int low = ImaNibble(sample(i), &predictor, &index);
            const int high = ImaNibble(sample(i + 1), &predictor, &index);
            // The earlier sample of each pair goes in the low nibble.
            data.push_back(static_cast<std::uint8_t>(low | high << 4));
        }
    }
    platform::WaveFormat f;
    f.formatTag = platform::WAVE_FORMAT_IMA_ADPCM;
    f.channels = 1;
    f.samplesPerSec = static_cast<std::uint32_t>(mono.rate);
    f.blockAlign = kBlock;
    f.bitsPerSample = 4;
    // Integer division truncates: at 32000 Hz, 32000 * 256 / 505 gives 16221.
    f.avgBytesPerSec = f.samplesPerSec * kBlock / kSamplesPerBlock;
    std::vector<std::uint8_t> extra;
    // The two extra bytes hold the samples per block, 505.
    Put16(extra, kSamplesPerBlock);
    return WaveOf(f, extra, data);
}

// The ten-byte header is "ID3", bytes 3 and 0, a zero flags byte, then the body size as four 7-bit
// groups, so `tagBytes` includes the header. A `tagBytes` of 1034 gives a body of 1024, written as
// 0, 0, 8, 0.
std::vector<std::uint8_t> WithId3Tags(std::span<const std::uint8_t> audio, std::uint32_t tagBytes) {
    std::vector<std::uint8_t> out = {'I', 'D', '3', 3, 0, 0};
    const std::uint32_t body = tagBytes - 10;
    for (int shift : {21, 14, 7, 0})
        out.push_back(static_cast<std::uint8_t>((body >> shift) & 0x7F));
    // The tag body: a text frame, then padding that holds frame-sync look-alikes.
    for (std::uint32_t i = 0; i < body; ++i) out.push_back(i % 7 == 0 ? 0xFF : 0xFB);
    out.insert(out.end(), audio.begin(), audio.end());
    // A 128-byte trailer that starts with "TAG" and is otherwise 0xFF follows the audio.
    std::vector<std::uint8_t> v1(128, 0xFF);
    std::memcpy(v1.data(), "TAG", 3);
    out.insert(out.end(), v1.begin(), v1.end());
    return out;
}

// Bytes are paired little-endian into signed samples; an odd trailing byte is dropped.
std::vector<std::int16_t> Samples(std::span<const std::uint8_t> pcm16) {
    std::vector<std::int16_t> out(pcm16.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<std::int16_t>(pcm16[2 * i] | pcm16[2 * i + 1] << 8);
    }
    return out;
}

// Everything after the first 44 bytes is taken as samples, and no chunks are parsed. An unreadable
// file, or one shorter than 44 bytes, yields no samples.
std::vector<std::int16_t> ReadWavSamples(const std::string& path) {
    const std::vector<std::uint8_t> bytes =
        platform::ReadWholeFile(path).value_or(std::vector<std::uint8_t>{});
    if (bytes.size() < 44) return {};
    return Samples(std::span(bytes).subspan(44));
}

// `from` and `to` are frame indices. `to` is clipped to the frames present, and an empty range
// gives 0. Both channels count, so the mean is taken over (to - from) * 2 samples.
double Rms(std::span<const std::int16_t> stereo, std::size_t from, std::size_t to) {
    double sum = 0;
    to = std::min(to, stereo.size() / 2);
    if (to <= from) return 0;
    for (std::size_t i = from * 2; i < to * 2; ++i)
        sum += static_cast<double>(stereo[i]) * stereo[i];
    return std::sqrt(sum / static_cast<double>((to - from) * 2));
}

// Goertzel recurrence over the left channel only, which is the even indices. The frequency is
// normalised to a fixed 44100 Hz, whatever rate the data has.
double ToneLevel(std::span<const std::int16_t> stereo, std::size_t from, std::size_t to,
                 double hz) {
    to = std::min(to, stereo.size() / 2);
    if (to <= from) return 0;
    const double w = 2 * M_PI * hz / 44100;
    double s1 = 0;
    double s2 = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double s0 = stereo[2 * i] + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // This is the squared magnitude after the last frame. max() keeps rounding from going below
    // zero, and 2 * sqrt / N turns it into a sine amplitude, so a steady tone of amplitude 12000
    // at `hz` reads about 12000.
    const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
    return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(to - from);
}

// rms is floored at 1e-9 so that silence gives a large negative finite value. An rms equal to
// `reference` gives 0 dB, and half of it gives about -6.02 dB.
double Db(double rms, double reference) {
    return 20 * std::log10(std::max(rms, 1e-9) / reference);
}

// The installed system is removed first, so a call from a test replaces the one SetUp installed.
// Ownership passes to InstallSystem, and headless_ keeps only a raw pointer.
void SoundTest::Install(const std::string& audioOut, const std::string& logPath) {
    platform::RemoveSystem();
    platform::HeadlessOptions options;
    options.audioOutPath = audioOut;
    options.logPath = logPath;
    auto system = std::make_unique<platform::HeadlessSystem>(std::move(options));
    // The pointer is taken before the move, since `system` is empty after it.
    headless_ = system.get();
    platform::InstallSystem(std::move(system));
}

// Sleeps in steps of at most 10 ms, with a shorter last step: 25 ms sleeps 10, 10 and 5, and 0
// sleeps nothing.
void SoundTest::Advance(std::uint32_t ms) {
    for (std::uint32_t done = 0; done < ms; done += 10)
        platform::Sys().Sleep(std::min(10u, ms - done));
}
