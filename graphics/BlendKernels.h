#pragma once
// The per-row arithmetic of the alpha blitters, in both paths. The MMX paths are written with
// SSE2 intrinsics and give exactly the results of the processor's MMX code: 8-byte groups for the
// byte formats, 16-bit lanes for the 16-bit formats.
#include <cstddef>
#include <cstdint>

#include "graphics/BlitTables.h"
#include "graphics/PixelFormat.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kernel {

// --- 24- and 32-bit formats, byte by byte -------------------------------------------------------

// out = srcTable[s][a] + dstTable[d][a] for `n` bytes, one alpha per pixel of `bytesPerPixel`
// bytes starting at the pixel boundary.
void AlphaBytesTable(std::uint8_t* out, const std::uint8_t* d, const std::uint8_t* s,
                     const std::uint8_t* alpha, int pixels, int bytesPerPixel);
// The MMX path over one run of pixels: 8-byte groups from the start of the run (alpha all 0:
// out = d; all 255: out = s; otherwise (d * (255 - a) + s * a) / 256), the bytes after the last
// whole group by the tables.
void AlphaBytesMmx(std::uint8_t* out, const std::uint8_t* d, const std::uint8_t* s,
                   const std::uint8_t* alpha, int pixels, int bytesPerPixel);
// One opacity for every byte: tables, or (b * (255 - o) + s * o) / 256 in 8-byte groups.
void OpacityBytesTable(std::uint8_t* out, const std::uint8_t* b, const std::uint8_t* s, int opacity,
                       std::size_t n);
void OpacityBytesMmx(std::uint8_t* out, const std::uint8_t* b, const std::uint8_t* s, int opacity,
                     std::size_t n);

// --- 16-bit formats, field by field -------------------------------------------------------------

// The a' rule: 0 stays 0, anything else becomes a + 1 (so 2..256).
inline std::uint32_t AlphaPrime(std::uint32_t a) {
    return a == 0 ? 0 : a + 1;
}

// Every field: (d * wd + s * ws) >> 8.
template <class F>
inline std::uint32_t MixFields(std::uint32_t d, std::uint32_t s, std::uint32_t wd,
                               std::uint32_t ws) {
    std::uint32_t out = 0;
    for (const Field& f : F::kFields) out |= f.Put((f.Get(d) * wd + f.Get(s) * ws) >> 8);
    return out;
}

#if defined(__SSE2__)
// Eight pixels at once: every field (d * wd + s * ws) >> 8 in 16-bit lanes.
template <class F>
inline __m128i MixFields8(__m128i d, __m128i s, __m128i wd, __m128i ws) {
    __m128i out = _mm_setzero_si128();
    auto mix = [&]<int Shift, int Max>() {
        const __m128i max = _mm_set1_epi16(Max);
        __m128i dc = _mm_and_si128(_mm_srli_epi16(d, Shift), max);
        __m128i sc = _mm_and_si128(_mm_srli_epi16(s, Shift), max);
        __m128i c =
            _mm_srli_epi16(_mm_adds_epu16(_mm_mullo_epi16(dc, wd), _mm_mullo_epi16(sc, ws)), 8);
        out = _mm_or_si128(out, _mm_slli_epi16(c, Shift));
    };
    mix.template operator()<F::kFields[0].shift, static_cast<int>(F::kFields[0].Max())>();
    mix.template operator()<F::kFields[1].shift, static_cast<int>(F::kFields[1].Max())>();
    mix.template operator()<F::kFields[2].shift, static_cast<int>(F::kFields[2].Max())>();
    return out;
}
#endif

// Per-pixel alpha with the a' rule: (d * (256 - a') + s * a') >> 8 per field. The MMX path
// takes eight pixels per step and the rest one by one; both give the same values.
template <class F>
void Alpha16(std::uint8_t* out, const std::uint8_t* d, const std::uint8_t* s,
             const std::uint8_t* alpha, int pixels, bool mmx) {
    int i = 0;
#if defined(__SSE2__)
    if (mmx) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i ones = _mm_set1_epi16(-1);
        const __m128i full = _mm_set1_epi16(256);
        for (; i + 8 <= pixels; i += 8) {
            __m128i a = _mm_unpacklo_epi8(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(alpha + i)), zero);
            __m128i nonzero = _mm_xor_si128(_mm_cmpeq_epi16(a, zero), ones);
            __m128i ap = _mm_sub_epi16(a, nonzero);
            __m128i inv = _mm_subs_epu16(full, ap);
            __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 2 * i));
            __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i),
                             MixFields8<F>(dv, sv, inv, ap));
        }
    }
#else
    (void)mmx;
#endif
    for (; i < pixels; ++i) {
        std::uint32_t ap = AlphaPrime(alpha[i]);
        F::Store(out + 2 * i, MixFields<F>(F::Load(d + 2 * i), F::Load(s + 2 * i), 256 - ap, ap));
    }
}

// Constant weights for every pixel: (b * wd + s * ws) >> 8 per field.
template <class F>
void Mix16(std::uint8_t* out, const std::uint8_t* b, const std::uint8_t* s, std::uint32_t wd,
           std::uint32_t ws, int pixels, bool mmx) {
    int i = 0;
#if defined(__SSE2__)
    if (mmx) {
        const __m128i wdv = _mm_set1_epi16(static_cast<short>(wd));
        const __m128i wsv = _mm_set1_epi16(static_cast<short>(ws));
        for (; i + 8 <= pixels; i += 8) {
            __m128i bv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 2 * i));
            __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i),
                             MixFields8<F>(bv, sv, wdv, wsv));
        }
    }
#else
    (void)mmx;
#endif
    for (; i < pixels; ++i)
        F::Store(out + 2 * i, MixFields<F>(F::Load(b + 2 * i), F::Load(s + 2 * i), wd, ws));
}

// Copies the pixels of a row that are not the colour key.
template <class F>
void ColorKeyCopy(std::uint8_t* out, const std::uint8_t* in, int pixels) {
    int i = 0;
#if defined(__SSE2__)
    if constexpr (F::kBytes == 4 || F::kBytes == 2) {
        constexpr int kPerStep = 16 / F::kBytes;
        for (; i + kPerStep <= pixels; i += kPerStep) {
            __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i * F::kBytes));
            __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i * F::kBytes));
            __m128i key;
            if constexpr (F::kBytes == 4)  // the top byte is ignored
                key = _mm_cmpeq_epi32(_mm_and_si128(s, _mm_set1_epi32(0xFFFFFF)),
                                      _mm_set1_epi32(0x00FF00));
            else
                key = _mm_cmpeq_epi16(s, _mm_set1_epi16(static_cast<short>(F::kKey)));
            __m128i merged = _mm_or_si128(_mm_and_si128(key, d), _mm_andnot_si128(key, s));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * F::kBytes), merged);
        }
    }
#endif
    for (; i < pixels; ++i) {
        std::uint32_t p = F::Load(in + i * F::kBytes);
        if (!F::IsKey(p)) F::Store(out + i * F::kBytes, p);
    }
}

}  // namespace kernel
