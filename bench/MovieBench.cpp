// The movie decoder's cost per shown frame: an 800 x 600 MPEG-1 movie with moving detail decoded
// and scaled picture by picture as the player asks for them, and its sound converted for the mixer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/MovieDecoder.h"
#include "platform/encode/MediaEncoders.h"
#include "tests/support/ScopedTempDir.h"

namespace {

// 60 frames at 30 frames a second make a two-second movie.
constexpr int kFrames = 60;

// Written once into a directory removed at exit.
const std::string& MoviePath() {
    // The directory lives until exit, and the lambda runs only once, however many benchmarks ask
    // for the path.
    static const ScopedTempDir dir;
    static const std::string path = [] {
        const std::string file = dir.Path("movie.mpg");
        platform::PcmAudio audio;
        // Two seconds of samples per channel, each value pushed twice so left and right match.
        for (int i = 0; i < audio.rate * kFrames / 30; ++i) {
            const auto v = static_cast<std::int16_t>(9000 * std::sin(i * 0.0627));
            audio.samples.insert(audio.samples.end(), {v, v});
        }
        std::string error;
        platform::EncodeMpeg1Movie(
            file, 800, 600, 30, kFrames,
            [](int index, std::vector<std::uint8_t>& rgb) {
                // A linear congruential generator seeded per frame adds 0 to 15 (its top four
                // bits) to a ramp of x + 4 * index. The ramp wraps at 256, and its pattern moves
                // four levels per frame.
                std::uint32_t noise = 12345u + static_cast<std::uint32_t>(index);
                for (std::size_t i = 0; i < rgb.size(); ++i) {
                    noise = noise * 1664525u + 1013904223u;
                    const std::size_t x = (i / 3) % 800;
                    rgb[i] = static_cast<std::uint8_t>(x + index * 4 + (noise >> 28));
                }
            },
            audio, &error);
        return file;
    }();
    return path;
}

void BM_DecodeAndScaleEveryFrame(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<platform::MovieDecoder> movie;
        // Opening and Start are inside the timed loop, so every iteration includes them.
        platform::MovieDecoder::Open(MoviePath(), 800, 600, &movie);
        if (!movie || !movie->Start()) {
            state.SkipWithError("the movie did not open");
            return;
        }
        // Frame times i * 1000 / 30 ms, i.e. 33, 66, ... up to 1966 ms for i = 59.
        for (int i = 1; i < kFrames; ++i)
            movie->DecodeUntil(static_cast<std::uint32_t>(i * 1000 / 30));
        benchmark::DoNotOptimize(movie->CurrentPicture().bits[0]);
    }
    // kIsRate divides by elapsed time, so this reports frames decoded per second.
    state.counters["frames"] = benchmark::Counter(static_cast<double>(state.iterations() * kFrames),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeAndScaleEveryFrame)->Unit(benchmark::kMillisecond);

void BM_SoundForTheMixer(benchmark::State& state) {
    // 2048 stereo sample pairs. Reading stops at the first call that returns fewer than 2048, the
    // end of the sound.
    std::vector<std::int16_t> block(2 * 2048);
    for (auto _ : state) {
        std::unique_ptr<platform::MovieDecoder> movie;
        platform::MovieDecoder::Open(MoviePath(), 800, 600, &movie);
        if (!movie) {
            state.SkipWithError("the movie did not open");
            return;
        }
        while (movie->ReadSound(block) == 2048) {
        }
    }
}
BENCHMARK(BM_SoundForTheMixer)->Unit(benchmark::kMillisecond);

}  // namespace
