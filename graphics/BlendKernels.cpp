#include "graphics/BlendKernels.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace kernel {

namespace {

inline std::uint8_t TableBlend(std::uint8_t d, std::uint8_t s, std::uint8_t a) {
    return static_cast<std::uint8_t>(srcTable[s][a] + dstTable[d][a]);
}

inline std::uint8_t MmxBlend(std::uint8_t d, std::uint8_t s, std::uint8_t a) {
    return static_cast<std::uint8_t>((d * (255 - a) + s * a) >> 8);
}

// Fills `expanded` with each pixel's alpha repeated once per byte of the pixel.
void ExpandAlpha(std::uint8_t* expanded, const std::uint8_t* alpha, int pixels, int bytesPerPixel) {
    for (int i = 0; i < pixels; ++i)
        std::memset(expanded + i * bytesPerPixel, alpha[i], bytesPerPixel);
}

// One 8-byte group of the MMX path; `n` is 8 here, the tail is handled by the tables.
void MmxGroup(std::uint8_t* out, const std::uint8_t* d, const std::uint8_t* s,
              const std::uint8_t* a) {
    bool allZero = true, allFull = true;
    for (int k = 0; k < 8; ++k) {
        allZero = allZero && a[k] == 0;
        allFull = allFull && a[k] == 255;
    }
    if (allZero) {
        if (out != d) std::memcpy(out, d, 8);
    } else if (allFull) {
        std::memcpy(out, s, 8);
    } else {
        for (int k = 0; k < 8; ++k) out[k] = MmxBlend(d[k], s[k], a[k]);
    }
}

#if defined(__SSE2__)
// (d * (255 - a) + s * a) >> 8 in 16-bit lanes, computed as d * 256 - d + (s - d) * a: the value
// lies in 0..65025, so wrap-around arithmetic gives it exactly with one multiplication.
inline __m128i MmxBlendLanes(__m128i d, __m128i s, __m128i a) {
    __m128i sum = _mm_add_epi16(_mm_sub_epi16(_mm_slli_epi16(d, 8), d),
                                _mm_mullo_epi16(_mm_sub_epi16(s, d), a));
    return _mm_srli_epi16(sum, 8);
}

// The same for 16 bytes.
inline __m128i MmxBlend16(__m128i d, __m128i s, __m128i a) {
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = MmxBlendLanes(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero),
                               _mm_unpacklo_epi8(a, zero));
    __m128i hi = MmxBlendLanes(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero),
                               _mm_unpackhi_epi8(a, zero));
    return _mm_packus_epi16(lo, hi);
}

// All ones in each 8-byte half whose bytes are all ones in `m`.
inline __m128i WholeGroups(__m128i m) {
    __m128i dwords = _mm_cmpeq_epi32(m, _mm_set1_epi32(-1));
    return _mm_and_si128(dwords, _mm_shuffle_epi32(dwords, _MM_SHUFFLE(2, 3, 0, 1)));
}

// Two 8-byte groups at once, `a` holding the alpha of every byte, with the all-0 and all-255
// short cuts per group.
inline void MmxGroupPair(std::uint8_t* out, const std::uint8_t* d, const std::uint8_t* s,
                         __m128i a) {
    __m128i zero = _mm_cmpeq_epi8(a, _mm_setzero_si128());
    __m128i full = _mm_cmpeq_epi8(a, _mm_set1_epi8(-1));
    int zeroBits = _mm_movemask_epi8(zero);
    if (zeroBits == 0xFFFF) {
        if (out != d) std::memcpy(out, d, 16);
        return;
    }
    __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    int fullBits = _mm_movemask_epi8(full);
    if (fullBits == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), sv);
        return;
    }
    __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    __m128i r = MmxBlend16(dv, sv, a);
    if ((zeroBits | fullBits) != 0) {
        __m128i z = WholeGroups(zero), f = WholeGroups(full);
        r = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(z, f), r),
                         _mm_or_si128(_mm_and_si128(z, dv), _mm_and_si128(f, sv)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), r);
}

// The alpha of four 32-bit pixels, each repeated four times.
inline __m128i ExpandFour(const std::uint8_t* alpha) {
    std::uint32_t four;
    std::memcpy(&four, alpha, 4);
    __m128i a = _mm_cvtsi32_si128(static_cast<int>(four));
    a = _mm_unpacklo_epi8(a, a);
    return _mm_unpacklo_epi16(a, a);
}
#endif

#if defined(__x86_64__) || defined(__i386__)
#define VESPERINE_HAS_AVX2_PATH 1
// The same arithmetic eight 32-bit pixels at a time where the processor has AVX2: the 8-byte
// groups, their short cuts and every result are those of the 16-byte step above.
__attribute__((target("avx2"))) inline __m256i MmxBlendLanes256(__m256i d, __m256i s, __m256i a) {
    __m256i sum = _mm256_add_epi16(_mm256_sub_epi16(_mm256_slli_epi16(d, 8), d),
                                   _mm256_mullo_epi16(_mm256_sub_epi16(s, d), a));
    return _mm256_srli_epi16(sum, 8);
}

__attribute__((target("avx2"))) int AlphaPixels32Avx2(std::uint8_t* out, const std::uint8_t* d,
                                                      const std::uint8_t* s,
                                                      const std::uint8_t* alpha, int pixels) {
    // Each pixel's alpha repeated over its four bytes: pixels 0-3 in the low lane, 4-7 high.
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4,
                                            4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ones = _mm256_set1_epi8(-1);
    int first = 0;
    for (; first + 8 <= pixels; first += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, alpha + first, 8);
        const std::size_t at = 4 * static_cast<std::size_t>(first);
        if (eight == 0) {
            if (out != d) std::memcpy(out + at, d + at, 32);
            continue;
        }
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + at));
        if (eight == ~std::uint64_t{0}) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + at), sv);
            continue;
        }
        const __m256i a =
            _mm256_shuffle_epi8(_mm256_set1_epi64x(static_cast<long long>(eight)), spread);
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + at));
        __m256i lo =
            MmxBlendLanes256(_mm256_unpacklo_epi8(dv, zero), _mm256_unpacklo_epi8(sv, zero),
                             _mm256_unpacklo_epi8(a, zero));
        __m256i hi =
            MmxBlendLanes256(_mm256_unpackhi_epi8(dv, zero), _mm256_unpackhi_epi8(sv, zero),
                             _mm256_unpackhi_epi8(a, zero));
        __m256i r = _mm256_packus_epi16(lo, hi);
        // Groups (two pixels) whose alpha is all 0 keep the destination, all 255 take the source.
        const __m256i z = _mm256_cmpeq_epi64(a, zero);
        const __m256i f = _mm256_cmpeq_epi64(a, ones);
        r = _mm256_or_si256(_mm256_andnot_si256(_mm256_or_si256(z, f), r),
                            _mm256_or_si256(_mm256_and_si256(z, dv), _mm256_and_si256(f, sv)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + at), r);
    }
    return first;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

void AlphaBytesTable(std::uint8_t* out, const std::uint8_t* d, const std::uint8_t* s,
                     const std::uint8_t* alpha, int pixels, int bytesPerPixel) {
    for (int i = 0; i < pixels; ++i) {
        std::uint8_t a = alpha[i];
        for (int k = 0; k < bytesPerPixel; ++k) {
            int at = i * bytesPerPixel + k;
            out[at] = TableBlend(d[at], s[at], a);
        }
    }
}

void AlphaBytesMmx(std::uint8_t* out, const std::uint8_t* d, const std::uint8_t* s,
                   const std::uint8_t* alpha, int pixels, int bytesPerPixel) {
    int first = 0;
#if defined(__SSE2__)
    // 32-bit pixels: four pixels make two whole groups; their alpha is expanded in registers.
    if (bytesPerPixel == 4) {
#if defined(VESPERINE_HAS_AVX2_PATH)
        if (HasAvx2()) first = AlphaPixels32Avx2(out, d, s, alpha, pixels);
#endif
        for (; first + 8 <= pixels; first += 8) {
            // Eight pixels whose alpha is all 0 or all 255 are left or copied in one step.
            __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(alpha + first));
            int zero = _mm_movemask_epi8(_mm_cmpeq_epi8(eight, _mm_setzero_si128())) & 0xFF;
            int full = _mm_movemask_epi8(_mm_cmpeq_epi8(eight, _mm_set1_epi8(-1))) & 0xFF;
            std::size_t at = 4 * static_cast<std::size_t>(first);
            if (zero == 0xFF) {
                if (out != d) std::memcpy(out + at, d + at, 32);
            } else if (full == 0xFF) {
                std::memcpy(out + at, s + at, 32);
            } else {
                MmxGroupPair(out + at, d + at, s + at, ExpandFour(alpha + first));
                MmxGroupPair(out + at + 16, d + at + 16, s + at + 16,
                             ExpandFour(alpha + first + 4));
            }
        }
        for (; first + 4 <= pixels; first += 4)
            MmxGroupPair(out + 4 * first, d + 4 * first, s + 4 * first, ExpandFour(alpha + first));
    }
#endif
    // The rest is expanded into a buffer in chunks of whole groups (1024 pixels make 3072 or
    // 4096 bytes), so every group keeps its place relative to the start of the run.
    constexpr int kChunk = 1024;
    alignas(16) std::uint8_t expanded[kChunk * 4];
    for (; first < pixels; first += kChunk) {
        int count = std::min(kChunk, pixels - first);
        std::size_t offset = static_cast<std::size_t>(first) * bytesPerPixel;
        std::size_t n = static_cast<std::size_t>(count) * bytesPerPixel;
        ExpandAlpha(expanded, alpha + first, count, bytesPerPixel);
        std::size_t i = 0;
#if defined(__SSE2__)
        for (; i + 16 <= n; i += 16)
            MmxGroupPair(out + offset + i, d + offset + i, s + offset + i,
                         _mm_load_si128(reinterpret_cast<const __m128i*>(expanded + i)));
#endif
        for (; i + 8 <= n; i += 8)
            MmxGroup(out + offset + i, d + offset + i, s + offset + i, expanded + i);
        for (; i < n; ++i) out[offset + i] = TableBlend(d[offset + i], s[offset + i], expanded[i]);
    }
}

void OpacityBytesTable(std::uint8_t* out, const std::uint8_t* b, const std::uint8_t* s, int opacity,
                       std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        out[i] = TableBlend(b[i], s[i], static_cast<std::uint8_t>(opacity));
}

void OpacityBytesMmx(std::uint8_t* out, const std::uint8_t* b, const std::uint8_t* s, int opacity,
                     std::size_t n) {
    auto o = static_cast<std::uint8_t>(opacity);
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i a = _mm_set1_epi8(static_cast<char>(o));
    for (; i + 16 <= n; i += 16) {
        __m128i bv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), MmxBlend16(bv, sv, a));
    }
#endif
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 8; ++k) out[i + k] = MmxBlend(b[i + k], s[i + k], o);
    for (; i < n; ++i) out[i] = TableBlend(b[i], s[i], o);
}

}  // namespace kernel
