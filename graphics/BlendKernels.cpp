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
    int i = 0;
#if defined(__SSE2__)
    if (bytesPerPixel == 4) {
        for (; i + 4 <= pixels; i += 4) {
            std::uint32_t four;
            std::memcpy(&four, alpha + i, 4);
            __m128i a = _mm_cvtsi32_si128(static_cast<int>(four));
            a = _mm_unpacklo_epi8(a, a);
            a = _mm_unpacklo_epi16(a, a);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(expanded + 4 * i), a);
        }
    }
#endif
    for (; i < pixels; ++i) std::memset(expanded + i * bytesPerPixel, alpha[i], bytesPerPixel);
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
// (d * (255 - a) + s * a) >> 8 for 16 bytes in 16-bit lanes.
inline __m128i MmxBlend16(__m128i d, __m128i s, __m128i a) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i inv = _mm_sub_epi8(_mm_set1_epi8(-1), a);
    auto half = [&](__m128i dh, __m128i sh, __m128i ah, __m128i ih) {
        return _mm_srli_epi16(_mm_adds_epu16(_mm_mullo_epi16(dh, ih), _mm_mullo_epi16(sh, ah)), 8);
    };
    __m128i lo = half(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero),
                      _mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(inv, zero));
    __m128i hi = half(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero),
                      _mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(inv, zero));
    return _mm_packus_epi16(lo, hi);
}

// Two 8-byte groups at once, with the all-0 and all-255 short cuts per group.
inline void MmxGroupPair(std::uint8_t* out, const std::uint8_t* d, const std::uint8_t* s,
                         const std::uint8_t* alpha) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha));
    int zero = _mm_movemask_epi8(_mm_cmpeq_epi8(a, _mm_setzero_si128()));
    int full = _mm_movemask_epi8(_mm_cmpeq_epi8(a, _mm_set1_epi8(-1)));
    if (zero == 0xFFFF && out == d) return;
    __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    if (full == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), sv);
        return;
    }
    __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    __m128i r = MmxBlend16(dv, sv, a);
    if ((zero | full) != 0) {
        auto groupMask = [](int bits, int shift) -> long long {
            return ((bits >> shift) & 0xFF) == 0xFF ? -1 : 0;
        };
        __m128i z = _mm_set_epi64x(groupMask(zero, 8), groupMask(zero, 0));
        __m128i f = _mm_set_epi64x(groupMask(full, 8), groupMask(full, 0));
        r = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(z, f), r),
                         _mm_or_si128(_mm_and_si128(z, dv), _mm_and_si128(f, sv)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), r);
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
    // The alpha of a run is expanded in chunks of whole 8-byte groups (1024 pixels make 3072 or
    // 4096 bytes), so the groups keep their places relative to the start of the run.
    constexpr int kChunk = 1024;
    alignas(16) std::uint8_t expanded[kChunk * 4];
    for (int first = 0; first < pixels; first += kChunk) {
        int count = std::min(kChunk, pixels - first);
        std::size_t offset = static_cast<std::size_t>(first) * bytesPerPixel;
        std::size_t n = static_cast<std::size_t>(count) * bytesPerPixel;
        ExpandAlpha(expanded, alpha + first, count, bytesPerPixel);
        std::size_t i = 0;
#if defined(__SSE2__)
        for (; i + 16 <= n; i += 16)
            MmxGroupPair(out + offset + i, d + offset + i, s + offset + i, expanded + i);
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
