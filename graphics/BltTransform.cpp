// Blitters that scale or rotate: the bilinear zoom, the rotate-and-scale blits and the particle
// sprites. Source positions advance in 16.16 fixed point.
#include <algorithm>
#include <cmath>

#include "graphics/DirectDrawSurface.h"
#include "graphics/PixelOps.h"
#include "graphics/SurfaceView.h"

namespace {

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

// Walks the target rectangle `area` (already clipped) and maps the centre of every pixel back
// into the source rectangle (sx, sy, sw, sh), rotated by `angle` about the point (centre2X / 2,
// centre2Y / 2) of the target (in half pixels, so a rectangle's centre is exact) and scaled by
// `zoom` (target pixels per source pixel); plot(out, in, sourceX, sourceY) for samples inside.
template <class F, class Plot>
void RotateWalk(const PixelView& t, const PixelView& s, const Rect& area, int centre2X,
                int centre2Y, int sx, int sy, int sw, int sh, int angle, double zoom, Plot&& plot) {
    int a = angle & 1023;
    auto kx = static_cast<std::int64_t>(std::llround(cosTable[a] * 64.0 / zoom));
    auto ky = static_cast<std::int64_t>(std::llround(sinTable[a] * 64.0 / zoom));
    std::int64_t u0 = static_cast<std::int64_t>(sw) << 15, v0 = static_cast<std::int64_t>(sh) << 15;
    int right = std::min(sx + sw, s.width), bottom = std::min(sy + sh, s.height);
    for (int py = area.top; py < area.bottom; ++py) {
        std::int64_t dy2 = 2 * static_cast<std::int64_t>(py) + 1 - centre2Y;
        for (int px = area.left; px < area.right; ++px) {
            std::int64_t dx2 = 2 * static_cast<std::int64_t>(px) + 1 - centre2X;
            std::int64_t u = u0 + ((dx2 * kx + dy2 * ky) >> 1);
            std::int64_t v = v0 + ((dy2 * kx - dx2 * ky) >> 1);
            if (u < 0 || v < 0 || (u >> 16) >= sw || (v >> 16) >= sh) continue;
            std::int64_t srcX = sx + (u >> 16), srcY = sy + (v >> 16);
            if (srcX < 0 || srcY < 0 || srcX >= right || srcY >= bottom) continue;
            plot(t.At<F>(px, py), s.At<F>(static_cast<int>(srcX), static_cast<int>(srcY)),
                 static_cast<int>(srcX), static_cast<int>(srcY));
        }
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
                      scale / 1024.0, [](std::uint8_t* out, const std::uint8_t* in, int, int) {
                          F::Store(out, F::Load(in));
                      });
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

// The rotated blits: `size` pixels across the longer source side, centred on (cx, cy); `makePut`
// gives, for a pixel format, how one source pixel is written over its target pixel.
template <class MakePut>
BltResult RotateInto(CDirectDrawSurface& target, int cx, int cy, float size,
                     CDirectDrawSurface& source, int sx, int sy, int sw, int sh, int angle,
                     MakePut makePut) {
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
        RotateWalk<F>(t, s, area, 2 * cx, 2 * cy, sx, sy, sw, sh, angle, zoom, makePut(fmt));
    });
    return BltResult::Done;
}

}  // namespace

BltResult CDirectDrawSurface::RotateBlt(int cx, int cy, float size, CDirectDrawSurface& source,
                                        int sx, int sy, int sw, int sh, int angle) {
    return RotateInto(*this, cx, cy, size, source, sx, sy, sw, sh, angle, [](auto fmt) {
        using F = decltype(fmt);
        return
            [](std::uint8_t* out, const std::uint8_t* in, int, int) { F::Store(out, F::Load(in)); };
    });
}

BltResult CDirectDrawSurface::RotateAlphaBlt(int cx, int cy, float size, CDirectDrawSurface& source,
                                             int sx, int sy, int sw, int sh, int angle) {
    if (&source == this) return BltResult::SameSurface;
    return RotateInto(*this, cx, cy, size, source, sx, sy, sw, sh, angle, [&source](auto fmt) {
        using F = decltype(fmt);
        return [&source](std::uint8_t* out, const std::uint8_t* in, int srcX, int srcY) {
            std::uint32_t a = source.alpha.Row(srcY)[srcX];
            // In the byte formats the blend leaves the target at 0 and gives the source at 255:
            // sprites, mostly clear or solid, skip the tables there.
            if constexpr (!F::kPacked16) {
                if (a == 0) return;
                if (a == 255) return F::Store(out, F::Load(in));
            }
            F::Store(out, pixel::Alpha<F>(F::Load(out), F::Load(in), a));
        };
    });
}
