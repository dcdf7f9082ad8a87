#pragma once
// The one BMP variant the game uses: uncompressed 24 bits per pixel, rows bottom-up padded to 4
// bytes, optionally followed by an 8-bit alpha plane (flagged by a non-zero reserved 1 field).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace bmp {

// Byte offsets of the file header (14 bytes) and the information header (40 bytes).
inline constexpr std::size_t kFileType = 0;
inline constexpr std::size_t kFileSize = 2;
inline constexpr std::size_t kReserved1 = 6;
inline constexpr std::size_t kReserved2 = 8;
inline constexpr std::size_t kPixelOffset = 10;
inline constexpr std::size_t kHeaderSize = 14;
inline constexpr std::size_t kWidth = 18;
inline constexpr std::size_t kHeight = 22;
inline constexpr std::size_t kPlanes = 26;
inline constexpr std::size_t kBitCount = 28;
inline constexpr std::size_t kCompression = 30;
inline constexpr std::size_t kImageSize = 34;
inline constexpr std::size_t kXPixelsPerMeter = 38;
inline constexpr std::size_t kYPixelsPerMeter = 42;
inline constexpr std::size_t kColorsUsed = 46;
inline constexpr std::size_t kColorsImportant = 50;
inline constexpr std::size_t kHeadersSize = 54;
inline constexpr std::uint32_t kInfoHeaderSize = 40;

// Results shared with CDIB::Read.
inline constexpr int kOk = 0;
inline constexpr int kMalformed = 1;
inline constexpr int kNot24Bit = 3;

// Bytes of one 24-bit row: 3 x width rounded up to a multiple of 4.
std::size_t RowSize(int width);

// What the reader takes from a file whose every part was checked to lie inside it.
struct Layout {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    std::span<const std::uint8_t> pixels;  // height rows of RowSize(width) bytes, bottom row first
    std::span<const std::uint8_t> alpha;   // height rows of width bytes, bottom row first; or empty
};

// kOk and the layout; kMalformed when the header, a size or a block does not fit the file or a
// side is not in 1..16384; kNot24Bit for another depth. The file type is not checked.
int Parse(std::span<const std::uint8_t> file, Layout& out);

// A complete file for a top-down picture: `pixels` holds `height` rows of B, G, R bytes `stride`
// apart; with `alpha` (height rows of width bytes, top-down) the alpha plane is appended and
// reserved 1 set.
std::vector<std::uint8_t> Encode(int width, int height, const std::uint8_t* pixels,
                                 std::size_t stride, const std::uint8_t* alpha);

}  // namespace bmp
