/*
 * Builds and edits a one-byte-per-pixel plane. The plane lives in a zero-filled buffer owned by
 * raw_, and bits points at an 8-byte-aligned start inside that buffer. Create, or
 * CreateFromBottomUp which calls it, must succeed before Fill, FillRect or CopyRect write
 * anything, because each of them returns early while bits is null.
 */
#include "graphics/AlphaPlane.h"

#include <cstring>

#include "graphics/Memory.h"
#include "graphics/Rect.h"

int CAlphaPlane::Create(int w, int h) {
    Release();
    if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide) return 1;
    // The size covers the rows plus two spare rows, and 8 more bytes so that the aligned start
    // still leaves w * (h + 2) bytes after it.
    std::size_t size = static_cast<std::size_t>(w) * (h + 2) + 8;
    raw_ = AllocateZeroed(size);
    if (!raw_) return 1;
    auto address = reinterpret_cast<std::uintptr_t>(raw_.get());
    // The offset is always 1..8, never 0: an address ending in 3 moves ahead by 5, and an already
    // aligned one moves ahead by 8.
    bits = raw_.get() + ((address & ~std::uintptr_t{7}) + 8 - address);
    width = w;
    height = h;
    return 0;
}

int CAlphaPlane::CreateFromBottomUp(std::span<const std::uint8_t> image, int w, int h) {
    if (Create(w, h) != 0) return 1;
    // Create has already dropped any old plane, so a short image leaves the plane released, not
    // holding its old contents.
    if (image.size() < static_cast<std::size_t>(w) * h) {
        Release();
        return 1;
    }
    for (int y = 0; y < h; ++y)
        std::memcpy(Row(y), image.data() + static_cast<std::size_t>(h - 1 - y) * w, w);
    return 0;
}

void CAlphaPlane::Fill(std::uint8_t value) {
    if (bits) std::memset(bits, value, static_cast<std::size_t>(width) * height);
}

void CAlphaPlane::FillRect(int x, int y, int w, int h, std::uint8_t value) {
    if (!bits || !ClipToSurface(x, y, w, h, width, height)) return;
    for (int row = y; row < y + h; ++row) std::memset(Row(row) + x, value, w);
}

void CAlphaPlane::CopyRect(int x, int y, int w, int h, const CAlphaPlane& source, int sx, int sy) {
    BlitRect r{x, y, w, h, sx, sy};
    // ClipBlit trims r against both planes' sizes; if nothing is left, nothing is copied.
    if (!bits || !source.bits || !ClipBlit(r, source.width, source.height, width, height)) return;
    for (int row = 0; row < r.h; ++row)
        std::memmove(Row(r.y + row) + r.x, source.Row(r.sy + row) + r.sx, r.w);
}

void CAlphaPlane::Release() {
    raw_.reset();
    bits = nullptr;
    width = 0;
    height = 0;
}
