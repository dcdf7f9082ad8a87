// Whole-surface and per-pixel effects: tint, brighten, negate, noise and lines.
#include <algorithm>
#include <cstdlib>

#include "base/ErrorLog.h"
#include "graphics/DirectDrawSurface.h"
#include "graphics/PixelOps.h"
#include "graphics/SurfaceView.h"
#include "res/Text.h"

namespace {

// Applies `op(pixel) -> pixel` to every pixel of a clipped rectangle.
template <class F, class Op>
void MapRect(const PixelView& v, int x, int y, int w, int h, Op&& op) {
    // The rectangle must already lie inside the view: TintRect clips first, and Negate passes the
    // whole surface.
    for (int row = y; row < y + h; ++row) {
        std::uint8_t* p = v.At<F>(x, row);
        for (int i = 0; i < w; ++i, p += F::kBytes) F::Store(p, op(F::Load(p)));
    }
}

}  // namespace

BltResult CDirectDrawSurface::TintRect(int x, int y, int w, int h, int opacity, int r, int g,
                                       int b) {
    PixelView t;
    if (const BltResult result = LockViews(*this, t); result != BltResult::Done) return result;
    // A rectangle that clips to nothing is not an error: the call reports Done and leaves the
    // surface untouched.
    if (!ClipToSurface(x, y, w, h, t.width, t.height)) return BltResult::Done;
    // The dirty rectangle is taken after clipping, so it covers only the pixels that will change.
    if (!DibMode()) AddDirty(Rect{x, y, x + w, y + h});
    // An opacity outside 0..255 is clamped, so -5 behaves as 0 and 400 as 255.
    auto o = static_cast<std::uint32_t>(std::clamp(opacity, 0, 255));
    DispatchFormat(t.format, [&](auto fmt) {
        using F = decltype(fmt);
        // The tint is built once per call. Each channel keeps only its low byte, so r = 300 tints
        // with 44.
        const pixel::Tint<F> tint(F::Pack(r & 0xFF, g & 0xFF, b & 0xFF), o);
        MapRect<F>(t, x, y, w, h, [&](std::uint32_t p) { return tint(p); });
    });
    return BltResult::Done;
}

// TintRect clips, so the whole-surface call needs no checks of its own.
BltResult CDirectDrawSurface::TintAll(int opacity, int r, int g, int b) {
    return TintRect(0, 0, Width(), Height(), opacity, r, g, b);
}

BltResult CDirectDrawSurface::Brighten(CDirectDrawSurface& source, int amount) {
    PixelView t, s;
    if (const BltResult result = LockViews(*this, t, &source, &s); result != BltResult::Done)
        return result;
    // Source and target are aligned at 0,0, and only their overlap is brightened, so neither view
    // is read past its edge.
    int w = std::min(t.width, s.width);
    int h = std::min(t.height, s.height);
    if (!DibMode()) AddDirty(Rect{0, 0, w, h});
    auto add = static_cast<std::uint32_t>(std::clamp(amount, 0, 255));
    DispatchFormat(t.format, [&](auto fmt) {
        using F = decltype(fmt);
        // Packing the amount into every channel lets the 16-bit branch read it back per field at
        // that field's own width.
        std::uint32_t grey = F::Pack(add, add, add);
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* in = s.Row(y);
            std::uint8_t* out = t.Row(y);
            for (int x = 0; x < w; ++x) {
                std::uint32_t p = F::Load(in + x * F::kBytes);
                std::uint32_t result = 0;
                // Each field's sum is clamped to that field's maximum, so a bright field saturates
                // instead of carrying into its neighbour.
                if constexpr (F::kPacked16) {
                    for (const Field& f : F::kFields)
                        result |= f.Put(std::min(f.Get(p) + f.Get(grey), f.Max()));
                } else {
                    result = p & 0xFF000000u;  // the unused top byte of 8888 is copied
                    for (int k = 0; k < 3; ++k)
                        result |= std::min(pixel::Byte(p, k) + add, 255u) << (8 * k);
                }
                F::Store(out + x * F::kBytes, result);
            }
        }
    });
    return BltResult::Done;
}

BltResult CDirectDrawSurface::Negate() {
    PixelView t;
    if (const BltResult result = LockViews(*this, t); result != BltResult::Done) return result;
    if (!DibMode()) AddDirty(Rect{0, 0, t.width, t.height});
    DispatchFormat(t.format, [&](auto fmt) {
        using F = decltype(fmt);
        // The mask drops bits the inversion would otherwise set. In 555 the spare top bit stays 0,
        // and in 8888 the top byte is cleared, unlike in Brighten, which copies it.
        std::uint32_t keep = F::kCode == PixelFormat555    ? 0x7FFF
                             : F::kCode == PixelFormat8888 ? 0xFFFFFF
                                                           : 0xFFFFFFFF;
        MapRect<F>(t, 0, 0, t.width, t.height, [&](std::uint32_t p) { return ~p & keep; });
    });
    return BltResult::Done;
}

BltResult CDirectDrawSurface::Noise(int x, int y, int w, int h) {
    PixelView t;
    if (const BltResult result = LockViews(*this, t); result != BltResult::Done) return result;
    // Outside DIB mode the rectangle passed in is ignored and the whole surface gets noise.
    if (!DibMode()) {
        x = 0;
        y = 0;
        w = t.width;
        h = t.height;
    }
    if (!ClipToSurface(x, y, w, h, t.width, t.height)) return BltResult::Done;
    if (!DibMode()) AddDirty(Rect{x, y, x + w, y + h});
    bool known = DispatchFormat(t.format, [&](auto fmt) {
        using F = decltype(fmt);
        for (int row = y; row < y + h; ++row) {
            std::uint8_t* p = t.At<F>(x, row);
            // Pixels are written in pairs that share one grey value. Because the test is i + 1 <
            // w, a width of 5 fills pixels 0..3 and leaves pixel 4 as it was.
            for (int i = 0; i + 1 < w; i += 2) {
                std::uint32_t grey = NextNoise();
                std::uint32_t packed = F::Pack(grey, grey, grey);
                F::Store(p + i * F::kBytes, packed);
                F::Store(p + (i + 1) * F::kBytes, packed);
            }
        }
    });
    // When DispatchFormat returns false, nothing was drawn and the format number is logged.
    if (!known)
        ErrorLog().Log("%s %d",
                       res::Sjis(u8"CDirectDrawSurface::Noiseで謎のピクセルフォーマットが…"),
                       t.format);
    return BltResult::Done;
}

namespace {

// Cohen-Sutherland clipping of a line to 0..width-1, 0..height-1. False when nothing is left.
bool ClipLine(std::int64_t& x0, std::int64_t& y0, std::int64_t& x1, std::int64_t& y1, int width,
              int height) {
    // The 64-bit math keeps the intersection products below from overflowing on far-off endpoints.
    const std::int64_t xmax = width - 1, ymax = height - 1;
    auto code = [&](std::int64_t x, std::int64_t y) {
        return (x < 0 ? 1 : 0) | (x > xmax ? 2 : 0) | (y < 0 ? 4 : 0) | (y > ymax ? 8 : 0);
    };
    int c0 = code(x0, y0), c1 = code(x1, y1);
    // Each pass moves one outside endpoint onto the edge it crosses and recomputes its outcode,
    // until both are inside or both are outside the same edge.
    while (true) {
        if ((c0 | c1) == 0) return true;
        if ((c0 & c1) != 0) return false;
        int c = c0 ? c0 : c1;
        std::int64_t x, y;
        if (c & 8) {
            // This divisor is never zero. The endpoints share no outcode bit, so the other end
            // lies below the ymax edge and y1 differs from y0.
            x = x0 + (x1 - x0) * (ymax - y0) / (y1 - y0), y = ymax;
        } else if (c & 4) {
            x = x0 + (x1 - x0) * (0 - y0) / (y1 - y0), y = 0;
        } else if (c & 2) {
            y = y0 + (y1 - y0) * (xmax - x0) / (x1 - x0), x = xmax;
        } else {
            y = y0 + (y1 - y0) * (0 - x0) / (x1 - x0), x = 0;
        }
        if (c == c0) {
            x0 = x, y0 = y, c0 = code(x0, y0);
        } else {
            x1 = x, y1 = y, c1 = code(x1, y1);
        }
    }
}

// This is the prefetch distance, in rows, that DrawLineBlend uses ahead of each plotted pixel.
constexpr int kRowsAhead = 8;

// Clips and walks a Bresenham line, calling plot(x, y) for every pixel. False when nothing is left.
template <class Plot>
bool WalkLine(int ax, int ay, int bx, int by, int width, int height, Rect& drawn, Plot&& plot) {
    std::int64_t x0 = ax, y0 = ay, x1 = bx, y1 = by;
    if (!ClipLine(x0, y0, x1, y1, width, height)) return false;
    // After clipping, every coordinate lies in 0..width-1 or 0..height-1, so the casts fit.
    int x = static_cast<int>(x0), y = static_cast<int>(y0);
    int ex = static_cast<int>(x1), ey = static_cast<int>(y1);
    // The box is half-open, hence the +1. A single point at (3,4) gives {3,4,4,5}.
    drawn = Rect{std::min(x, ex), std::min(y, ey), std::max(x, ex) + 1, std::max(y, ey) + 1};
    int dx = std::abs(ex - x), dy = -std::abs(ey - y);
    int stepX = x < ex ? 1 : -1, stepY = y < ey ? 1 : -1;
    // Trace (0,0) to (3,1): dx=3, dy=-1, error=2. The walk plots (0,0), (1,0), (2,1) and (3,1),
    // and y steps only when twice <= dx.
    int error = dx + dy;
    while (true) {
        plot(x, y);
        if (x == ex && y == ey) return true;
        int twice = 2 * error;
        if (twice >= dy) error += dy, x += stepX;
        if (twice <= dx) error += dx, y += stepY;
    }
}

}  // namespace

// An opacity of 255 makes DrawLineBlend store the colour as is, with no blend.
BltResult CDirectDrawSurface::DrawLine(int x0, int y0, int x1, int y1, std::uint32_t rgb) {
    return DrawLineBlend(x0, y0, x1, y1, rgb, 255);
}

BltResult CDirectDrawSurface::DrawLineBlend(int x0, int y0, int x1, int y1, std::uint32_t rgb,
                                            int opacity) {
    PixelView t;
    if (const BltResult result = LockViews(*this, t); result != BltResult::Done) return result;
    auto o = static_cast<std::uint32_t>(std::clamp(opacity, 0, 255));
    DispatchFormat(t.format, [&](auto fmt) {
        using F = decltype(fmt);
        // rgb is read as 0xRRGGBB, and any top byte is ignored.
        std::uint32_t colour = F::Pack((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        const pixel::Tint<F> tint(colour, o);
        // A steep line touches a new row at every pixel, each a cache miss in a picture just
        // written whole: the row a few pixels on is asked for ahead.
        const int ahead = y1 >= y0 ? kRowsAhead : -kRowsAhead;
        Rect drawn;
        bool any = WalkLine(x0, y0, x1, y1, t.width, t.height, drawn, [&](int x, int y) {
            // The prefetched row is clamped into the picture, so the address stays inside the
            // locked view near the edges.
            __builtin_prefetch(t.At<F>(x, std::clamp(y + ahead, 0, t.height - 1)), 1);
            std::uint8_t* p = t.At<F>(x, y);
            F::Store(p, o == 255 ? colour : tint(F::Load(p)));
        });
        // The dirty rectangle is added only when some pixel was plotted, since drawn stays unset
        // for a fully clipped line.
        if (any && !DibMode()) AddDirty(drawn);
    });
    return BltResult::Done;
}
