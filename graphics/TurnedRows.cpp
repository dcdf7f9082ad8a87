#include "graphics/TurnedRows.h"

#include <immintrin.h>

#include <cstddef>

#include "graphics/PixelOps.h"

namespace kernel {

bool HasGather() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

namespace {

[[gnu::target("avx2")]] __m256i Splat(std::uint32_t value) {
    return _mm256_set1_epi32(static_cast<int>(value));
}

// The lanes whose alpha is neither 0 nor 255 blended one by one.
[[gnu::target("avx2")]] void BlendPartial(__m256i& result, __m256i target, __m256i source,
                                          __m256i alpha, int lanes) {
    alignas(32) std::uint32_t d[8], s[8], a[8], out[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(d), target);
    _mm256_store_si256(reinterpret_cast<__m256i*>(s), source);
    _mm256_store_si256(reinterpret_cast<__m256i*>(a), alpha);
    _mm256_store_si256(reinterpret_cast<__m256i*>(out), result);
    for (int i = 0; i < 8; ++i)
        if (lanes & (1 << i)) out[i] = pixel::Alpha<Format8888>(d[i], s[i], a[i]);
    result = _mm256_load_si256(reinterpret_cast<const __m256i*>(out));
}

}  // namespace

[[gnu::target("avx2")]] void TurnedAlphaRow8888(std::uint32_t* out, std::uint32_t* last,
                                                RowPath path, const std::uint32_t* pixels,
                                                const std::uint8_t* alpha, int width) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i u = _mm256_add_epi32(Splat(path.u), _mm256_mullo_epi32(lanes, Splat(path.stepU)));
    __m256i v = _mm256_sub_epi32(Splat(path.v), _mm256_mullo_epi32(lanes, Splat(path.stepV)));
    const __m256i stepU = Splat(8 * path.stepU), stepV = Splat(8 * path.stepV);
    // The words (x, y) of a position times (1, width) add up to its index y * width + x: both
    // fit a signed word, a sprite's sides being at most 16,384 pixels.
    const __m256i rowWeights = Splat((static_cast<std::uint32_t>(width) << 16) | 1);
    const __m256i wholeY = Splat(0xFFFF0000), byte = Splat(0xFF), zero = _mm256_setzero_si256();
    for (; out < last; out += 8, u = _mm256_add_epi32(u, stepU), v = _mm256_sub_epi32(v, stepV)) {
        const std::ptrdiff_t left = last - out;
        // The lanes inside the row: only these read or write memory.
        const __m256i inRow =
            left >= 8 ? _mm256_cmpeq_epi32(zero, zero)
                      : _mm256_cmpgt_epi32(Splat(static_cast<std::uint32_t>(left)), lanes);
        const __m256i index = _mm256_madd_epi16(
            _mm256_or_si256(_mm256_and_si256(v, wholeY), _mm256_srli_epi32(u, 16)), rowWeights);
        // Four bytes from each alpha: the plane has spare rows below its last.
        const __m256i a = _mm256_and_si256(
            _mm256_mask_i32gather_epi32(zero, reinterpret_cast<const int*>(alpha), index, inRow, 1),
            byte);
        const __m256i source = _mm256_mask_i32gather_epi32(
            zero, reinterpret_cast<const int*>(pixels), index, inRow, 4);
        const __m256i target = _mm256_maskload_epi32(reinterpret_cast<const int*>(out), inRow);
        const __m256i solid = _mm256_cmpeq_epi32(a, byte);
        const __m256i settled = _mm256_or_si256(solid, _mm256_cmpeq_epi32(a, zero));
        __m256i result = _mm256_blendv_epi8(target, source, solid);
        const int partial =
            _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_andnot_si256(settled, inRow)));
        if (partial) BlendPartial(result, target, source, a, partial);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(out), inRow, result);
    }
}

}  // namespace kernel
