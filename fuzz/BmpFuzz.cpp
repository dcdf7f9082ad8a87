// The BMP reader on arbitrary bytes: it must accept or reject without reading outside the
// buffer, and what it accepts must survive writing and reading again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "graphics/Bmp.h"
#include "graphics/DIB.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CDIB dib;
    int result = dib.LoadFromMemory(std::span<const std::uint8_t>(data, size));
    if (result != 0) {
        if (dib.IsCreated()) std::abort();
        return 0;
    }
    auto file = bmp::Encode(dib.width, dib.height, dib.bits, static_cast<std::size_t>(dib.stride),
                            dib.hasAlpha ? dib.alpha.bits : nullptr);
    CDIB again;
    if (again.LoadFromMemory(file) != 0 || again.width != dib.width || again.height != dib.height ||
        again.hasAlpha != dib.hasAlpha)
        std::abort();
    for (int y = 0; y < dib.height; ++y)
        for (int x = 0; x < dib.width * 3; ++x)
            if (again.Row(y)[x] != dib.Row(y)[x]) std::abort();
    for (int y = 0; y < dib.height; ++y)
        for (int x = 0; x < dib.width; ++x)
            if (again.alpha.Row(y)[x] != dib.alpha.Row(y)[x]) std::abort();
    return 0;
}
