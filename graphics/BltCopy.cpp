// The rectangle blitters: fill, copy, colour key, alpha, opacity, masked blend, tint, screen,
// stretch and the DIB copy.
#include <algorithm>
#include <cstring>

#include "base/ErrorLog.h"
#include "graphics/BlendKernels.h"
#include "graphics/DirectDrawSurface.h"
#include "graphics/PixelOps.h"
#include "graphics/SurfaceView.h"
#include "res/Text.h"

namespace {

// Runs `row(F, target row, source row, row index)` for every row of a clipped blit rectangle.
template <class F, class RowFn>
void ForRows(const PixelView& t, const PixelView& s, const BlitRect& r, RowFn&& row) {
    // Rows are walked top to bottom at the same offset i in both views, so r must already be
    // clipped.
    for (int i = 0; i < r.h; ++i) row(t.At<F>(r.x, r.y + i), s.At<F>(r.sx, r.sy + i), i);
}

}  // namespace

BltResult CDirectDrawSurface::FillRect(int x, int y, int w, int h, int r, int g, int b) {
    PixelView t;
    // LockViews passes back anything other than Done unchanged.
    if (const BltResult result = LockViews(*this, t); result != BltResult::Done) return result;
    // A rectangle clipped to nothing still reports Done.
    if (!ClipToSurface(x, y, w, h, t.width, t.height)) return BltResult::Done;
    // The dirty rectangle is right- and bottom-exclusive and is taken after clipping. It is
    // recorded only outside DIB mode, and the same rule holds in every blitter below.
    if (!DibMode()) AddDirty(Rect{x, y, x + w, y + h});
    DispatchFormat(t.format, [&](auto fmt) {
        using F = decltype(fmt);
        // Only the low 8 bits of each component are used: 256 becomes 0 and -1 becomes 255.
        std::uint32_t colour = F::Pack(r & 0xFF, g & 0xFF, b & 0xFF);
        for (int row = y; row < y + h; ++row) {
            std::uint8_t* p = t.At<F>(x, row);
            for (int i = 0; i < w; ++i) F::Store(p + i * F::kBytes, colour);
        }
    });
    return BltResult::Done;
}

BltResult CDirectDrawSurface::Blt(int x, int y, int w, int h, CDirectDrawSurface& source, int sx,
                                  int sy, int blendMode) {
    PixelView t, s;
    if (const BltResult result = LockViews(*this, t, &source, &s); result != BltResult::Done)
        return result == BltResult::NoSurface ? BltResult::NoSurface : BltResult::TargetLock;
    BlitRect r{x, y, w, h, sx, sy};
    // Unlike FillRect, an empty clip here reports TargetLock.
    if (!ClipBlit(r, s.width, s.height, t.width, t.height)) return BltResult::TargetLock;
    if (!DibMode()) AddDirty(r.Target());
    // InnerAlphaBlt clips again and adds the dirty rectangle again. Its result is discarded, so
    // Blt returns Done even when it refuses a source that is this surface.
    if (blendMode == BlendAlpha) {
        InnerAlphaBlt(r.x, r.y, r.w, r.h, source, r.sx, r.sy);
        return BltResult::Done;
    }
    DispatchFormat(t.format, [&](auto fmt) {
        using F = decltype(fmt);
        ForRows<F>(t, s, r, [&](std::uint8_t* out, const std::uint8_t* in, int) {
            // Any mode other than BlendColorKey, including unknown values, is a plain row copy of
            // w pixels.
            if (blendMode != BlendColorKey) {
                std::memmove(out, in, static_cast<std::size_t>(r.w) * F::kBytes);
                return;
            }
            kernel::ColorKeyCopy<F>(out, in, r.w);
        });
    });
    return BltResult::Done;
}

BltResult CDirectDrawSurface::InnerAlphaBlt(int x, int y, int w, int h, CDirectDrawSurface& source,
                                            int sx, int sy) {
    // This is checked before anything is locked.
    if (&source == this) return BltResult::SameSurface;
    PixelView t, s;
    if (const BltResult result = LockViews(*this, t, &source, &s); result != BltResult::Done)
        return result;
    BlitRect r{x, y, w, h, sx, sy};
    // An empty clip here counts as Done.
    if (!ClipBlit(r, s.width, s.height, t.width, t.height)) return BltResult::Done;
    if (!DibMode()) AddDirty(r.Target());
    bool mmx = mmxFlag != 0;
    bool known = DispatchFormat(t.format, [&](auto fmt) {
        using F = decltype(fmt);
        ForRows<F>(t, s, r, [&](std::uint8_t* out, const std::uint8_t* in, int i) {
            // The source's alpha plane is indexed with the source coordinates, one byte per pixel.
            const std::uint8_t* a = source.alpha.Row(r.sy + i) + r.sx;
            // The target row is passed as both out and d, so each row is blended in place. 16-bit
            // formats use the a' rule on both paths, and byte formats choose the MMX or table path
            // from the flag.
            if constexpr (F::kPacked16)
                kernel::Alpha16<F>(out, out, in, a, r.w, mmx);
            else if (mmx)
                kernel::AlphaBytesMmx(out, out, in, a, r.w, F::kBytes);
            else
                kernel::AlphaBytesTable(out, out, in, a, r.w, F::kBytes);
        });
    });
    // DispatchFormat returns false for a format it does not know. In that case nothing is drawn, a
    // message naming the MMX state is logged, and the result is still Done.
    if (!known)
        ErrorLog().Log(
            "%s",
            mmx ? res::Sjis(
                      u8"CDirectDrawSurface::InnerAlphaBlt(MMX on)で謎のピクセルフォーマットが…")
                : res::Sjis(
                      u8"CDirectDrawSurface::InnerAlphaBlt(MMX off)で謎のピクセルフォーマットが…"));
    return BltResult::Done;
}

BltResult CDirectDrawSurface::CrossFade(CDirectDrawSurface& first, CDirectDrawSurface& second,
                                        std::span<const std::uint8_t> weights) {
    PixelView t, a, b;
    if (const BltResult result = LockViews(*this, t, &first, &a, &second, &b);
        result != BltResult::Done)
        return result;
    auto sameSize = [&](const PixelView& v) { return v.width == t.width && v.height == t.height; };
    // Both inputs must match the target's size, and weights needs one byte per target pixel,
    // row-major with the width as stride. Otherwise the result is TargetLock.
    if (!sameSize(a) || !sameSize(b) ||
        weights.size() < static_cast<std::size_t>(t.width) * t.height)
        return BltResult::TargetLock;
    if (!DibMode()) AddDirty(Rect{0, 0, t.width, t.height});
    bool mmx = mmxFlag != 0;
    DispatchFormat(t.format, [&](auto fmt) {
        using F = decltype(fmt);
        // Each weight acts as the alpha of second over first. In the table and 16-bit paths, 0
        // gives first and 255 gives second.
        auto run = [&](std::uint8_t* out, const std::uint8_t* d, const std::uint8_t* s,
                       const std::uint8_t* m, int pixels) {
            if constexpr (F::kPacked16)
                kernel::Alpha16<F>(out, d, s, m, pixels, mmx);
            else if (mmx)
                kernel::AlphaBytesMmx(out, d, s, m, pixels, F::kBytes);
            else
                kernel::AlphaBytesTable(out, d, s, m, pixels, F::kBytes);
        };
        // Contiguous rows are walked as one run of width x height pixels.
        int rowBytes = t.width * F::kBytes;
        // When no row has padding, one call covers width x height pixels. The MMX 8-byte groups
        // then count from the image's first byte rather than from each row's start.
        if (t.pitch == rowBytes && a.pitch == rowBytes && b.pitch == rowBytes) {
            run(t.bits, a.bits, b.bits, weights.data(), t.width * t.height);
            return;
        }
        for (int y = 0; y < t.height; ++y)
            run(t.Row(y), a.Row(y), b.Row(y),
                weights.data() + static_cast<std::size_t>(y) * t.width, t.width);
    });
    return BltResult::Done;
}

Rect CDirectDrawSurface::OpacityBlt(CDirectDrawSurface& background, int x, int y, int w, int h,
                                    CDirectDrawSurface& source, int sx, int sy, int opacity) {
    // Non-positive opacity draws nothing and returns an empty Rect before anything is locked.
    if (opacity <= 0) return Rect{};
    PixelView t, bg, s;
    if (LockViews(*this, t, &background, &bg, &source, &s) != BltResult::Done) return Rect{};
    BlitRect r{x, y, w, h, sx, sy};
    // The background is read at the target's coordinates, so the clip uses the smaller of the two
    // sizes.
    if (!ClipBlit(r, s.width, s.height, std::min(t.width, bg.width), std::min(t.height, bg.height)))
        return Rect{};
    if (opacity >= 255) {
        // Full opacity becomes a plain copy. Blt records the dirty rectangle itself, and the
        // clipped rectangle is returned.
        Blt(r.x, r.y, r.w, r.h, source, r.sx, r.sy, BlendCopy);
        return r.Target();
    }
    if (!DibMode()) AddDirty(r.Target());
    bool mmx = mmxFlag != 0;
    auto o = static_cast<std::uint32_t>(opacity);
    DispatchFormat(t.format, [&](auto fmt) {
        using F = decltype(fmt);
        for (int i = 0; i < r.h; ++i) {
            std::uint8_t* out = t.At<F>(r.x, r.y + i);
            const std::uint8_t* under = bg.At<F>(r.x, r.y + i);
            const std::uint8_t* in = s.At<F>(r.sx, r.sy + i);
            if constexpr (F::kPacked16) {
                // The paths differ only in their weights.
                std::uint32_t wd = mmx ? 256 - o : 255 - o;
                // The MMX weights always sum to 256; for o = 128 they are 128 and 128. The table
                // weights are 127 and 129, except for 555, where they are 127 and 128 and sum to
                // 255.
                std::uint32_t ws = (mmx || F::kCode == PixelFormat555) ? o : o + 1;
                // The vector loop always runs where SSE2 exists; only the weights depend on
                // mmxFlag.
                kernel::Mix16<F>(out, under, in, wd, ws, r.w, true);
            } else if (mmx) {
                // Opacity here is 1..254, because 0 and 255 returned earlier.
                kernel::OpacityBytesMmx(out, under, in, opacity,
                                        static_cast<std::size_t>(r.w) * F::kBytes);
            } else {
                kernel::OpacityBytesTable(out, under, in, opacity,
                                          static_cast<std::size_t>(r.w) * F::kBytes);
            }
        }
    });
    return r.Target();
}

BltResult CDirectDrawSurface::TintBlt(int x, int y, int w, int h, CDirectDrawSurface& source,
                                      int sx, int sy, int r, int g, int b, int opacity) {
    PixelView t, s;
    if (const BltResult result = LockViews(*this, t, &source, &s); result != BltResult::Done)
        return result;
    BlitRect rect{x, y, w, h, sx, sy};
    if (!ClipBlit(rect, s.width, s.height, t.width, t.height)) return BltResult::TargetLock;
    if (!DibMode()) AddDirty(rect.Target());
    // Opacity is clamped: 300 becomes 255 and -5 becomes 0.
    auto o = static_cast<std::uint32_t>(std::clamp(opacity, 0, 255));
    DispatchFormat(t.format, [&](auto fmt) {
        using F = decltype(fmt);
        // The tint is built once per call from the packed colour and is then applied per pixel.
        const pixel::Tint<F> tint(F::Pack(r & 0xFF, g & 0xFF, b & 0xFF), o);
        ForRows<F>(t, s, rect, [&](std::uint8_t* out, const std::uint8_t* in, int) {
            for (int i = 0; i < rect.w; ++i) {
                std::uint32_t p = F::Load(in + i * F::kBytes);
                // Source pixels equal to the colour key are skipped, so the target keeps its pixel
                // there.
                if (!F::IsKey(p)) F::Store(out + i * F::kBytes, tint(p));
            }
        });
    });
    return BltResult::Done;
}

BltResult CDirectDrawSurface::ScreenBlt(int x, int y, int w, int h, CDirectDrawSurface& source,
                                        int sx, int sy) {
    PixelView t, s;
    if (const BltResult result = LockViews(*this, t, &source, &s); result != BltResult::Done)
        return result;
    BlitRect r{x, y, w, h, sx, sy};
    if (!ClipBlit(r, s.width, s.height, t.width, t.height)) return BltResult::TargetLock;
    if (!DibMode()) AddDirty(r.Target());
    DispatchFormat(t.format, [&](auto fmt) {
        using F = decltype(fmt);
        auto screen = [](std::uint32_t d, std::uint32_t sv, std::uint32_t max, int bits) {
            // Each channel becomes d + s * (max - d) >> bits. For 8-bit channels with d = 100 and
            // s = 128, that is 100 + 77 = 177.
            return d + ((sv * (max - d)) >> bits);
        };
        ForRows<F>(t, s, r, [&](std::uint8_t* out, const std::uint8_t* in, int) {
            for (int i = 0; i < r.w; ++i) {
                std::uint32_t sp = F::Load(in + i * F::kBytes);
                if (F::IsKey(sp)) continue;
                std::uint32_t dp = F::Load(out + i * F::kBytes);
                std::uint32_t result = 0;
                if constexpr (F::kPacked16) {
                    for (const Field& f : F::kFields)
                        result |= f.Put(screen(f.Get(dp), f.Get(sp), f.Max(), f.bits));
                } else {
                    // The three colour bytes are mixed, while the target's top byte is kept
                    // unchanged.
                    result = dp & 0xFF000000u;  // the unused top byte of 8888 stays
                    for (int k = 0; k < 3; ++k)
                        result |= screen(pixel::Byte(dp, k), pixel::Byte(sp, k), 255, 8) << (8 * k);
                }
                F::Store(out + i * F::kBytes, result);
            }
        });
    });
    return BltResult::Done;
}

BltResult CDirectDrawSurface::StretchBlt(int x, int y, int w, int h, CDirectDrawSurface& source,
                                         int sx, int sy, int sw, int sh) {
    PixelView t, s;
    if (const BltResult result = LockViews(*this, t, &source, &s); result != BltResult::Done)
        return result;
    // Sizes are checked before clipping. This also keeps w and h from being zero divisors below.
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return BltResult::TargetLock;
    int cx = x, cy = y, cw = w, ch = h;
    // Only the target is clipped; source coordinates are checked per pixel instead.
    if (!ClipToSurface(cx, cy, cw, ch, t.width, t.height)) return BltResult::TargetLock;
    if (!DibMode()) AddDirty(Rect{cx, cy, cx + cw, cy + ch});
    DispatchFormat(t.format, [&](auto fmt) {
        using F = decltype(fmt);
        for (int ty = cy; ty < cy + ch; ++ty) {
            // This is a nearest-pixel mapping rounded down, computed in 64 bits so the product
            // cannot overflow int. With h = 4 and sh = 2, target rows 0..3 read source rows 0, 0,
            // 1, 1.
            std::int64_t srcY = sy + static_cast<std::int64_t>(ty - y) * sh / h;
            // Target rows or pixels that map outside the source are left unchanged.
            if (srcY < 0 || srcY >= s.height) continue;
            for (int tx = cx; tx < cx + cw; ++tx) {
                std::int64_t srcX = sx + static_cast<std::int64_t>(tx - x) * sw / w;
                if (srcX < 0 || srcX >= s.width) continue;
                F::Store(t.At<F>(tx, ty),
                         F::Load(s.At<F>(static_cast<int>(srcX), static_cast<int>(srcY))));
            }
        }
    });
    return BltResult::Done;
}

BltResult CDirectDrawSurface::CopyFromDib(const CDIB& dib) {
    PixelView t;
    if (const BltResult result = LockViews(*this, t); result != BltResult::Done) return result;
    // The DIB must exist, be 24-bit and match the target exactly; otherwise the result is
    // TargetLock.
    if (!dib.IsCreated() || dib.bitCount != 24 || dib.width != t.width || dib.height != t.height)
        return BltResult::TargetLock;
    if (!DibMode()) AddDirty(Rect{0, 0, t.width, t.height});
    DispatchFormat(t.format, [&](auto fmt) {
        using F = decltype(fmt);
        for (int y = 0; y < t.height; ++y) {
            const std::uint8_t* in = dib.Row(y);
            std::uint8_t* out = t.Row(y);
            for (int x = 0; x < t.width; ++x)
                F::Store(out + x * F::kBytes, F::Pack(in[3 * x + 2], in[3 * x + 1], in[3 * x]));
        }
    });
    return BltResult::Done;
}
