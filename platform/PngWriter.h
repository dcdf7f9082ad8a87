#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/System.h"

namespace platform {

// Writes a picture as a 24-bit PNG file (native path). False on failure.
bool WritePng(const std::string& path, const Picture& picture);

// A PNG read back (captures in checks and tools): rows of R, G, B bytes, top row first.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    // The pixel as 0xRRGGBB; 0 outside the picture.
    std::uint32_t At(int x, int y) const;
};
std::optional<RgbPicture> ReadPng(const std::string& path);

// A picture with its transparency, as painting programs exchange it: rows of R, G, B, A bytes,
// top row first (A 255 opaque).
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};
// Any PNG (palette, grey and 16-bit ones too), converted to 8-bit RGBA; empty when unreadable.
std::optional<RgbaPicture> ReadPngRgba(const std::string& path);
// False on failure.
bool WritePngRgba(const std::string& path, const RgbaPicture& picture);

}  // namespace platform
