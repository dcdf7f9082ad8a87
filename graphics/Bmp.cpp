/*
 * Reads and writes the one BMP layout the header describes. Parse checks a file image and hands
 * back spans into the caller's buffer, so its Layout is usable only while that buffer lives.
 * Encode builds a fresh file from a top-down picture and flips rows into the file's bottom-up
 * order. The optional alpha plane follows the padded pixel rows, in unpadded rows of width bytes.
 */
#include "graphics/Bmp.h"

#include <cstring>

#include "base/Record.h"
#include "graphics/Memory.h"

namespace bmp {

std::size_t RowSize(int width) {
    // Adding 3 and clearing the two low bits rounds up to a multiple of 4: width 5 gives 15 + 3 =
    // 18, masked to 16.
    return (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
}

int Parse(std::span<const std::uint8_t> file, Layout& out) {
    if (file.size() < kHeadersSize) return kMalformed;
    if (base::Read<std::uint16_t>(file, kBitCount) != 24) return kNot24Bit;
    auto width = base::Read<std::int32_t>(file, kWidth);
    auto height = base::Read<std::int32_t>(file, kHeight);
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide)
        return kMalformed;
    // The offset and sizes are widened to 64 bits so the end checks below cannot wrap: width 5,
    // height 2 needs 16 x 2 = 32 bytes past the offset.
    std::uint64_t offset = base::Read<std::uint32_t>(file, kPixelOffset);
    std::uint64_t pixelBytes = static_cast<std::uint64_t>(RowSize(width)) * height;
    if (offset + pixelBytes > file.size()) return kMalformed;
    out.width = width;
    out.height = height;
    out.pixels = file.subspan(offset, pixelBytes);
    // A non-zero reserved 1 means width x height alpha bytes follow the pixels; their end is
    // checked against the file size before the span is taken.
    out.hasAlpha = base::Read<std::uint16_t>(file, kReserved1) != 0;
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
    base::Write<std::uint32_t>(file, kFileSize, static_cast<std::uint32_t>(file.size()));
    base::Write<std::uint16_t>(file, kReserved1, alpha ? 1 : 0);
    base::Write<std::uint32_t>(file, kPixelOffset, kHeadersSize);
    base::Write<std::uint32_t>(file, kHeaderSize, kInfoHeaderSize);
    base::Write<std::uint32_t>(file, kWidth, static_cast<std::uint32_t>(width));
    base::Write<std::uint32_t>(file, kHeight, static_cast<std::uint32_t>(height));
    base::Write<std::uint16_t>(file, kPlanes, 1);
    base::Write<std::uint16_t>(file, kBitCount, 24);
    base::Write<std::uint32_t>(file, kImageSize, static_cast<std::uint32_t>(pixelBytes));
    for (int y = 0; y < height; ++y) {
        // The top row y = 0 lands in the last file row: with height 3, y 0 goes to file row 2.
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
