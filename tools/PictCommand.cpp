// vesperine-tool pict: converts between the game's pictures (24-bit BMP with an optional alpha
// plane after the pixels) and PNG with transparency, so authors paint with their usual tools.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/Bmp.h"
#include "platform/Files.h"
#include "platform/PngWriter.h"
#include "tools/ToolCommand.h"

namespace {

// "pict import IN.png OUT.bmp": a picture with any transparency gets its alpha plane; an opaque
// one is written without.
int Import(const ToolArgs& args) {
    if (args.size() != 3) return UsageError("pict import needs IN.png OUT.bmp");
    const auto png = platform::ReadPngRgba(args[1]);
    if (!png) return UsageError("pict: cannot read the PNG " + args[1]);
    const std::size_t count = static_cast<std::size_t>(png->width) * png->height;
    std::vector<std::uint8_t> bgr(count * 3);
    std::vector<std::uint8_t> alpha(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &png->rgba[i * 4];
        bgr[i * 3] = p[2];
        bgr[i * 3 + 1] = p[1];
        bgr[i * 3 + 2] = p[0];
        alpha[i] = p[3];
    }
    const bool opaque =
        std::all_of(alpha.begin(), alpha.end(), [](std::uint8_t a) { return a == 255; });
    const std::vector<std::uint8_t> file =
        bmp::Encode(png->width, png->height, bgr.data(), static_cast<std::size_t>(png->width) * 3,
                    opaque ? nullptr : alpha.data());
    if (!platform::WriteFileAtomic(args[2], file))
        return UsageError("pict: cannot write " + args[2]);
    return 0;
}

// "pict export IN.bmp OUT.png": the alpha plane becomes the PNG's transparency.
int Export(const ToolArgs& args) {
    if (args.size() != 3) return UsageError("pict export needs IN.bmp OUT.png");
    const auto file = platform::ReadWholeFile(args[1]);
    bmp::Layout layout;
    if (!file || bmp::Parse(*file, layout) != bmp::kOk) {
        return UsageError("pict: " + args[1] + " is not a 24-bit BMP");
    }
    platform::RgbaPicture png{layout.width, layout.height, {}};
    png.rgba.resize(static_cast<std::size_t>(layout.width) * layout.height * 4);
    const std::size_t rowSize = bmp::RowSize(layout.width);
    for (int y = 0; y < layout.height; ++y) {
        const std::size_t fromBottom = static_cast<std::size_t>(layout.height - 1 - y);
        const std::uint8_t* row = layout.pixels.data() + fromBottom * rowSize;
        for (int x = 0; x < layout.width; ++x) {
            std::uint8_t* out = &png.rgba[(static_cast<std::size_t>(y) * layout.width + x) * 4];
            out[0] = row[x * 3 + 2];
            out[1] = row[x * 3 + 1];
            out[2] = row[x * 3];
            out[3] = layout.alpha.empty()
                         ? 255
                         : layout.alpha[fromBottom * static_cast<std::size_t>(layout.width) + x];
        }
    }
    if (!platform::WritePngRgba(args[2], png)) return UsageError("pict: cannot write " + args[2]);
    return 0;
}

}  // namespace

int PictCommand(const ToolArgs& args) {
    if (!args.empty() && args[0] == "import") return Import(args);
    if (!args.empty() && args[0] == "export") return Export(args);
    return UsageError("pict import IN.png OUT.bmp | pict export IN.bmp OUT.png");
}
