// Writes the seeds of the BMP fuzz target into the directory given as the first argument: small
// pictures with and without the alpha plane, padded rows, another depth and damaged files.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/Bmp.h"

namespace {

std::vector<std::uint8_t> Picture(int width, int height, bool alpha) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3),
        plane(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
    for (std::size_t i = 0; i < plane.size(); ++i) plane[i] = static_cast<std::uint8_t>(i * 31);
    return bmp::Encode(width, height, pixels.data(), static_cast<std::size_t>(width) * 3,
                       alpha ? plane.data() : nullptr);
}

// Returns false if the file cannot be opened, the write comes up short, or fclose fails; fclose
// still runs after a short write, and its result is checked because buffered bytes may only fail
// to reach the file there.
bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument is accepted; anything else prints the usage and exits with 2, before
    // any seed is built.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    // The slash lets each seed name be appended directly; the directory itself is never created
    // here, so it must already exist.
    std::string dir = std::string(argv[1]) + "/";
    auto trailing = Picture(2, 2, false);
    // Four bytes are appended after a complete image, so the encoded sizes no longer match the
    // file length.
    trailing.insert(trailing.end(), {1, 2, 3, 4});
    auto depth32 = Picture(2, 2, false);
    // The byte at offset bmp::kBitCount is overwritten with 32 while the pixel data stays as
    // encoded.
    depth32[bmp::kBitCount] = 32;
    auto flagWithoutPlane = Picture(4, 2, false);
    // The image was encoded without a plane, yet the byte at bmp::kReserved1 is set to 1, the flag
    // the seed's name refers to.
    flagWithoutPlane[bmp::kReserved1] = 1;
    auto cut = Picture(4, 4, false);
    // resize only shortens when the encoded 4×4 image is longer than 60 bytes; a shorter one would
    // be padded with zeros.
    cut.resize(60);
    const std::pair<const char*, std::vector<std::uint8_t>> seeds[] = {
        {"one_pixel.bmp", Picture(1, 1, false)},
        {"padded_rows.bmp", Picture(3, 2, false)},
        {"with_alpha.bmp", Picture(5, 3, true)},
        {"trailing_bytes.bmp", trailing},
        {"depth_32.bmp", depth32},
        {"alpha_flag_without_plane.bmp", flagWithoutPlane},
        {"cut_short.bmp", cut},
    };
    // The first failed write stops the run with exit code 1, and seeds already written stay on
    // disk.
    for (const auto& [name, bytes] : seeds)
        if (!Write(dir + name, bytes)) return 1;
    return 0;
}
