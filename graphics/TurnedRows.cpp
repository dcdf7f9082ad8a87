#include "graphics/TurnedRows.h"

#include <immintrin.h>

#include <cstddef>

namespace kernel {

bool HasGather() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

namespace {

[[gnu::target("avx2")]] __m256i Splat(std::uint32_t value) {
    return _mm256_set1_epi32(static_cast<int>(value));
}

// floor(x / 255) for each word x <= 65,025, exactly.
[[gnu::target("avx2")]] __m256i DivideBy255(__m256i x) {
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
}

// The blend tables' sum for each byte, as words: srcTable[s][a] + dstTable[d][a] =
// floor(s * a / 255) + d - floor(d * a / 255). Alpha 0 gives d, 255 gives s.
[[gnu::target("avx2")]] __m256i BlendWords(__m256i d, __m256i s, __m256i a) {
    return _mm256_add_epi16(_mm256_sub_epi16(d, DivideBy255(_mm256_mullo_epi16(d, a))),
                            DivideBy255(_mm256_mullo_epi16(s, a)));
}

// Eight pixels blended byte by byte, each by its alpha (the low byte of its lane).
[[gnu::target("avx2")]] __m256i Blend(__m256i target, __m256i source, __m256i alpha) {
    // Each pixel's alpha in all four of its bytes.
    const __m256i spread = _mm256_shuffle_epi8(
        alpha, _mm256_setr_epi8(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12, 0, 0, 0, 0, 4,
                                4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low =
        BlendWords(_mm256_unpacklo_epi8(target, zero), _mm256_unpacklo_epi8(source, zero),
                   _mm256_unpacklo_epi8(spread, zero));
    const __m256i high =
        BlendWords(_mm256_unpackhi_epi8(target, zero), _mm256_unpackhi_epi8(source, zero),
                   _mm256_unpackhi_epi8(spread, zero));
    return _mm256_packus_epi16(low, high);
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
    const __m256i wholeY = Splat(0xFFFF0000), zero = _mm256_setzero_si256();
    for (; out < last; out += 8, u = _mm256_add_epi32(u, stepU), v = _mm256_sub_epi32(v, stepV)) {
        const std::ptrdiff_t left = last - out;
        // The lanes inside the row: only these read or write memory.
        const __m256i inRow =
            left >= 8 ? _mm256_cmpeq_epi32(zero, zero)
                      : _mm256_cmpgt_epi32(Splat(static_cast<std::uint32_t>(left)), lanes);
        const __m256i index = _mm256_madd_epi16(
            _mm256_or_si256(_mm256_and_si256(v, wholeY), _mm256_srli_epi32(u, 16)), rowWeights);
        // Four bytes from each alpha, the first of them its own: the plane has spare rows below
        // its last.
        const __m256i alphas =
            _mm256_mask_i32gather_epi32(zero, reinterpret_cast<const int*>(alpha), index, inRow, 1);
        const __m256i source = _mm256_mask_i32gather_epi32(
            zero, reinterpret_cast<const int*>(pixels), index, inRow, 4);
        const __m256i target = _mm256_maskload_epi32(reinterpret_cast<const int*>(out), inRow);
        const __m256i result = Blend(target, source, alphas);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(out), inRow, result);
    }
}

}  // namespace kernel
