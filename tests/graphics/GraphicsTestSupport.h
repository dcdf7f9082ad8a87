#pragma once
// Helpers of the graphics tests: display modes, raw pixel access, random pictures, and the
// slow, obvious forms of the blend formulas the blitters must match bit for bit.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "graphics/BlitTables.h"
#include "graphics/DirectDrawSurface.h"

namespace gt {

// A display set-up: DIB mode or a DirectDraw pixel format.
struct Mode {
    int dib;
    int format;
    std::string Name() const { return dib ? "Dib" : "Format" + std::to_string(format); }
};
inline const Mode kModes[] = {{1, 0}, {0, 555}, {0, 565}, {0, 888}, {0, 8888}};
void UseMode(const Mode& mode);

// The channel layout of a format, spelled out for the reference formulas.
struct Channels {
    int bytes;            // bytes per pixel
    bool packed16;        // true: three bit fields
    int shift[3];         // R, G, B (16-bit)
    int bits[3];          // field widths (16-bit)
    std::uint32_t valid;  // bits a pixel may hold
};
Channels ChannelsOf(int format);  // 0 = DIB

std::uint32_t GetPixel(CDirectDrawSurface& s, int x, int y);
void SetPixel(CDirectDrawSurface& s, int x, int y, std::uint32_t v);
std::vector<std::uint32_t> Snapshot(CDirectDrawSurface& s);
// Fills every pixel with random valid values (in 8888 the top byte too) and the alpha plane with
// a mix of 0, 255, runs and random values.
void Randomize(CDirectDrawSurface& s, std::mt19937& rng);
void RandomizeAlpha(CAlphaPlane& plane, std::mt19937& rng);
std::uint32_t RandomPixel(const Channels& c, std::mt19937& rng);

// Field or byte k of a pixel, and the pixel from its parts.
std::uint32_t Part(const Channels& c, std::uint32_t p, int k);
int PartCount(const Channels& c);
std::uint32_t PartMax(const Channels& c, int k);
std::uint32_t FromParts(const Channels& c, const std::uint32_t* parts);
// The colour (r, g, b) packed for the format, the obvious way.
std::uint32_t PackColour(const Channels& c, int r, int g, int b);

// Reference formulas.
inline std::uint32_t TableBlend(std::uint32_t d, std::uint32_t s, std::uint32_t a) {
    return s * a / 255 + (d - d * a / 255);
}
inline std::uint32_t MmxBlend(std::uint32_t d, std::uint32_t s, std::uint32_t a) {
    return (d * (255 - a) + s * a) / 256;
}
// One run of pixels blended by per-pixel alpha as InnerAlphaBlt does in the given path.
std::vector<std::uint32_t> RefAlphaRun(const Channels& c, const std::vector<std::uint32_t>& d,
                                       const std::vector<std::uint32_t>& s,
                                       const std::vector<std::uint8_t>& a, bool mmx);

// Sets the blitters' path; the CDIB constructor resets it, so call it after creating surfaces.
inline void SetPath(bool mmx) {
    mmxFlag = mmx ? 1 : 0;
}

}  // namespace gt
