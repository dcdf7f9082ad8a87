#include "graphics/BlendKernels.h"

#include <algorithm>
#include <cstring>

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
