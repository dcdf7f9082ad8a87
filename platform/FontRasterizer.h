#pragma once
// One character of a Shift-JIS text rendered as a 1-bit mask at a cell height, the way a GDI font
// of quality 0 draws it: no anti-aliasing, bold simulated by overstriking one pixel to the right.
// Windows Japanese face names are mapped to installed Japanese faces (IPA fonts); other names go
// to fontconfig with a Japanese language hint. Masks are cached by face, size, weight and
// character, so a page drawn again costs no rendering.
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

struct GlyphMask {
    // The mask covers the character's cell: (0, 0) is the cell's top-left corner (the point GDI's
    // TextOut is given); `left` may be negative when the glyph overhangs the cell.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int advance = 0;                 // the face's own advance width in pixels
    std::vector<std::uint8_t> bits;  // width x height, 1 = glyph, top row first
    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               bits[static_cast<std::size_t>(y) * width + x] != 0;
    }
};

// The mask of the first character of `sjis` (one or two bytes) in `faceName` (a Shift-JIS face
// name) at `cellHeight` pixels with a GDI weight (0 = the face's default; 600 and above = bold).
// An empty mask when the face or the character is not available or the height is not positive.
// The reference stays valid until ClearGlyphCache.
const GlyphMask& RasterizeGlyph(std::string_view faceName, int cellHeight, int weight,
                                std::string_view sjis);

// The installed face file a face name resolves to; empty when none.
std::string_view ResolveFontFile(std::string_view faceName);

// Number of masks rendered (not served from the cache) since the start; for tests and benchmarks.
std::uint64_t GlyphsRendered();
void ClearGlyphCache();
// Changes whenever the cache is cleared (masks handed out before are then gone).
std::uint64_t GlyphCacheGeneration();

}  // namespace platform
