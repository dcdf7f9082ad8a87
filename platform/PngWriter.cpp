/*
 * Saves presented pictures as 24-bit PNG files and reads or writes RGB and RGBA byte pictures, all
 * through stb_image and stb_image_write. WritePng converts each row to XRGB with ConvertToXrgb,
 * then splits every pixel into R, G, B bytes. The readers ask stb for a fixed channel count and
 * copy its buffer into a vector.
 */
#include "platform/PngWriter.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <vector>

#include "platform/PixelRows.h"

namespace platform {

bool WritePng(const std::string& path, const Picture& picture) {
    // A layout that BytesPerPixel does not know is refused before anything is allocated or
    // converted.
    if (BytesPerPixel(picture.pixelFormat) == 0) return false;
    std::vector<unsigned char> rgb(static_cast<size_t>(picture.width) * picture.height * 3);
    // One XRGB row buffer is reused for every row of the picture.
    std::vector<std::uint32_t> row(static_cast<size_t>(picture.width));
    for (int y = 0; y < picture.height; ++y) {
        ConvertToXrgb(picture, 0, y, picture.width, row.data());
        unsigned char* out = rgb.data() + static_cast<size_t>(y) * picture.width * 3;
        for (int x = 0; x < picture.width; ++x) {
            // XRGB 0x00123456 becomes the bytes 0x12, 0x34, 0x56.
            out[x * 3 + 0] = static_cast<unsigned char>(row[x] >> 16);
            out[x * 3 + 1] = static_cast<unsigned char>(row[x] >> 8);
            out[x * 3 + 2] = static_cast<unsigned char>(row[x]);
        }
    }
    return stbi_write_png(path.c_str(), picture.width, picture.height, 3, rgb.data(),
                          picture.width * 3) != 0;
}

std::uint32_t RgbPicture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const std::uint8_t* p = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
    return (static_cast<std::uint32_t>(p[0]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) |
           p[2];
}

std::optional<RgbPicture> ReadPng(const std::string& path) {
    int width = 0, height = 0, channels = 0;
    // Asking for 3 channels makes stb convert grey, palette or alpha files to RGB; `channels`
    // receives the file's own count.
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!data) return std::nullopt;
    RgbPicture picture{width, height, {data, data + static_cast<std::size_t>(width) * height * 3}};
    // stb's buffer is copied into the vector first, then released with stbi_image_free.
    stbi_image_free(data);
    return picture;
}

std::optional<RgbaPicture> ReadPngRgba(const std::string& path) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) return std::nullopt;
    RgbaPicture picture{width, height, {data, data + static_cast<std::size_t>(width) * height * 4}};
    stbi_image_free(data);
    return picture;
}

bool WritePngRgba(const std::string& path, const RgbaPicture& picture) {
    // Refuses empty pictures and any buffer that is not exactly width x height x 4 bytes; for
    // example, 10 x 2 needs 80.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
        return false;
    }
    return stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.rgba.data(),
                          picture.width * 4) != 0;
}

}  // namespace platform
