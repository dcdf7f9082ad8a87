// vesperine-tool demo: builds the sample game from demo/ and the recipes of tools/demo/.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/PngWriter.h"
#include "tools/ToolCommand.h"
#include "tools/demo/DemoBuild.h"
#include "tools/demo/Movie.h"
#include "tools/demo/Pictures.h"
#include "tools/demo/Sounds.h"

namespace {

// A PNG of a picture over a checkerboard, so authors can look at the art and its alpha.
bool WritePreview(const DemoPicture& picture, const std::filesystem::path& path) {
    // The picture is composited over a checkerboard of 8-pixel squares in 0.8 and 0.6 grey;
    // pictures without alpha are treated as opaque.
    const Canvas& c = picture.canvas;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(c.Width()) * c.Height());
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) {
            const Rgba& p = c.At(x, y);
            const float check = ((x / 8 + y / 8) % 2) ? 0.8f : 0.6f;
            const float a = picture.alpha ? p.a : 1.0f;
            auto channel = [&](float v) {
                // With v 1, a 0.5 and check 0.6, the mix is 0.8, which becomes 204.
                return static_cast<std::uint32_t>(std::lround((v * a + check * (1 - a)) * 255));
            };
            // Packed as 0x00RRGGBB with a stride of width * 4.
            pixels[static_cast<std::size_t>(y) * c.Width() + x] =
                channel(p.r) << 16 | channel(p.g) << 8 | channel(p.b);
        }
    }
    return platform::WritePng(
        path.string(),
        platform::Picture{reinterpret_cast<const std::uint8_t*>(pixels.data()), c.Width(),
                          c.Height(), c.Width() * 4, platform::kPixels8888});
}

bool WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Every picture as a PNG, every sound and the movie as they will be packed, for authors to check.
int Preview(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    for (const DemoPicture& picture : PaintPictures()) {
        if (!WritePreview(picture, dir / (picture.name + ".png"))) {
            std::fprintf(stderr, "vesperine-tool: cannot write the preview of %s\n",
                         picture.name.c_str());
            return 1;
        }
    }
    std::string error;
    const std::vector<DemoSound> sounds = MakeSounds(&error);
    // An empty list means MakeSounds failed; `&&` stops writing after the first failed file.
    bool ok = !sounds.empty();
    for (const DemoSound& sound : sounds) ok = ok && WriteBytes(dir / sound.name, sound.bytes);
    if (!ok || !MakeOpeningMovie((dir / "qx_op.mpg").string(), &error)) {
        std::fprintf(stderr, "vesperine-tool: %s\n",
                     error.empty() ? "cannot write the sounds" : error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int DemoCommand(const ToolArgs& args) {
    // The default sources folder comes from the build-time macro VESPERINE_DEMO_SOURCES.
    std::filesystem::path sources = VESPERINE_DEMO_SOURCES;
    std::vector<std::string> operands;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // "--sources" is taken wherever it appears, with the next argument as its operand. A
        // trailing "--sources" with no operand becomes an operand and fails the usage check.
        if (args[i] == "--sources" && i + 1 < args.size()) {
            sources = args[++i];
        } else {
            operands.push_back(args[i]);
        }
    }
    // The preview paints from code alone and ignores --sources.
    if (operands.size() == 2 && operands[0] == "--preview") return Preview(operands[1]);
    if (operands.size() != 1 || operands[0].starts_with("--")) {
        return UsageError("usage: demo [--sources DIR] OUTDIR | demo --preview DIR");
    }
    std::string error;
    // A failed build exits with 1; bad arguments have already exited with 2.
    if (!BuildSampleGame(sources, operands[0], &error)) {
        std::fprintf(stderr, "vesperine-tool: demo: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
