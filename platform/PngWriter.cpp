#include "platform/PngWriter.h"

#include <stb/stb_image_write.h>

#include <vector>

#include "platform/PixelRows.h"

namespace platform {

bool WritePng(const std::string& path, const Picture& picture) {
    if (BytesPerPixel(picture.pixelFormat) == 0) return false;
    std::vector<unsigned char> rgb(static_cast<size_t>(picture.width) * picture.height * 3);
    std::vector<std::uint32_t> row(static_cast<size_t>(picture.width));
    for (int y = 0; y < picture.height; ++y) {
        ConvertToXrgb(picture, 0, y, picture.width, row.data());
        unsigned char* out = rgb.data() + static_cast<size_t>(y) * picture.width * 3;
        for (int x = 0; x < picture.width; ++x) {
            out[x * 3 + 0] = static_cast<unsigned char>(row[x] >> 16);
            out[x * 3 + 1] = static_cast<unsigned char>(row[x] >> 8);
            out[x * 3 + 2] = static_cast<unsigned char>(row[x]);
        }
    }
    return stbi_write_png(path.c_str(), picture.width, picture.height, 3, rgb.data(),
                          picture.width * 3) != 0;
}

}  // namespace platform
