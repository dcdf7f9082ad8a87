// vesperine-tool icon OUT.png: the program's icon (the one its window shows) as a PNG with
// transparency, for the desktop entry of an installed copy.
#include <cstdint>

#include "platform/PngWriter.h"
#include "res/Icon.h"
#include "tools/ToolCommand.h"

int IconCommand(const ToolArgs& args) {
    if (args.size() != 1) return UsageError("icon needs OUT.png");
    const res::IconImage icon = res::IconResource(kMainIconResource);
    platform::RgbaPicture picture{icon.width, icon.height, {}};
    picture.rgba.reserve(icon.argb.size() * 4);
    for (const std::uint32_t argb : icon.argb) {
        for (const int shift : {16, 8, 0, 24}) {
            picture.rgba.push_back(static_cast<std::uint8_t>(argb >> shift));
        }
    }
    if (!platform::WritePngRgba(args[0], picture))
        return UsageError("icon: cannot write " + args[0]);
    return 0;
}
