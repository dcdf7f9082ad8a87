#pragma once
// Pixel format codes and one traits type per format. Every blitter is written once over these
// traits; the 16-bit formats blend field by field, the 24- and 32-bit formats byte by byte.
#include <cstdint>
#include <cstring>

inline constexpr int PixelFormatDib = 0;  // the 24-bit DIB is the pixel store
inline constexpr int PixelFormat555 = 555;
inline constexpr int PixelFormat565 = 565;
inline constexpr int PixelFormat888 = 888;
inline constexpr int PixelFormat8888 = 8888;

// The code for a display format given as bit count and channel masks; 0 when unsupported.
int DetectPixelFormat(int bitCount, std::uint32_t redMask, std::uint32_t greenMask,
                      std::uint32_t blueMask);
// Bytes per pixel of a code (3 for the DIB), 0 for an unknown code.
int BytesPerPixel(int code);

// One colour field of a 16-bit pixel.
struct Field {
    int shift;
    int bits;
    constexpr std::uint32_t Max() const { return (1u << bits) - 1; }
    constexpr std::uint32_t Get(std::uint32_t p) const { return (p >> shift) & Max(); }
    constexpr std::uint32_t Put(std::uint32_t v) const { return v << shift; }
};

template <int Bytes>
struct PixelAccess {
    static constexpr int kBytes = Bytes;
    static std::uint32_t Load(const std::uint8_t* p) {
        if constexpr (Bytes == 3) {
            return p[0] | (p[1] << 8) | (static_cast<std::uint32_t>(p[2]) << 16);
        } else if constexpr (Bytes == 2) {
            std::uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        } else {
            std::uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
    }
    static void Store(std::uint8_t* p, std::uint32_t v) {
        if constexpr (Bytes == 3) {
            p[0] = static_cast<std::uint8_t>(v);
            p[1] = static_cast<std::uint8_t>(v >> 8);
            p[2] = static_cast<std::uint8_t>(v >> 16);
        } else if constexpr (Bytes == 2) {
            auto w = static_cast<std::uint16_t>(v);
            std::memcpy(p, &w, 2);
        } else {
            std::memcpy(p, &v, 4);
        }
    }
};

// 16-bit formats: colour fields packed in one word.
template <int Code, Field R, Field G, Field B, std::uint32_t Key>
struct Packed16Format : PixelAccess<2> {
    static constexpr int kCode = Code;
    static constexpr bool kPacked16 = true;
    static constexpr Field kFields[3] = {R, G, B};
    static constexpr std::uint32_t kKey = Key;
    static constexpr std::uint32_t kAllFields = R.Put(R.Max()) | G.Put(G.Max()) | B.Put(B.Max());
    static constexpr std::uint32_t Pack(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
        return R.Put(r >> (8 - R.bits)) | G.Put(g >> (8 - G.bits)) | B.Put(b >> (8 - B.bits));
    }
    static constexpr bool IsKey(std::uint32_t p) { return p == kKey; }
};

using Format555 = Packed16Format<PixelFormat555, Field{10, 5}, Field{5, 5}, Field{0, 5}, 0x03E0>;
using Format565 = Packed16Format<PixelFormat565, Field{11, 5}, Field{5, 6}, Field{0, 5}, 0x07E0>;

// 24- and 32-bit formats: bytes B, G, R (and an unused top byte). Loaded as 0x(XX)RRGGBB.
template <int Code, int Bytes>
struct ByteFormat : PixelAccess<Bytes> {
    static constexpr int kCode = Code;
    static constexpr bool kPacked16 = false;
    static constexpr std::uint32_t Pack(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
        return (r << 16) | (g << 8) | b;
    }
    static constexpr bool IsKey(std::uint32_t p) { return (p & 0xFFFFFF) == 0x00FF00; }
};

using FormatDib = ByteFormat<PixelFormatDib, 3>;
using Format888 = ByteFormat<PixelFormat888, 3>;
using Format8888 = ByteFormat<PixelFormat8888, 4>;

// Calls fn with the traits object of the code; returns false (and calls nothing) for an unknown
// code. DIB mode passes PixelFormatDib.
template <class Fn>
bool DispatchFormat(int code, Fn&& fn) {
    switch (code) {
        case PixelFormatDib:
            fn(FormatDib{});
            return true;
        case PixelFormat555:
            fn(Format555{});
            return true;
        case PixelFormat565:
            fn(Format565{});
            return true;
        case PixelFormat888:
            fn(Format888{});
            return true;
        case PixelFormat8888:
            fn(Format8888{});
            return true;
        default:
            return false;
    }
}
