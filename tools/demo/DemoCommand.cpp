// vesperine-tool demo: builds the sample game from demo/ and the recipes of tools/demo/.
#include <cstdio>
#include <filesystem>

#include "platform/PngWriter.h"
#include "tools/ToolCommand.h"
#include "tools/demo/Pictures.h"

namespace {

// A PNG of a picture over a checkerboard, so authors can look at the art and its alpha.
bool WritePreview(const DemoPicture& picture, const std::filesystem::path& path) {
    const Canvas& c = picture.canvas;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(c.Width()) * c.Height());
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) {
            const Rgba& p = c.At(x, y);
            const float check = ((x / 8 + y / 8) % 2) ? 0.8f : 0.6f;
            const float a = picture.alpha ? p.a : 1.0f;
            auto channel = [&](float v) {
                return static_cast<std::uint32_t>((v * a + check * (1 - a)) * 255 + 0.5f);
            };
            pixels[static_cast<std::size_t>(y) * c.Width() + x] =
                channel(p.r) << 16 | channel(p.g) << 8 | channel(p.b);
        }
    }
    return platform::WritePng(path.string(),
                              platform::Picture{pixels.data(), c.Width(), c.Height(), c.Width()});
}

}  // namespace

int DemoCommand(const ToolArgs& args) {
    if (args.size() == 2 && args[0] == "--preview") {
        std::filesystem::create_directories(args[1]);
        for (const DemoPicture& picture : PaintPictures()) {
            if (!WritePreview(picture, std::filesystem::path(args[1]) / (picture.name + ".png"))) {
                std::fprintf(stderr, "vesperine-tool: cannot write the preview of %s\n",
                             picture.name.c_str());
                return 1;
            }
        }
        return 0;
    }
    return UsageError("usage: demo OUTDIR | demo --preview DIR");
}
