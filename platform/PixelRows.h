#pragma once
// Conversion of presented pictures to 32-bit XRGB, for captures and presenters without the
// picture's own layout.
#include <cstdint>

#include "platform/System.h"

namespace platform {

// Bytes per pixel of a layout; 0 for an unknown one.
int BytesPerPixel(int pixelFormat);
// Converts `count` pixels of row `y` of `picture`, from column `x`, to XRGB.
void ConvertToXrgb(const Picture& picture, int x, int y, int count, std::uint32_t* out);

}  // namespace platform
