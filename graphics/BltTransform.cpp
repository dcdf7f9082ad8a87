// Blitters that scale or rotate: the bilinear zoom, the rotate-and-scale blits and the particle
// sprites. Source positions advance in 16.16 fixed point.
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "graphics/DirectDrawSurface.h"
#include "graphics/PixelOps.h"
#include "graphics/SurfaceView.h"
#include "graphics/TurnedRows.h"

namespace {

// Takes the source pixel.
template <class F>
struct CopyPixel {
    void operator()(std::uint8_t* out, const std::uint8_t* in, int, int) const {
        F::Store(out, F::Load(in));
    }
};

// lerp(a, b, f) = a * (255 - f) / 255 + b * f / 255, each term rounded down.
inline std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    return srcTable[a][255 - f] + srcTable[b][f];
}

// The lerp of the 5- and 6-bit fields of the 16-bit formats: the weights 255 - f and f make up
// the whole before the one rounding, so equal neighbours give their own value back (rounding
// each term, as the byte lerp does, would take up to one step off per lerp).
inline std::uint32_t LerpField(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    return (a * (255 - f) + b * f) / 255;
}

template <auto LerpOf = Lerp>
inline std::uint32_t Bilinear(std::uint32_t p00, std::uint32_t p10, std::uint32_t p01,
                              std::uint32_t p11, std::uint32_t fx, std::uint32_t fy) {
    return LerpOf(LerpOf(p00, p10, fx), LerpOf(p01, p11, fx), fy);
}

// The four neighbours of a source position, interpolated per field or byte, blended by alpha.
template <class F>
std::uint32_t ZoomPixel(std::uint32_t d, const std::uint32_t (&p)[4], std::uint32_t fx,
                        std::uint32_t fy, std::uint32_t alpha) {
    std::uint32_t out = 0;
    if constexpr (F::kPacked16) {
        std::uint32_t ap = kernel::AlphaPrime(alpha);
        for (const Field& f : F::kFields) {
            std::uint32_t s =
                Bilinear<LerpField>(f.Get(p[0]), f.Get(p[1]), f.Get(p[2]), f.Get(p[3]), fx, fy);
            out |= f.Put((f.Get(d) * (256 - ap) + s * ap) >> 8);
        }
    } else {
        for (int k = 0; k < F::kBytes; ++k) {
            std::uint32_t s = Bilinear(pixel::Byte(p[0], k), pixel::Byte(p[1], k),
                                       pixel::Byte(p[2], k), pixel::Byte(p[3], k), fx, fy);
            out |= (dstTable[pixel::Byte(d, k)][alpha] + srcTable[s][alpha]) << (8 * k);
        }
    }
    return out;
}

// floor(a / d) for d > 0.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t d) {
    return a >= 0 ? a / d : -((-a + d - 1) / d);
}

// floor(a / d), d > 0, for a value a that moves by the same amount from one row to the next:
// kept as quotient and remainder, so a row costs additions instead of a division.
class RowQuotient {
  public:
    RowQuotient(std::int64_t a, std::int64_t perRow, std::int64_t d)
        : d_(d),
          q_(FloorDiv(a, d)),
          r_(a - q_ * d),
          dq_(FloorDiv(perRow, d)),
          dr_(perRow - dq_ * d) {}
    std::int64_t Value() const { return q_; }
    // Without a branch: the carry comes at a fraction of the rows, which a branch would keep
    // mispredicting.
    void NextRow() {
        r_ += dr_;
        const std::int64_t carry = r_ >= d_;
        q_ += dq_ + carry;
        r_ -= d_ & -carry;
    }

  private:
    std::int64_t d_, q_, r_, dq_, dr_;
};

// The steps [first, end) of a row at which start + step * n lies in [low, high).
struct Steps {
    std::int64_t first;
    std::int64_t end;
};

// A row's steps, row after row while the row's start moves by `perRow`. A falling step is made
// a rising one by negating the values (the range [low, high) becomes [1 - high, 1 - low)); then
// first is ceil((low - start) / step) = -floor((start - low) / step), and end likewise with
// high. Without a step the quotients by 1 are start - low and start - high themselves: the row
// lies in the range whole or not at all.
class RowSteps {
  public:
    RowSteps(std::int64_t start, std::int64_t perRow, std::int64_t step, std::int64_t low,
             std::int64_t high)
        : RowSteps(step >= 0 ? Line{start, perRow, step, low, high}
                             : Line{-start, -perRow, -step, 1 - high, 1 - low}) {}

    // Clamped to 0 .. count.
    Steps Row(std::int64_t count) const {
        if (!stepped_)
            return first_.Value() >= 0 && end_.Value() < 0 ? Steps{0, count} : Steps{0, 0};
        return {std::clamp<std::int64_t>(-first_.Value(), 0, count),
                std::clamp<std::int64_t>(-end_.Value(), 0, count)};
    }
    void NextRow() {
        first_.NextRow();
        end_.NextRow();
    }

  private:
    struct Line {
        std::int64_t start, perRow, step, low, high;
    };
    explicit RowSteps(const Line& l)
        : stepped_(l.step != 0),
          first_(l.start - l.low, l.perRow, std::max<std::int64_t>(l.step, 1)),
          end_(l.start - l.high, l.perRow, std::max<std::int64_t>(l.step, 1)) {}

    bool stepped_;
    RowQuotient first_, end_;
};

// One row of a turned picture, pixel by pixel: the pixels [out, last), the source position
// (u, v) moving by (stepU, -stepV) per pixel; plot(out, in, sourceX, sourceY) for each. A function
// of its own so that the loop has the registers to itself.
template <class F, class Plot>
[[gnu::noinline]] void WalkRow(std::uint8_t* out, std::uint8_t* const last, std::uint32_t u,
                               std::uint32_t v, std::uint32_t stepU, std::uint32_t stepV,
                               const PixelView picture, Plot plot) {
    for (; out != last; u += stepU, v -= stepV, out += F::kBytes) {
        const auto srcX = static_cast<int>(u >> 16), srcY = static_cast<int>(v >> 16);
        plot(out, picture.At<F>(srcX, srcY), srcX, srcY);
    }
}

// The rows of a turned picture drawn pixel by pixel with `plot`.
template <class F, class Plot>
auto PlotRows(const PixelView& picture, Plot plot) {
    return [picture, plot](std::uint8_t* out, std::uint8_t* last, std::uint32_t u, std::uint32_t v,
                           std::uint32_t stepU, std::uint32_t stepV) {
        WalkRow<F>(out, last, u, v, stepU, stepV, picture, plot);
    };
}

// Walks the target rectangle `area` (already clipped) and maps the centre of every pixel back
// into the source rectangle (sx, sy, sw, sh), rotated by `angle` about the point (centre2X / 2,
// centre2Y / 2) of the target (in half pixels, so a rectangle's centre is exact) and scaled by
// `zoom` (target pixels per source pixel). Along a row the source position moves by (kx, -ky) per
// pixel, so each row visits only the pixels whose samples fall inside, found from the row's first
// position: walkRow(out, last, u, v, kx, ky) draws the pixels [out, last) of a row from (u, v).
template <class F, class WalkRows>
void RotateWalk(const PixelView& t, const PixelView& s, const Rect& area, int centre2X,
                int centre2Y, int sx, int sy, int sw, int sh, int angle, double zoom,
                WalkRows&& walkRow) {
    // A copy: the pixel stores cannot change it, so it stays in registers.
    const PixelView target = t;
    int a = angle & 1023;
    auto kx = static_cast<std::int64_t>(std::llround(cosTable[a] * 64.0 / zoom));
    auto ky = static_cast<std::int64_t>(std::llround(sinTable[a] * 64.0 / zoom));
    // Positions in the picture, in 16.16: the middle of the source rectangle at the centre.
    const std::int64_t u0 = (std::int64_t{sx} << 16) + (std::int64_t{sw} << 15);
    const std::int64_t v0 = (std::int64_t{sy} << 16) + (std::int64_t{sh} << 15);
    // The samples inside both the source rectangle and the picture.
    const std::int64_t uLow = std::int64_t{std::max(sx, 0)} << 16;
    const std::int64_t vLow = std::int64_t{std::max(sy, 0)} << 16;
    const std::int64_t uHigh = std::int64_t{std::min(sx + sw, s.width)} << 16;
    const std::int64_t vHigh = std::int64_t{std::min(sy + sh, s.height)} << 16;
    const std::int64_t dx2 = 2 * static_cast<std::int64_t>(area.left) + 1 - centre2X;
    const std::int64_t dy2 = 2 * static_cast<std::int64_t>(area.top) + 1 - centre2Y;
    // From one row to the next the row's first position moves by (ky, kx).
    std::int64_t uStart = u0 + ((dx2 * kx + dy2 * ky) >> 1);
    std::int64_t vStart = v0 + ((dy2 * kx - dx2 * ky) >> 1);
    RowSteps across(uStart, ky, kx, uLow, uHigh), down(vStart, kx, -ky, vLow, vHigh);
    const auto stepU = static_cast<std::uint32_t>(kx), stepV = static_cast<std::uint32_t>(ky);
    for (int py = area.top; py < area.bottom;
         ++py, uStart += ky, vStart += kx, across.NextRow(), down.NextRow()) {
        const Steps inU = across.Row(area.Width()), inV = down.Row(area.Width());
        const std::int64_t first = std::max(inU.first, inV.first);
        const std::int64_t end = std::min(inU.end, inV.end);
        if (first >= end) continue;
        // Inside the picture a position fits 32 bits: its sides are at most 16,384 pixels.
        auto u = static_cast<std::uint32_t>(uStart + kx * first);
        auto v = static_cast<std::uint32_t>(vStart - ky * first);
        std::uint8_t* out = target.At<F>(area.left + static_cast<int>(first), py);
        walkRow(out, out + (end - first) * F::kBytes, u, v, stepU, stepV);
    }
}

bool ClipArea(Rect& area, const PixelView& t) {
    int x = area.left, y = area.top, w = area.Width(), h = area.Height();
    if (!ClipToSurface(x, y, w, h, t.width, t.height)) return false;
    area = Rect{x, y, x + w, y + h};
    return true;
}

}  // namespace

BltResult CDirectDrawSurface::ZoomAlphaBlt(int x, int y, CDirectDrawSurface& source, int scale) {
    if (&source == this) return BltResult::SameSurface;
    PixelView t, s;
    if (const BltResult result = LockViews(*this, t, &source, &s); result != BltResult::Done)
        return result;
    std::int64_t dw = static_cast<std::int64_t>(s.width) * scale / 1024;
    std::int64_t dh = static_cast<std::int64_t>(s.height) * scale / 1024;
    if (dw <= 0) return BltResult::TargetLock;
    if (dh <= 0) return BltResult::SourceLock;
    Rect area{x, y, static_cast<int>(std::min<std::int64_t>(x + dw, INT32_MAX)),
              static_cast<int>(std::min<std::int64_t>(y + dh, INT32_MAX))};
    if (!ClipArea(area, t)) return BltResult::NoSurface;
    if (!DibMode()) AddDirty(area);
    std::int64_t stepX = (static_cast<std::int64_t>(s.width) << 16) / dw;
    std::int64_t stepY = (static_cast<std::int64_t>(s.height) << 16) / dh;
    DispatchFormat(t.format, [&](auto fmt) {
        using F = decltype(fmt);
        for (int py = area.top; py < area.bottom; ++py) {
            std::int64_t posY = (py - static_cast<std::int64_t>(y)) * stepY;
            int y0 = static_cast<int>(posY >> 16), y1 = std::min(y0 + 1, s.height - 1);
            auto fy = static_cast<std::uint32_t>((posY >> 8) & 0xFF);
            const std::uint8_t* a0 = source.alpha.Row(y0);
            const std::uint8_t* a1 = source.alpha.Row(y1);
            for (int px = area.left; px < area.right; ++px) {
                std::int64_t posX = (px - static_cast<std::int64_t>(x)) * stepX;
                int x0 = static_cast<int>(posX >> 16), x1 = std::min(x0 + 1, s.width - 1);
                auto fx = static_cast<std::uint32_t>((posX >> 8) & 0xFF);
                if ((a0[x0] | a0[x1] | a1[x0] | a1[x1]) == 0) continue;
                std::uint32_t alpha = Bilinear(a0[x0], a0[x1], a1[x0], a1[x1], fx, fy);
                std::uint32_t p[4] = {F::Load(s.At<F>(x0, y0)), F::Load(s.At<F>(x1, y0)),
                                      F::Load(s.At<F>(x0, y1)), F::Load(s.At<F>(x1, y1))};
                std::uint8_t* out = t.At<F>(px, py);
                F::Store(out, ZoomPixel<F>(F::Load(out), p, fx, fy, alpha));
            }
        }
    });
    return BltResult::Done;
}

BltResult CDirectDrawSurface::RotateZoomBlt(int x, int y, int w, int h, CDirectDrawSurface& source,
                                            int angle, float scale) {
    PixelView t, s;
    if (const BltResult result = LockViews(*this, t, &source, &s); result != BltResult::Done)
        return result;
    if (!(scale > 0.0f) || w <= 0 || h <= 0) return BltResult::TargetLock;
    Rect area{x, y, x + w, y + h};
    int centre2X = 2 * x + w, centre2Y = 2 * y + h;
    if (!ClipArea(area, t)) return BltResult::TargetLock;
    if (!DibMode()) AddDirty(Rect{0, 0, t.width, t.height});
    DispatchFormat(t.format, [&](auto fmt) {
        using F = decltype(fmt);
        RotateWalk<F>(t, s, area, centre2X, centre2Y, 0, 0, s.width, s.height, angle,
                      scale / 1024.0, PlotRows<F>(s, CopyPixel<F>{}));
    });
    return BltResult::Done;
}

namespace {

// The target area a rotated source can touch: the circle around the centre holding its corners.
Rect RotatedBounds(int cx, int cy, double zoom, int sw, int sh) {
    auto radius =
        static_cast<int>(std::min(std::ceil(zoom * std::hypot(sw, sh) / 2.0) + 1.0, 65536.0));
    return Rect{cx - radius, cy - radius, cx + radius + 1, cy + radius + 1};
}

}  // namespace

BltResult CDirectDrawSurface::ParticleBlt(int cx, int cy, int size, CDirectDrawSurface& source,
                                          int sx, int sy, int sw, int sh) {
    PixelView t, s;
    if (const BltResult result = LockViews(*this, t, &source, &s); result != BltResult::Done)
        return result;
    if (size <= 0 || sw <= 0 || sh <= 0) return BltResult::TargetLock;
    int left = cx - size / 2, top = cy - size / 2;
    Rect area{left, top, left + size, top + size};
    if (!ClipArea(area, t)) return BltResult::TargetLock;
    if (!DibMode()) AddDirty(area);
    std::int64_t stepX = (static_cast<std::int64_t>(sw) << 16) / size;
    std::int64_t stepY = (static_cast<std::int64_t>(sh) << 16) / size;
    DispatchFormat(t.format, [&](auto fmt) {
        using F = decltype(fmt);
        for (int py = area.top; py < area.bottom; ++py) {
            std::int64_t srcY = sy + (((py - top) * stepY) >> 16);
            if (srcY < 0 || srcY >= s.height) continue;
            for (int px = area.left; px < area.right; ++px) {
                std::int64_t srcX = sx + (((px - left) * stepX) >> 16);
                if (srcX < 0 || srcX >= s.width) continue;
                std::uint32_t a = source.alpha.Row(static_cast<int>(srcY))[srcX];
                std::uint8_t* out = t.At<F>(px, py);
                std::uint32_t in = F::Load(s.At<F>(static_cast<int>(srcX), static_cast<int>(srcY)));
                F::Store(out, pixel::Alpha<F>(F::Load(out), in, a));
            }
        }
    });
    return BltResult::Done;
}

namespace {

// The rotated blits: `size` pixels across the longer source side, centred on (cx, cy);
// `makeRows(fmt, picture)` gives, for a pixel format, how a row of source pixels is laid over the
// target (PlotRows or a whole-row kernel).
template <class MakeRows>
BltResult RotateInto(CDirectDrawSurface& target, int cx, int cy, float size,
                     CDirectDrawSurface& source, int sx, int sy, int sw, int sh, int angle,
                     MakeRows makeRows) {
    PixelView t, s;
    if (const BltResult result = LockViews(target, t, &source, &s); result != BltResult::Done)
        return result;
    if (!(size >= 4.0f) || sw <= 0 || sh <= 0) return BltResult::TargetLock;
    double zoom = size / std::max(sw, sh);
    Rect area = RotatedBounds(cx, cy, zoom, sw, sh);
    if (!ClipArea(area, t)) return BltResult::TargetLock;
    if (!DibMode()) target.AddDirty(area);
    DispatchFormat(t.format, [&](auto fmt) {
        using F = decltype(fmt);
        RotateWalk<F>(t, s, area, 2 * cx, 2 * cy, sx, sy, sw, sh, angle, zoom, makeRows(fmt, s));
    });
    return BltResult::Done;
}

}  // namespace

BltResult CDirectDrawSurface::RotateBlt(int cx, int cy, float size, CDirectDrawSurface& source,
                                        int sx, int sy, int sw, int sh, int angle) {
    return RotateInto(*this, cx, cy, size, source, sx, sy, sw, sh, angle,
                      [](auto fmt, const PixelView& picture) {
                          using F = decltype(fmt);
                          return PlotRows<F>(picture, CopyPixel<F>{});
                      });
}

namespace {

// The blend of a partly transparent pixel, kept out of the sprite's loop: it needs many
// registers, which the loop's plain pixels would otherwise give up.
template <class F>
[[gnu::noinline]] std::uint32_t PartialAlpha(std::uint32_t target, std::uint32_t source,
                                             std::uint32_t alpha) {
    return pixel::Alpha<F>(target, source, alpha);
}

// A source pixel blended over its target by the source's alpha plane.
template <class F>
struct AlphaPixel {
    const std::uint8_t* alpha;
    std::ptrdiff_t stride;

    void operator()(std::uint8_t* out, const std::uint8_t* in, int srcX, int srcY) const {
        std::uint32_t a = alpha[stride * srcY + srcX];
        // In the byte formats the blend leaves the target at 0 and gives the source at 255:
        // sprites, mostly clear or solid, skip the tables there. The choice between the two is
        // made without a branch, which the edges of a turned sprite would keep missing.
        if constexpr (!F::kPacked16) {
            if (a == 0 || a == 255) {
                const std::uint32_t kept = F::Load(out), taken = F::Load(in);
                return F::Store(out, a == 0 ? kept : taken);
            }
        }
        F::Store(out, PartialAlpha<F>(F::Load(out), F::Load(in), a));
    }
};

// The rows of a turned sprite blended by its alpha plane: eight pixels at a time in 8888 where
// the processor can gather them and one index finds both a pixel and its alpha (rows of the same
// length), pixel by pixel otherwise.
template <class F>
auto AlphaRows(const PixelView& picture, const CAlphaPlane& plane) {
    const auto plot = PlotRows<F>(picture, AlphaPixel<F>{plane.bits, plane.width});
    bool wide = false;
    if constexpr (std::is_same_v<F, Format8888>)
        wide = kernel::HasGather() && picture.pitch == 4 * picture.width &&
               plane.width == picture.width;
    return [=, alpha = plane.bits](std::uint8_t* out, std::uint8_t* last, std::uint32_t u,
                                   std::uint32_t v, std::uint32_t stepU, std::uint32_t stepV) {
        if (!wide) return plot(out, last, u, v, stepU, stepV);
        kernel::TurnedAlphaRow8888(reinterpret_cast<std::uint32_t*>(out),
                                   reinterpret_cast<std::uint32_t*>(last), {u, v, stepU, stepV},
                                   reinterpret_cast<const std::uint32_t*>(picture.bits), alpha,
                                   picture.width);
    };
}

}  // namespace

BltResult CDirectDrawSurface::RotateAlphaBlt(int cx, int cy, float size, CDirectDrawSurface& source,
                                             int sx, int sy, int sw, int sh, int angle) {
    if (&source == this) return BltResult::SameSurface;
    return RotateInto(*this, cx, cy, size, source, sx, sy, sw, sh, angle,
                      [&plane = source.alpha](auto fmt, const PixelView& picture) {
                          return AlphaRows<decltype(fmt)>(picture, plane);
                      });
}
