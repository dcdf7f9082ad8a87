/*
 * Draws Shift-JIS text one character cell at a time onto a locked surface of a format chosen by
 * DispatchFormat, or onto a 24-bit DIB. Each character is rasterized at normal or doubled size
 * into a work mask with a margin; the edge styles add distance rings, and Coverage counts set
 * samples around a point. For surfaces Prepared caches a list of cell pixels that DrawCell blends
 * into the target and its alpha plane, while the DIB path rebuilds the mask per character for
 * DrawCellDc. The mask, rings, scale and work size are shared members, so BuildMask must run
 * before Sample, BuildRings and Place.
 */
#include "graphics/TextRenderer.h"

#include <algorithm>

#include "graphics/DIB.h"
#include "graphics/DirectDrawSurface.h"
#include "graphics/PixelFormat.h"
#include "graphics/SurfaceView.h"
#include "platform/FontRasterizer.h"
#include "platform/Sjis.h"
#include "res/Text.h"

namespace {

// A DrawString call draws at most this many characters; the rest is dropped.
constexpr int kMaxChars = 1024;
constexpr int kGrey = 128;
constexpr int kWorkWidth = 640;
constexpr int kWorkHeight = 480;

// Colour channels of a pixel in the format's own units (0..255, or 0..31 / 0..63 for the fields
// of the 16-bit formats), red first.
template <class F>
void Unpack(std::uint32_t p, int c[3]) {
    if constexpr (F::kPacked16) {
        for (int i = 0; i < 3; ++i) c[i] = static_cast<int>(F::kFields[i].Get(p));
    } else {
        c[0] = static_cast<int>((p >> 16) & 0xFF);
        c[1] = static_cast<int>((p >> 8) & 0xFF);
        c[2] = static_cast<int>(p & 0xFF);
    }
}
template <class F>
std::uint32_t Repack(const int c[3]) {
    if constexpr (F::kPacked16) {
        std::uint32_t p = 0;
        for (int i = 0; i < 3; ++i) p |= F::kFields[i].Put(static_cast<std::uint32_t>(c[i]));
        return p;
    } else {
        return F::Pack(static_cast<std::uint32_t>(c[0]), static_cast<std::uint32_t>(c[1]),
                       static_cast<std::uint32_t>(c[2]));
    }
}
// An 8-bit colour in the format's units.
template <class F>
void ToUnits(const int rgb[3], int c[3]) {
    for (int i = 0; i < 3; ++i) {
        if constexpr (F::kPacked16) {
            // A 5-bit field keeps the top five bits, 200 >> 3 giving 25; a 6-bit field gives 200
            // >> 2 = 50.
            c[i] = rgb[i] >> (8 - F::kFields[i].bits);
        } else {
            c[i] = rgb[i];
        }
    }
}

}  // namespace

// The pixels a cell is drawn into: the locked target, its alpha plane (null for a device
// context), the cell's origin and the output rectangle relative to it, clipped to the target.
struct CellTarget {
    PixelView view;
    CAlphaPlane* alpha = nullptr;
    int x = 0, y = 0;
    int u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

CTextRenderer::CTextRenderer() : faceName(res::Sjis(u8"ＭＳ ゴシック")) {}

void CTextRenderer::SetStyle(int n) {
    // Styles 0 to 6 are accepted, but Draws lets only the four drawing styles through; the others
    // make the draw calls return at once.
    style = std::clamp(n, 0, 6);
}

void CTextRenderer::SetWeight(int n) {
    // Weights 0 to 10 become 0 to 1000 in steps of 100: 7 gives 700, 15 is capped at 1000,
    // negatives give 0.
    weight = n < 0 ? 0 : std::min(n, 10) * 100;
}

void CTextRenderer::SetColor(int r, int g, int b) {
    red = std::clamp(r, 0, 255);
    green = std::clamp(g, 0, 255);
    blue = std::clamp(b, 0, 255);
}

void CTextRenderer::SetSize(int width, int height) {
    cellWidth = std::max(width, 0);
    cellHeight = std::max(height, 0);
}

void CTextRenderer::SetFaceName(std::string_view name) {
    faceName = name.substr(0, 259);
}

const platform::GlyphMask& CTextRenderer::Glyph(std::string_view text, int scale) const {
    // A cell whose work area would not fit the 640 x 480 work bitmaps gets no font (and draws
    // nothing), which also keeps doubled sizes from overflowing.
    const int margin = 2 * (scale == 1 ? 4 : 8);
    // At doubled size the margin is 16, so a cell fits up to 312 x 232, (640 - 16) / 2 by (480 -
    // 16) / 2; at normal size up to 632 x 472.
    const bool fits =
        cellWidth <= (kWorkWidth - margin) / scale && cellHeight <= (kWorkHeight - margin) / scale;
    return platform::RasterizeGlyph(faceName, fits ? cellHeight * scale : 0, weight, text);
}

bool CTextRenderer::BuildMask(const platform::GlyphMask& glyph, int scale) {
    scale_ = scale;
    offset_ = scale == 1 ? 4 : 8;
    const int height = cellHeight * scale;
    if (glyph.bits.empty()) return false;
    // The work area covers both the glyph's box and the cell with the margin on every side: at
    // scale 2 a 24-wide cell and a glyph at left 1, 40 wide give max(8 + 1 + 40, 8 + 48) + 8 = 64.
    workWidth_ =
        std::max(offset_ + glyph.left + glyph.width, offset_ + cellWidth * scale) + offset_;
    workHeight_ = std::max(offset_ + glyph.top + glyph.height, offset_ + height) + offset_;
    mask_.assign(static_cast<std::size_t>(workWidth_) * workHeight_, 0);
    for (int gy = 0; gy < glyph.height; ++gy) {
        for (int gx = 0; gx < glyph.width; ++gx) {
            const int wx = offset_ + glyph.left + gx;
            const int wy = offset_ + glyph.top + gy;
            // Glyph samples left of or above the work area are dropped; the size computed above
            // covers the other sides.
            if (wx < 0 || wy < 0 || !glyph.At(gx, gy)) continue;
            mask_[static_cast<std::size_t>(wy) * workWidth_ + wx] = 1;
        }
    }
    return true;
}

bool CTextRenderer::Sample(int sx, int sy) const {
    // Samples outside the work area read as unset, so ring and coverage tests may look past its
    // edges.
    return sx >= 0 && sy >= 0 && sx < workWidth_ && sy < workHeight_ &&
           mask_[static_cast<std::size_t>(sy) * workWidth_ + sx] != 0;
}

bool CTextRenderer::InRings(int sx, int sy) const {
    return sx >= 0 && sy >= 0 && sx < workWidth_ && sy < workHeight_ &&
           rings_[static_cast<std::size_t>(sy) * workWidth_ + sx] != 0;
}

void CTextRenderer::BuildRings() {
    rings_.assign(mask_.size(), 0);
    for (int sy = 0; sy < workHeight_; ++sy) {
        for (int sx = 0; sx < workWidth_; ++sx) {
            std::uint8_t& r = rings_[static_cast<std::size_t>(sy) * workWidth_ + sx];
            // Rings by distance: 3 on the glyph, 2 next to it along a row or column, 1 two steps
            // away straight; for a single glyph sample at (10, 10), (11, 10) is 2, (12, 10) is 1
            // and the diagonal (11, 11) stays 0.
            if (Sample(sx, sy)) {
                r = 3;
            } else if (Sample(sx - 1, sy) || Sample(sx + 1, sy) || Sample(sx, sy - 1) ||
                       Sample(sx, sy + 1)) {
                r = 2;
            } else if (Sample(sx - 2, sy) || Sample(sx + 2, sy) || Sample(sx, sy - 2) ||
                       Sample(sx, sy + 2)) {
                r = 1;
            }
        }
    }
}

// Counts the centre, its four neighbours and the up-right and down-left diagonals, plus one when
// the centre lies on a full line through it, giving 0 to 8: an isolated sample counts 1, one
// inside a horizontal stroke at least 4; in ring mode any ring counts as set.
int CTextRenderer::Coverage(int sx, int sy, bool rings) const {
    auto s = [&](int dx, int dy) {
        return static_cast<int>(rings ? InRings(sx + dx, sy + dy) : Sample(sx + dx, sy + dy));
    };
    const int m = s(0, 0), up = s(0, -1), down = s(0, 1), left = s(-1, 0), right = s(1, 0);
    const int upRight = s(1, -1), downLeft = s(-1, 1), upLeft = s(-1, -1), downRight = s(1, 1);
    const bool centre =
        m && ((upLeft && downRight) || (up && down) || (left && right) || (upRight && downLeft));
    return m + up + down + left + right + upRight + downLeft + (centre ? 1 : 0);
}

template <class F>
void CTextRenderer::DrawCell(CellTarget& t, const PreparedCell& cell, int drawStyle) {
    const int text[3] = {red, green, blue};
    int textUnits[3];
    ToUnits<F>(text, textUnits);
    const std::uint32_t plain = Repack<F>(textUnits);
    for (const CellPixel& px : cell.pixels) {
        if (px.u < t.u0 || px.u >= t.u1 || px.v < t.v0 || px.v >= t.v1) continue;
        const int x = t.x + px.u;
        std::uint8_t* p = t.view.Row(t.y + px.v) + static_cast<std::ptrdiff_t>(x) * F::kBytes;
        std::uint8_t* a = t.alpha ? t.alpha->Row(t.y + px.v) + x : nullptr;
        int out[3];
        if (drawStyle == kStyleAntialias) {
            std::copy(textUnits, textUnits + 3, out);
        } else if (drawStyle != kStylePlain) {
            // The 2 x 2 average of the ring colours: text, grey (128) and black samples.
            for (int i = 0; i < 3; ++i)
                out[i] = (px.textSamples * text[i] + px.greySamples * kGrey) >> 2;
            // The average is formed in 8-bit values and converted afterwards; samples outside the
            // rings and in the outer ring add nothing, so 2 text and 1 grey sample of red 200 give
            // (400 + 128) >> 2 = 132.
            ToUnits<F>(out, out);
        }
        if (drawStyle == kStylePlain || drawStyle == kStyleEdge) {
            F::Store(p, drawStyle == kStylePlain ? plain : Repack<F>(out));
            if (a) *a = 255;
            continue;
        }
        const int c = px.coverage;
        // Antialias gives alpha 143 for coverage 1 up to 255 for 8, edge-antialias 31 up to 255;
        // every pixel kept for these styles has coverage at least 1, so the divisor below is
        // positive.
        const int alpha = drawStyle == kStyleAntialias ? ((c + 8) * 255) >> 4 : (c * 255) >> 3;
        // With an alpha plane the old colour is weighted by its own remaining opacity and the
        // plane receives the sum: over alpha 0 the text colour is written unchanged and the plane
        // becomes alpha.
        const int below = a ? (255 - alpha) * *a / 255 : 255 - alpha;
        int d[3];
        Unpack<F>(F::Load(p), d);
        for (int i = 0; i < 3; ++i) d[i] = (d[i] * below + out[i] * alpha) / (below + alpha);
        F::Store(p, Repack<F>(d));
        if (a) *a = static_cast<std::uint8_t>(below + alpha);
    }
}

void CTextRenderer::DrawCellDc(CellTarget& t, int drawStyle) {
    const int text[3] = {blue, green, red};  // in the byte order of the picture
    for (int v = t.v0; v < t.v1; ++v) {
        std::uint8_t* row = t.view.Row(t.y + v);
        for (int u = t.u0; u < t.u1; ++u) {
            std::uint8_t* p = row + static_cast<std::ptrdiff_t>(t.x + u) * 3;
            const int sx = offset_ + scale_ * u;
            const int sy = offset_ + scale_ * v;
            switch (drawStyle) {
                case kStylePlain:
                    if (Sample(sx, sy)) std::copy(text, text + 3, p);
                    break;
                case kStyleAntialias: {
                    // Blends c eighths of the text colour into the pixel: c = 4 gives the average
                    // of background and text, c = 0 leaves it.
                    const int c = Coverage(sx, sy, false);
                    for (int i = 0; c > 0 && i < 3; ++i)
                        p[i] = static_cast<std::uint8_t>((p[i] * (8 - c) + text[i] * c) >> 3);
                    break;
                }
                case kStyleEdge: {
                    // Normal size: the glyph in the text colour inside a one-pixel black ring.
                    if (Sample(sx, sy)) {
                        std::copy(text, text + 3, p);
                        break;
                    }
                    bool ring = false;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) ring = ring || Sample(sx + dx, sy + dy);
                    if (ring) std::fill(p, p + 3, 0);
                    break;
                }
                default: {
                    // The background doubled, the rings drawn over it, the 2 x 2 average back.
                    int sum[3] = {0, 0, 0};
                    for (int k = 0; k < 4; ++k) {
                        const int ax = sx + (k & 1), ay = sy + (k >> 1);
                        const int ring =
                            InRings(ax, ay) ? rings_[static_cast<std::size_t>(ay) * workWidth_ + ax]
                                            : 0;
                        for (int i = 0; i < 3; ++i)
                            sum[i] += ring == 3   ? text[i]
                                      : ring == 2 ? kGrey
                                      : ring == 1 ? 0
                                                  : p[i];
                    }
                    for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(sum[i] >> 2);
                    break;
                }
            }
        }
    }
}

bool CTextRenderer::Prepare(std::string_view text, bool deviceContext, int drawStyle) {
    // Edge on a DIB stays at normal size and draws its one-pixel ring from the mask alone, so
    // rings are built only for the doubled edge styles.
    const bool doubled = drawStyle == kStyleAntialias || drawStyle == kStyleEdgeAntialias ||
                         (drawStyle == kStyleEdge && !deviceContext);
    if (!BuildMask(Glyph(text, doubled ? 2 : 1), doubled ? 2 : 1)) return false;
    if (doubled && (drawStyle == kStyleEdge || drawStyle == kStyleEdgeAntialias)) BuildRings();
    return true;
}

// The output rectangle of the cell at (x, y), clipped to the view; false when nothing is left.
bool CTextRenderer::Place(CellTarget& t, int cx, int cy) const {
    t.x = cx;
    t.y = cy;
    // A cell may reach 4 pixels left of and above its origin at either scale (4 / 1 or 8 / 2), but
    // not past the view's edge; the far sides round up to whole pixels, e.g. (64 - 8 + 1) / 2 =
    // 28.
    const int margin = offset_ / scale_;
    t.u0 = std::max(-margin, -cx);
    t.v0 = std::max(-margin, -cy);
    t.u1 = std::min((workWidth_ - offset_ + scale_ - 1) / scale_, t.view.width - cx);
    t.v1 = std::min((workHeight_ - offset_ + scale_ - 1) / scale_, t.view.height - cy);
    return t.u0 < t.u1 && t.v0 < t.v1;
}

const CTextRenderer::PreparedCell* CTextRenderer::Prepared(std::string_view text) {
    // Only plain is rasterized at normal size here; edge is doubled as Prepare does for a surface.
    const int scale = style == kStylePlain ? 1 : 2;
    const platform::GlyphMask& glyph = Glyph(text, scale);
    if (glyph.bits.empty()) return nullptr;
    // The key holds the glyph's address, so every prepared cell is dropped when the glyph cache
    // reports a new generation; growing past kMaxPreparedCells drops them as well.
    if (generation_ != platform::GlyphCacheGeneration() || cells_.size() > kMaxPreparedCells) {
        cells_.clear();
        generation_ = platform::GlyphCacheGeneration();
    }
    const CellKey key{&glyph, style, cellWidth, cellHeight};
    auto found = cells_.find(key);
    if (found != cells_.end()) return &found->second;
    if (!Prepare(text, false, style)) return nullptr;
    PreparedCell cell;
    cell.u0 = -offset_ / scale_;
    cell.v0 = cell.u0;
    cell.u1 = (workWidth_ - offset_ + scale_ - 1) / scale_;
    cell.v1 = (workHeight_ - offset_ + scale_ - 1) / scale_;
    for (int v = cell.v0; v < cell.v1; ++v) {
        for (int u = cell.u0; u < cell.u1; ++u) {
            const int sx = offset_ + scale_ * u, sy = offset_ + scale_ * v;
            CellPixel px{static_cast<std::int16_t>(u), static_cast<std::int16_t>(v), 0, 0, 0};
            bool drawn = false;
            switch (style) {
                case kStylePlain:
                    drawn = Sample(sx, sy);
                    break;
                case kStyleAntialias:
                    px.coverage = static_cast<std::uint8_t>(Coverage(sx, sy, false));
                    drawn = px.coverage > 0;
                    break;
                // An edge pixel is kept when its top-left doubled sample lies in any ring, an
                // edge-antialias pixel when its ring coverage is above 0; the 2 x 2 block is
                // counted into text and grey samples for DrawCell's average.
                default:
                    px.coverage = static_cast<std::uint8_t>(Coverage(sx, sy, true));
                    drawn = style == kStyleEdge ? InRings(sx, sy) : px.coverage > 0;
                    for (int k = 0; k < 4; ++k) {
                        const int ax = sx + (k & 1), ay = sy + (k >> 1);
                        const int ring =
                            InRings(ax, ay) ? rings_[static_cast<std::size_t>(ay) * workWidth_ + ax]
                                            : 0;
                        px.textSamples += ring == 3;
                        px.greySamples += ring == 2;
                    }
                    break;
            }
            if (drawn) cell.pixels.push_back(px);
        }
    }
    return &cells_.emplace(key, std::move(cell)).first->second;
}

void CTextRenderer::DrawAt(CDirectDrawSurface& target, PixelView& view, int cx, int cy,
                           std::string_view text) {
    const PreparedCell* cell = Prepared(text);
    if (!cell) return;
    CellTarget t;
    t.view = view;
    t.alpha = target.alpha.IsCreated() ? &target.alpha : nullptr;
    t.x = cx;
    t.y = cy;
    t.u0 = std::max(cell->u0, -cx);
    t.v0 = std::max(cell->v0, -cy);
    t.u1 = std::min(cell->u1, view.width - cx);
    t.v1 = std::min(cell->v1, view.height - cy);
    if (t.u0 >= t.u1 || t.v0 >= t.v1) return;
    // An unknown format code draws nothing and marks no dirty rectangle.
    if (!DispatchFormat(view.format, [&](auto fmt) { DrawCell<decltype(fmt)>(t, *cell, style); }))
        return;
    if (!DibMode()) target.AddDirty(Rect{cx + t.u0, cy + t.v0, cx + t.u1, cy + t.v1});
}

bool CTextRenderer::Draws() const {
    return style == kStylePlain || style == kStyleAntialias || style == kStyleEdge ||
           style == kStyleEdgeAntialias;
}

void CTextRenderer::DrawString(CDirectDrawSurface& target, std::string_view text) {
    PixelView view;
    // The target is locked once, and every character of the string is drawn through the same view.
    if (!Draws() || LockView(target, view, BltResult::TargetLock) != BltResult::Done) return;
    int cx = x;
    int drawn = 0;
    for (std::size_t i = 0; i < text.size() && drawn < kMaxChars; ++drawn) {
        const std::size_t n = platform::SjisCharLength(text, i);
        DrawAt(target, view, cx, y, text.substr(i, n));
        // A two-byte character advances a full cell, a one-byte character half of one: with
        // cellWidth 24 the steps are 24 and 12, and y stays fixed.
        cx += n == 2 ? cellWidth : cellWidth / 2;
        i += n;
    }
}

void CTextRenderer::DrawCharacter(CDirectDrawSurface& target, std::string_view text) {
    PixelView view;
    if (!Draws() || text.empty() ||
        LockView(target, view, BltResult::TargetLock) != BltResult::Done)
        return;
    DrawAt(target, view, x, y, text.substr(0, platform::SjisCharLength(text, 0)));
}

void CTextRenderer::DrawCharacter(CDIB& dc, std::string_view text) {
    if (!Draws() || text.empty() || !dc.IsCreated()) return;
    // This path bypasses the cache: the mask is rebuilt on every call and read directly by
    // DrawCellDc.
    if (!Prepare(text.substr(0, platform::SjisCharLength(text, 0)), true, style)) return;
    CellTarget t;
    t.view = PixelView{dc.bits, dc.stride, dc.width, dc.height, PixelFormatDib};
    if (Place(t, x, y)) DrawCellDc(t, style);
}
