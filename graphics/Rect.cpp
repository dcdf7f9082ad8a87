#include "graphics/Rect.h"

#include <algorithm>
#include <cstdint>

void UnionRect(Rect& dirty, const Rect& r) {
    if (dirty.IsZero()) {
        dirty = r;
        return;
    }
    dirty.left = std::min(dirty.left, r.left);
    dirty.top = std::min(dirty.top, r.top);
    dirty.right = std::max(dirty.right, r.right);
    dirty.bottom = std::max(dirty.bottom, r.bottom);
}

namespace {

// Clips the span [pos, pos + len) to [0, limit); `other` moves with its start. 64-bit sums keep
// huge coordinates from wrapping.
bool ClipSpan(int& pos, int& len, int& other, int limit) {
    if (len <= 0) return false;
    std::int64_t start = pos;
    std::int64_t end = start + len;
    std::int64_t shift = start < 0 ? -start : 0;
    start += shift;
    end = std::min<std::int64_t>(end, limit);
    if (start >= end) return false;
    std::int64_t moved = other + shift;
    if (moved > INT32_MAX) return false;  // the other rectangle lies beyond every surface
    pos = static_cast<int>(start);
    len = static_cast<int>(end - start);
    other = static_cast<int>(moved);
    return true;
}

}  // namespace

bool ClipBlit(BlitRect& r, int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
    return ClipSpan(r.sx, r.w, r.x, sourceWidth) && ClipSpan(r.sy, r.h, r.y, sourceHeight) &&
           ClipSpan(r.x, r.w, r.sx, targetWidth) && ClipSpan(r.y, r.h, r.sy, targetHeight);
}

bool ClipToSurface(int& x, int& y, int& w, int& h, int width, int height) {
    int ignored = 0;
    return ClipSpan(x, w, ignored, width) && ClipSpan(y, h, ignored, height);
}
