// The blitters on an 800 x 600 screen in 8888 and 565, beside memcpy of the same bytes and
// pixman's OVER composite of an a8r8g8b8 picture onto x8r8g8b8.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <random>
#include <vector>

#include "graphics/BlitTables.h"
#include "graphics/DirectDrawManager.h"
#include "graphics/DirectDrawSurface.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A picture like a character sprite: runs of transparent, opaque and partly transparent pixels.
void FillAlpha(std::uint8_t* alpha, std::size_t n, std::mt19937& rng) {
    // Each run is 1 to 64 bytes of one kind: 0 fully clear, 1 fully opaque, 2 a fresh random alpha
    // per byte. The `i < n` test in the inner loop cuts the last run short at the end of the
    // buffer.
    for (std::size_t i = 0; i < n;) {
        std::size_t run = 1 + rng() % 64;
        int kind = static_cast<int>(rng() % 3);
        for (std::size_t k = 0; k < run && i < n; ++k, ++i)
            alpha[i] = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<std::uint8_t>(rng());
    }
}

// The display format is set before the three surfaces are created. The fixed seed 7 makes every
// run fill them with the same bytes.
struct Screen {
    explicit Screen(int format) {
        DirectDrawManager().SetDisplay(0, format);
        target.Create(kWidth, kHeight);
        background.Create(kWidth, kHeight);
        source.Create(kWidth, kHeight);
        std::mt19937 rng(7);
        for (CDirectDrawSurface* s : {&target, &background, &source}) {
            std::uint8_t* p = s->Lock();
            // All Pitch() * kHeight bytes are filled, including any bytes past the visible width
            // of a row.
            for (int i = 0; i < s->Pitch() * kHeight; ++i) p[i] = static_cast<std::uint8_t>(rng());
        }
        // One byte per pixel: the source's alpha plane, and a separate weight plane that CrossFade
        // takes.
        FillAlpha(source.alpha.bits, static_cast<std::size_t>(kWidth) * kHeight, rng);
        weights.resize(static_cast<std::size_t>(kWidth) * kHeight);
        FillAlpha(weights.data(), weights.size(), rng);
    }
    CDirectDrawSurface target, background, source;
    std::vector<std::uint8_t> weights;
};

// Both screens are built on the first call, 8888 and then 565, so SetDisplay is left at 565
// afterwards. Any format other than 8888 gets the 565 screen.
Screen& ScreenOf(int format) {
    static Screen s8888(8888), s565(565);
    return format == 8888 ? s8888 : s565;
}

// One whole screen per iteration, e.g. 800 * 600 * 4 = 1,920,000 bytes in 8888.
void SetBytes(benchmark::State& state, int format) {
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * (format == 8888 ? 4 : 2));
}

void BM_Memcpy(benchmark::State& state) {
    int format = static_cast<int>(state.range(0));
    std::size_t bytes = static_cast<std::size_t>(kWidth) * kHeight * (format == 8888 ? 4 : 2);
    std::vector<std::uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        // DoNotOptimize and ClobberMemory keep the compiler from dropping or merging the copies.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state, format);
}

void BM_Blt(benchmark::State& state) {
    int format = static_cast<int>(state.range(0));
    int mode = static_cast<int>(state.range(1));
    Screen& s = ScreenOf(format);
    // mmxFlag is a global and is not reset afterwards, so it stays at the last benchmark's value.
    mmxFlag = static_cast<int>(state.range(2));
    for (auto _ : state) {
        s.target.Blt(0, 0, kWidth, kHeight, s.source, 0, 0, mode);
        benchmark::ClobberMemory();
    }
    SetBytes(state, format);
}

void BM_OpacityBlt(benchmark::State& state) {
    int format = static_cast<int>(state.range(0));
    Screen& s = ScreenOf(format);
    mmxFlag = static_cast<int>(state.range(1));
    for (auto _ : state) {
        // The same background, source and opacity 100 on every iteration, so each frame does
        // identical work.
        s.target.OpacityBlt(s.background, 0, 0, kWidth, kHeight, s.source, 0, 0, 100);
        benchmark::ClobberMemory();
    }
    SetBytes(state, format);
}

void BM_CrossFade(benchmark::State& state) {
    int format = static_cast<int>(state.range(0));
    Screen& s = ScreenOf(format);
    mmxFlag = static_cast<int>(state.range(1));
    for (auto _ : state) {
        s.target.CrossFade(s.background, s.source, s.weights);
        benchmark::ClobberMemory();
    }
    SetBytes(state, format);
}

void BM_ZoomAlphaBlt(benchmark::State& state) {
    int format = static_cast<int>(state.range(0));
    int scale = static_cast<int>(state.range(1));
    Screen& s = ScreenOf(format);
    for (auto _ : state) {
        // Only the 512 and 2048 scales from the registration are measured.
        s.target.ZoomAlphaBlt(0, 0, s.source, scale);
        benchmark::ClobberMemory();
    }
    SetBytes(state, format);
}

// pixman: the source as premultiplied a8r8g8b8 with the same alpha, composited OVER x8r8g8b8.
void BM_PixmanOver(benchmark::State& state) {
    Screen& s = ScreenOf(8888);
    std::vector<std::uint32_t> src(static_cast<std::size_t>(kWidth) * kHeight), dst(src.size());
    const std::uint8_t* colours = s.source.Lock();
    // Premultiplied alpha: each channel is scaled by alpha / 255, e.g. channel 200 at alpha 128
    // gives 200 * 128 / 255 = 100.
    for (std::size_t i = 0; i < src.size(); ++i) {
        std::uint32_t a = s.source.alpha.bits[i];
        std::uint32_t p = 0;
        std::memcpy(&p, colours + 4 * i, 4);
        std::uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255,
                      b = (p & 0xFF) * a / 255;
        src[i] = a << 24 | r << 16 | g << 8 | b;
    }
    // dst starts as the target's bytes, so pixman composites over the same random background the
    // blitters use.
    std::memcpy(dst.data(), s.target.Lock(), dst.size() * 4);
    pixman_image_t* from =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, src.data(), kWidth * 4);
    pixman_image_t* to =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, dst.data(), kWidth * 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, from, nullptr, to, 0, 0, 0, 0, 0, 0, kWidth,
                                 kHeight);
        benchmark::ClobberMemory();
    }
    // The vectors own the pixels and outlive both images, which are released only after the timing
    // loop.
    pixman_image_unref(from);
    pixman_image_unref(to);
    SetBytes(state, 8888);
}

}  // namespace

BENCHMARK(BM_Memcpy)->ArgName("format")->Arg(8888)->Arg(565)->Unit(benchmark::kMicrosecond);
// The mmx variant is measured only for BlendAlpha; copy and colour-key run with mmx 0.
BENCHMARK(BM_Blt)
    ->ArgNames({"format", "mode", "mmx"})
    ->Args({8888, BlendCopy, 0})
    ->Args({8888, BlendColorKey, 0})
    ->Args({8888, BlendAlpha, 0})
    ->Args({8888, BlendAlpha, 1})
    ->Args({565, BlendCopy, 0})
    ->Args({565, BlendColorKey, 0})
    ->Args({565, BlendAlpha, 0})
    ->Args({565, BlendAlpha, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpacityBlt)
    ->ArgNames({"format", "mmx"})
    ->ArgsProduct({{8888, 565}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrossFade)
    ->ArgNames({"format", "mmx"})
    ->ArgsProduct({{8888, 565}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZoomAlphaBlt)
    ->ArgNames({"format", "scale"})
    ->ArgsProduct({{8888, 565}, {512, 2048}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixmanOver)->Unit(benchmark::kMicrosecond);
