#pragma once
// The one glyph renderer: draws Shift-JIS text in monospaced cells into surfaces (every pixel
// format and the DIB) or onto a 24-bit picture used as a device context. Glyphs come from the
// platform's font rasterizer as 1-bit masks; the renderer composites them itself, so that it can
// anti-alias by supersampling, draw edge rings and blend into surfaces that carry an alpha plane.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CDIB;
class CDirectDrawSurface;
struct CellTarget;
struct PixelView;

namespace platform {
struct GlyphMask;
}

class CTextRenderer {
  public:
    // Styles: 0 plain, 2 anti-aliased, 3 edged, 4 edged and anti-aliased; 1, 5, 6 draw nothing.
    static constexpr int kStylePlain = 0;
    static constexpr int kStyleAntialias = 2;
    static constexpr int kStyleEdge = 3;
    static constexpr int kStyleEdgeAntialias = 4;

    // The style the player's text options give.
    static int StyleFor(bool antialias, bool edge) {
        return antialias ? (edge ? kStyleEdgeAntialias : kStyleAntialias)
                         : (edge ? kStyleEdge : kStylePlain);
    }

    CTextRenderer();

    void SetStyle(int n);
    // n < 0 gives 0, otherwise min(n, 10) x 100.
    void SetWeight(int n);
    void SetColor(int r, int g, int b);
    void SetSize(int width, int height);
    void SetPosition(int px, int py) {
        x = px;
        y = py;
    }
    void SetFaceName(std::string_view name);

    // A whole string from (x, y), `cellWidth` per two-byte and `cellWidth` / 2 per one-byte
    // character, at most 1024 characters. x and y are left unchanged.
    void DrawString(CDirectDrawSurface& target, std::string_view text);
    // One character (one or two bytes) at (x, y).
    void DrawCharacter(CDirectDrawSurface& target, std::string_view text);
    // One character onto a 24-bit picture standing for a device context (no alpha plane).
    void DrawCharacter(CDIB& dc, std::string_view text);

    std::string faceName;
    std::int32_t weight = 400;
    std::int32_t escapement = 0;  // kept for callers; glyphs are always drawn upright
    std::int32_t red = 255;
    std::int32_t green = 255;
    std::int32_t blue = 255;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t cellWidth = 20;
    std::int32_t cellHeight = 20;
    std::int32_t flag = 1;
    std::int32_t style = 0;

  private:
    // What one output pixel of a cell needs in every surface style, independent of the colour:
    // the coverage (0..8) and how many of its 2 x 2 double-size samples are text or grey ring.
    struct CellPixel {
        std::int16_t u, v;  // relative to the cell origin
        std::uint8_t coverage;
        std::uint8_t textSamples;
        std::uint8_t greySamples;
    };
    // The pixels a character draws in one style, kept so that a page drawn again costs no
    // mask work.
    struct PreparedCell {
        int u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // output rectangle relative to the cell origin
        std::vector<CellPixel> pixels;
    };
    struct CellKey {
        const platform::GlyphMask* glyph;
        int style, cellWidth, cellHeight;
        bool operator==(const CellKey&) const = default;
    };
    struct CellKeyHash {
        std::size_t operator()(const CellKey& k) const {
            return std::hash<const void*>()(k.glyph) ^ (static_cast<std::size_t>(k.style) << 1) ^
                   (static_cast<std::size_t>(k.cellWidth) << 4) ^
                   (static_cast<std::size_t>(k.cellHeight) << 16);
        }
    };
    static constexpr std::size_t kMaxPreparedCells = 8192;

    const platform::GlyphMask& Glyph(std::string_view text, int scale) const;
    const PreparedCell* Prepared(std::string_view text);
    // The glyph placed into the work mask at `scale` (1 or 2) with its cell origin at
    // (offset, offset); returns false when the character draws nothing.
    bool BuildMask(const platform::GlyphMask& glyph, int scale);
    // Marks the edge rings around the double-size mask: 3 glyph, 2 grey ring, 1 black ring.
    void BuildRings();
    bool Sample(int sx, int sy) const;
    bool InRings(int sx, int sy) const;
    int Coverage(int sx, int sy, bool rings) const;

    bool Draws() const;
    bool Prepare(std::string_view text, bool deviceContext, int drawStyle);
    bool Place(CellTarget& t, int cx, int cy) const;
    void DrawAt(CDirectDrawSurface& target, PixelView& view, int cx, int cy, std::string_view text);
    template <class F>
    void DrawCell(CellTarget& t, const PreparedCell& cell, int drawStyle);
    void DrawCellDc(CellTarget& t, int drawStyle);

    int scale_ = 1;
    int offset_ = 4;
    int workWidth_ = 0;
    int workHeight_ = 0;
    std::vector<std::uint8_t> mask_;
    std::vector<std::uint8_t> rings_;
    std::unordered_map<CellKey, PreparedCell, CellKeyHash> cells_;
    std::uint64_t generation_ = 0;
};
