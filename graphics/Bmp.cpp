#include "graphics/Bmp.h"

#include <cstring>

#include "graphics/Memory.h"

namespace bmp {

namespace {

std::uint32_t Get32(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

std::uint16_t Get16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace

std::size_t RowSize(int width) {
    return (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
}

int Parse(std::span<const std::uint8_t> file, Layout& out) {
    if (file.size() < kHeadersSize) return kMalformed;
    if (Get16(file, kBitCount) != 24) return kNot24Bit;
    auto width = static_cast<std::int32_t>(Get32(file, kWidth));
    auto height = static_cast<std::int32_t>(Get32(file, kHeight));
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide)
        return kMalformed;
    std::uint64_t offset = Get32(file, kPixelOffset);
    std::uint64_t pixelBytes = static_cast<std::uint64_t>(RowSize(width)) * height;
    if (offset + pixelBytes > file.size()) return kMalformed;
    out.width = width;
    out.height = height;
    out.pixels = file.subspan(offset, pixelBytes);
    out.hasAlpha = Get16(file, kReserved1) != 0;
    out.alpha = {};
    if (out.hasAlpha) {
        std::uint64_t alphaBytes = static_cast<std::uint64_t>(width) * height;
        if (offset + pixelBytes + alphaBytes > file.size()) return kMalformed;
        out.alpha = file.subspan(offset + pixelBytes, alphaBytes);
    }
    return kOk;
}

std::vector<std::uint8_t> Encode(int width, int height, const std::uint8_t* pixels,
                                 std::size_t stride, const std::uint8_t* alpha) {
    std::size_t row = RowSize(width);
    std::size_t pixelBytes = row * height;
    std::size_t alphaBytes = alpha ? static_cast<std::size_t>(width) * height : 0;
    std::vector<std::uint8_t> file(kHeadersSize + pixelBytes + alphaBytes, 0);
    file[kFileType] = 'B';
    file[kFileType + 1] = 'M';
    Put32(file, kFileSize, static_cast<std::uint32_t>(file.size()));
    Put16(file, kReserved1, alpha ? 1 : 0);
    Put32(file, kPixelOffset, kHeadersSize);
    Put32(file, kHeaderSize, kInfoHeaderSize);
    Put32(file, kWidth, static_cast<std::uint32_t>(width));
    Put32(file, kHeight, static_cast<std::uint32_t>(height));
    Put16(file, kPlanes, 1);
    Put16(file, kBitCount, 24);
    Put32(file, kImageSize, static_cast<std::uint32_t>(pixelBytes));
    for (int y = 0; y < height; ++y) {
        std::size_t fileRow = static_cast<std::size_t>(height - 1 - y);
        std::memcpy(&file[kHeadersSize + fileRow * row], pixels + stride * y,
                    static_cast<std::size_t>(width) * 3);
        if (alpha)
            std::memcpy(&file[kHeadersSize + pixelBytes + fileRow * width],
                        alpha + static_cast<std::size_t>(width) * y, width);
    }
    return file;
}

}  // namespace bmp
