#pragma once
// What a blitter sees of a locked surface: its pixel memory, pitch, size and format code (0 for
// the 24-bit DIB twin in DIB mode).
#include <cstddef>
#include <cstdint>

#include "graphics/DirectDrawSurface.h"

struct PixelView {
    std::uint8_t* bits = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
    int format = 0;
    std::uint8_t* Row(int y) const { return bits + static_cast<std::ptrdiff_t>(pitch) * y; }
    // The address of pixel (x, y) in format F.
    template <class F>
    std::uint8_t* At(int x, int y) const {
        return Row(y) + static_cast<std::ptrdiff_t>(x) * F::kBytes;
    }
};

bool DibMode();

// 0 and the view; BltResult::NoSurface without pixels; `lockFailure` when the memory cannot be
// locked.
BltResult LockView(CDirectDrawSurface& surface, PixelView& view, BltResult lockFailure);
// Locks the target and up to two sources: 3 when any has no pixels, 1 when the target's lock
// fails, 2 when a source's does.
BltResult LockViews(CDirectDrawSurface& target, PixelView& t, CDirectDrawSurface* a = nullptr,
                    PixelView* av = nullptr, CDirectDrawSurface* b = nullptr,
                    PixelView* bv = nullptr);
