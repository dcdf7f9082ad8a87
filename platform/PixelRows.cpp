#include "platform/PixelRows.h"

#include <cstring>

namespace platform {
namespace {

// Widens a field of `bits` bits to 8 bits, so that its maximum becomes 255.
constexpr std::uint32_t Widen(std::uint32_t v, int bits) {
    return (v << (8 - bits)) | (v >> (2 * bits - 8));
}

std::uint32_t From16(std::uint16_t p, int greenBits) {
    const int redShift = 5 + greenBits;
    const std::uint32_t r = Widen((p >> redShift) & 0x1F, 5);
    const std::uint32_t g = Widen((p >> 5) & ((1u << greenBits) - 1), greenBits);
    const std::uint32_t b = Widen(p & 0x1F, 5);
    return (r << 16) | (g << 8) | b;
}

}  // namespace

int BytesPerPixel(int pixelFormat) {
    switch (pixelFormat) {
        case kPixels555:
        case kPixels565:
            return 2;
        case kPixelsBgr24:
        case kPixels888:
            return 3;
        case kPixels8888:
            return 4;
        default:
            return 0;
    }
}

void ConvertToXrgb(const Picture& picture, int x, int y, int count, std::uint32_t* out) {
    const int bytes = BytesPerPixel(picture.pixelFormat);
    const std::uint8_t* p =
        picture.bits + static_cast<std::ptrdiff_t>(y) * picture.pitch + x * bytes;
    // One loop per layout, so the common ones compile to straight copies.
    switch (picture.pixelFormat) {
        case kPixels555:
        case kPixels565: {
            const int greenBits = picture.pixelFormat == kPixels565 ? 6 : 5;
            for (int i = 0; i < count; ++i, p += 2) {
                std::uint16_t word;
                std::memcpy(&word, p, 2);
                out[i] = From16(word, greenBits);
            }
            return;
        }
        case kPixelsBgr24:
        case kPixels888:
            for (int i = 0; i < count; ++i, p += 3)
                out[i] = p[0] | (p[1] << 8) | (static_cast<std::uint32_t>(p[2]) << 16);
            return;
        default: {
            // The row as it is, then the unused top bytes cleared two pixels at a time.
            std::memcpy(out, p, static_cast<std::size_t>(count) * 4);
            int i = 0;
            for (; i + 2 <= count; i += 2) {
                std::uint64_t pair;
                std::memcpy(&pair, out + i, 8);
                pair &= 0x00FFFFFF00FFFFFFull;
                std::memcpy(out + i, &pair, 8);
            }
            if (i < count) out[i] &= 0xFFFFFF;
        }
    }
}

}  // namespace platform
