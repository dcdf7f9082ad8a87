/*
 * Maps a display's bit count and channel masks to a format code, and gives each code's pixel size.
 */
#include "graphics/PixelFormat.h"

int DetectPixelFormat(int bitCount, std::uint32_t redMask, std::uint32_t greenMask,
                      std::uint32_t blueMask) {
    // Both 32- and 24-bit displays need red, green and blue in bytes 2, 1 and 0. Any other masks
    // give 0.
    bool rgb888 = redMask == 0xFF0000 && greenMask == 0x00FF00 && blueMask == 0x0000FF;
    if (bitCount == 32 && rgb888) return PixelFormat8888;
    if (bitCount == 24 && rgb888) return PixelFormat888;
    if (bitCount == 16 && redMask == 0xF800 && greenMask == 0x07E0 && blueMask == 0x001F)
        return PixelFormat565;
    if (bitCount == 16 && redMask == 0x7C00 && greenMask == 0x03E0 && blueMask == 0x001F)
        return PixelFormat555;
    // 0 is also PixelFormatDib, so an unsupported display gets the DIB code.
    return 0;
}

int BytesPerPixel(int code) {
    switch (code) {
        case PixelFormatDib:
        case PixelFormat888:
            return 3;
        case PixelFormat555:
        case PixelFormat565:
            return 2;
        case PixelFormat8888:
            return 4;
        default:
            return 0;
    }
}
