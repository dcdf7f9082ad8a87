// Writes the seeds of the sound fuzz targets into the corpus directory given as the one argument:
// short tones as PCM and IMA ADPCM WAVE, MP3 with and without ID3 tags, Ogg Vorbis, and damaged
// variants of each.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/encode/MediaEncoders.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// frames is seconds*rate truncated; 11025 Hz for 0.05 s gives 551 frames, or 1102 samples in
// stereo. Each frame repeats one sine value on every channel, with amplitude 9000 and a step of
// 0.06 radians per frame at any rate.
platform::PcmAudio Tone(int rate, int channels, double seconds) {
    platform::PcmAudio audio;
    audio.rate = rate;
    audio.channels = channels;
    const auto frames = static_cast<std::size_t>(seconds * rate);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto v = static_cast<std::int16_t>(9000 * std::sin(i * 0.06));
        for (int c = 0; c < channels; ++c) audio.samples.push_back(v);
    }
    return audio;
}

// Appends the low `bytes` bytes of v, least significant first; Put(out, 0x1234, 2) appends 34 then
// 12.
void Put(Bytes& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Copies exactly four characters and drops the terminator, so only four-character tags fit.
void Tag(Bytes& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

// A RIFF/WAVE image: the format record (tag, channels, rate, block align, bits, extra bytes).
Bytes Wave(std::uint16_t formatTag, int channels, int rate, int blockAlign, int bits,
           const Bytes& extra, const Bytes& data) {
    // The fmt body: tag, channels, rate, rate*blockAlign as the byte rate, block align and bits;
    // for PCM that is 16 bytes.
    Bytes fmt;
    Put(fmt, formatTag, 2);
    Put(fmt, static_cast<std::uint32_t>(channels), 2);
    Put(fmt, static_cast<std::uint32_t>(rate), 4);
    Put(fmt, static_cast<std::uint32_t>(rate * blockAlign), 4);
    Put(fmt, static_cast<std::uint32_t>(blockAlign), 2);
    Put(fmt, static_cast<std::uint32_t>(bits), 2);
    // Only non-PCM tags carry the extra-size field and its bytes; tag 1 is PCM in WAVE.
    if (formatTag != 1) {
        Put(fmt, static_cast<std::uint32_t>(extra.size()), 2);
        fmt.insert(fmt.end(), extra.begin(), extra.end());
    }
    Bytes out;
    Tag(out, "RIFF");
    // The RIFF size counts everything after itself: "WAVE", the fmt header and body, the data
    // header and data. A 16-byte PCM fmt with 4 data bytes gives 4+8+16+8+4 = 40.
    Put(out, static_cast<std::uint32_t>(4 + 8 + fmt.size() + 8 + data.size()), 4);
    Tag(out, "WAVE");
    Tag(out, "fmt ");
    Put(out, static_cast<std::uint32_t>(fmt.size()), 4);
    out.insert(out.end(), fmt.begin(), fmt.end());
    Tag(out, "data");
    Put(out, static_cast<std::uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes PcmWave(const platform::PcmAudio& audio) {
    Bytes data;
    // Each signed sample is cast to uint16 so that Put writes its two's-complement bits as a
    // 16-bit little-endian value.
    for (std::int16_t s : audio.samples) Put(data, static_cast<std::uint16_t>(s), 2);
    return Wave(1, audio.channels, audio.rate, audio.channels * 2, 16, {}, data);
}

// Mono IMA ADPCM: 64-byte blocks of 121 samples; the nibbles need not come from an encoder.
Bytes ImaWave() {
    // Each block has a 4-byte header: a 2-byte first sample of block*1000, a step index of
    // block*5, and a zero byte. Then come 60 bytes of nibbles, 120 samples, which makes 64 bytes
    // and 121 samples.
    Bytes data;
    for (int block = 0; block < 4; ++block) {
        Put(data, static_cast<std::uint32_t>(block * 1000), 2);
        data.push_back(static_cast<std::uint8_t>(block * 5));
        data.push_back(0);
        for (int i = 0; i < 60; ++i) data.push_back(static_cast<std::uint8_t>(i * 37 + block));
    }
    Bytes extra;
    // The extra bytes hold the samples per block, 121, to match the blocks above.
    Put(extra, 121, 2);
    return Wave(0x11, 1, 8000, 64, 4, extra, data);
}

Bytes WithId3Tags(const Bytes& mp3) {
    // An ID3v2.3 header with zero flags and a syncsafe size of 20, then 20 body bytes where every
    // fifth one is 0xFF and the rest are 'A'.
    Bytes out = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 20};
    for (int i = 0; i < 20; ++i) out.push_back(i % 5 ? 0x41 : 0xFF);
    out.insert(out.end(), mp3.begin(), mp3.end());
    // The 128-byte ID3v1 trailer starts with "TAG" and is padded with spaces.
    Bytes v1(128, 0x20);
    v1[0] = 'T';
    v1[1] = 'A';
    v1[2] = 'G';
    out.insert(out.end(), v1.begin(), v1.end());
    return out;
}

// Never grows: a size past the end leaves the bytes unchanged.
Bytes Cut(Bytes bytes, std::size_t size) {
    bytes.resize(std::min(size, bytes.size()));
    return bytes;
}

// An offset past the end leaves the bytes unchanged, so a short input passes through as is.
Bytes Poke(Bytes bytes, std::size_t at, std::uint8_t value) {
    if (at < bytes.size()) bytes[at] = value;
    return bytes;
}

bool Write(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: sound_seeds CORPUS_DIR\n", stderr);
        return 2;
    }
    const std::filesystem::path corpus = argv[1];
    // If either encoder fails, the run ends before any seed is written.
    const std::optional<Bytes> mp3 = platform::EncodeMp3(Tone(32000, 1, 0.3), 32000);
    const std::optional<Bytes> ogg = platform::EncodeOggVorbis(Tone(8000, 1, 0.2), 0.0f);
    if (!mp3 || !ogg) {
        std::fputs("sound_seeds: an encoder failed\n", stderr);
        return 1;
    }
    // The stereo wave has a 44-byte header and 2204 data bytes, and it is the base for both
    // damaged WAVE seeds.
    const Bytes stereo = PcmWave(Tone(11025, 2, 0.05));
    // Cutting stereo to 200 bytes leaves 156 data bytes under a size field that announces 2204.
    // Byte 36 is the first byte of the "data" tag (12+8+16), so poking it hides the chunk. The MP3
    // variants change byte 1 of the file, and the damaged Ogg page is hit 200 bytes before the
    // end.
    const struct {
        const char* path;
        Bytes bytes;
    } seeds[] = {
        {"wave/pcm-stereo.wav", stereo},
        {"wave/pcm-mono.wav", PcmWave(Tone(8000, 1, 0.1))},
        {"wave/ima-adpcm.wav", ImaWave()},
        {"wave/data-cut-short.wav", Cut(stereo, 200)},
        {"wave/no-data.wav", Poke(stereo, 36, 'x')},
        {"mp3/plain.mp3", *mp3},
        {"mp3/id3-tags.mp3", WithId3Tags(*mp3)},
        {"mp3/layer-bits-00.mp3", Poke(*mp3, 1, 0xF9)},
        {"mp3/mpeg2-sync.mp3", Poke(*mp3, 1, 0xE2)},
        {"mp3/cut-short.mp3", Cut(*mp3, 300)},
        {"ogg/tone.ogg", *ogg},
        {"ogg/cut-short.ogg", Cut(*ogg, ogg->size() * 2 / 3)},
        {"ogg/damaged-page.ogg", Poke(*ogg, ogg->size() - 200, 0x55)},
    };
    // The first failed write prints the seed's relative path and exits with 1, and earlier seeds
    // stay written.
    for (const auto& seed : seeds) {
        if (!Write(corpus / seed.path, seed.bytes)) {
            std::fprintf(stderr, "sound_seeds: cannot write %s\n", seed.path);
            return 1;
        }
    }
    return 0;
}
