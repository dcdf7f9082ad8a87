// The mixer's cost for one second of output with eight streams playing, and Ogg Vorbis decoding
// through COggVorbis::Decode beside plain ov_read on the same file.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/encode/MediaEncoders.h"
#include "sound/OggVorbis.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Interleaved 16-bit sine at amplitude 10000, with the same sample in every channel. The frame
// count is seconds × rate: one second at 22050 Hz gives 22050 frames.
platform::PcmAudio Tone(int rate, int channels, double seconds, double hz) {
    platform::PcmAudio audio;
    audio.rate = rate;
    audio.channels = channels;
    const auto frames = static_cast<std::size_t>(seconds * rate);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto v = static_cast<std::int16_t>(10000 * std::sin(2 * kPi * hz * i / rate));
        for (int c = 0; c < channels; ++c) audio.samples.push_back(v);
    }
    return audio;
}

// Six music and effect rings at 44100 Hz stereo and two voice rings at 22050 Hz mono (resampled),
// one second each, looping, at assorted volumes and pans; one second rendered in 1024-frame blocks
// as the sound card callback asks for it.
void BM_MixEightStreamsForOneSecond(benchmark::State& state) {
    platform::Mixer mixer;
    mixer.SetCooperativeLevel(1, platform::DSSCL_PRIORITY);
    std::vector<std::unique_ptr<platform::MixerBuffer>> buffers;
    for (int i = 0; i < 8; ++i) {
        // Buffers 0 to 5 are stereo at 44100 Hz; buffers 6 and 7 are mono at 22050 Hz.
        const auto format =
            i < 6 ? platform::Pcm16Format(2, 44100) : platform::Pcm16Format(1, 22050);
        platform::BufferDesc desc;
        desc.flags = platform::DSBCAPS_CTRLVOLUME | platform::DSBCAPS_CTRLPAN |
                     platform::DSBCAPS_CTRLFREQUENCY;
        // One second per buffer: 44100 × 2 channels × 2 bytes = 176400 bytes for stereo, and 44100
        // bytes for mono.
        desc.bufferBytes = format.avgBytesPerSec;
        // `format` is a loop local, so the pointer is valid only during this pass's
        // CreateSoundBuffer call.
        desc.format = &format;
        std::unique_ptr<platform::MixerBuffer> b;
        mixer.CreateSoundBuffer(desc, &b);
        std::uint8_t* r1 = nullptr;
        std::uint32_t n1 = 0;
        // Locks the whole buffer and uses only the first region. The tone is exactly one second,
        // so n1 bytes cover it.
        b->Lock(0, desc.bufferBytes, &r1, &n1, nullptr, nullptr, 0);
        const auto tone =
            Tone(static_cast<int>(format.samplesPerSec), format.channels, 1.0, 220.0 * (i + 1));
        std::memcpy(r1, tone.samples.data(), n1);
        b->Unlock(r1, n1, nullptr, 0);
        // Volume drops by 300 per buffer (0 to −2100), and pan runs from −4000 to 3000 in steps of
        // 1000.
        b->SetVolume(-300 * i);
        b->SetPan(i * 1000 - 4000);
        b->Play(platform::DSBPLAY_LOOPING);
        buffers.push_back(std::move(b));
    }
    // 2048 samples hold 1024 stereo frames.
    std::vector<std::int16_t> block(1024 * 2);
    for (auto _ : state) {
        // The last block is cut to whatever frames remain: at a rate of 44100, 43 full blocks
        // cover 44032 frames and a last block of 68 frames finishes the second.
        for (std::uint32_t done = 0; done < platform::Mixer::kRate; done += 1024) {
            mixer.Render(std::span(block).first(
                std::min<std::uint32_t>(1024, platform::Mixer::kRate - done) * 2));
        }
        benchmark::DoNotOptimize(block.data());
    }
    state.SetLabel("one second of output per iteration");
}
BENCHMARK(BM_MixEightStreamsForOneSecond)->Unit(benchmark::kMillisecond);

const std::vector<std::uint8_t>& MusicFile() {
    // Twenty seconds of a stereo 440 Hz tone, encoded once at quality 0.4 and shared by both
    // decode benchmarks.
    static const std::vector<std::uint8_t> file =
        *platform::EncodeOggVorbis(Tone(44100, 2, 20.0, 440), 0.4f);
    return file;
}

// Half-second requests, as the refill asks, through the decoder with its carry and lock.
void BM_OggDecode(benchmark::State& state) {
    const auto& file = MusicFile();
    // 88200 bytes is half a second of 16-bit stereo at 44100 Hz (176400 bytes per second).
    std::vector<std::uint8_t> half(88200);
    for (auto _ : state) {
        // A fresh decoder each iteration, so every iteration decodes the whole file from its
        // start.
        COggVorbis ogg;
        ogg.OpenInPlace(file.data(), static_cast<std::uint32_t>(file.size()));
        while (ogg.Decode(half.data(), static_cast<std::uint32_t>(half.size()), 0) !=
               COggVorbis::kEnded) {
        }
        benchmark::DoNotOptimize(half.data());
    }
    // Counts the decoded PCM: 20 s × 176400 bytes per iteration, the same figure as the plain
    // ov_read benchmark.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 20 * 176400);
}
BENCHMARK(BM_OggDecode)->Unit(benchmark::kMillisecond);

// The same file through ov_read alone, over the same memory callbacks.
void BM_OggPlainOvRead(benchmark::State& state) {
    const auto& file = MusicFile();
    std::vector<char> scratch(4096);
    for (auto _ : state) {
        struct Memory {
            const std::uint8_t* data;
            std::size_t size;
            std::size_t pos;
        } memory{file.data(), file.size(), 0};
        const ov_callbacks callbacks{
            [](void* out, std::size_t size, std::size_t count, void* m) -> std::size_t {
                auto* mem = static_cast<Memory*>(m);
                // Reads are clamped to what is left, and whole elements are returned, so the
                // callback returns 0 at the end of the data.
                const std::size_t n = std::min(size * count, mem->size - mem->pos);
                std::memcpy(out, mem->data + mem->pos, n);
                mem->pos += n;
                return n / size;
            },
            [](void* m, ogg_int64_t offset, int origin) -> int {
                auto* mem = static_cast<Memory*>(m);
                // Offsets are taken from the start, the current position or the end. A negative
                // result is refused with −1.
                const ogg_int64_t base = origin == SEEK_SET   ? 0
                                         : origin == SEEK_CUR ? mem->pos
                                                              : mem->size;
                if (base + offset < 0) return -1;
                mem->pos = static_cast<std::size_t>(base + offset);
                return 0;
            },
            [](void*) -> int { return 0; },
            [](void* m) -> long { return static_cast<long>(static_cast<Memory*>(m)->pos); }};
        OggVorbis_File vf;
        ov_open_callbacks(&memory, &vf, nullptr, 0, callbacks);
        // Arguments 0, 2 and 1 request little-endian, 16-bit, signed samples. The loop stops at
        // end of stream (0) or on an error (negative).
        while (ov_read(&vf, scratch.data(), static_cast<int>(scratch.size()), 0, 2, 1, nullptr) >
               0) {
        }
        // Frees the decoder state opened in this iteration before the next one opens again.
        ov_clear(&vf);
        benchmark::DoNotOptimize(scratch.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 20 * 176400);
}
BENCHMARK(BM_OggPlainOvRead)->Unit(benchmark::kMillisecond);

}  // namespace
