/*
 * Create allocates and sizes the pixel store, Release frees it, and AddDirty grows the changed
 * rectangle until ClearDirty empties it.
 */
#include "graphics/FrameBuffer.h"

#include <algorithm>

int CFrameBuffer::Create(int width, int height, int format) {
    // Codes 0 and 888 take 3 bytes, 555 and 565 take 2, and 8888 takes 4. Any other code leaves
    // bytes at 0 and fails.
    const int bytes = format == 0 || format == 888     ? 3
                      : format == 555 || format == 565 ? 2
                      : format == 8888                 ? 4
                                                       : 0;
    if (HasPixels() || bytes == 0 || width <= 0 || height <= 0) return 1;
    width_ = width;
    height_ = height;
    // Rows are rounded up to a multiple of 4 bytes. For example, a width of 3 at 3 bytes is 9
    // bytes, padded to 12.
    pitch_ = (width * bytes + 3) & ~3;
    bits_.assign(static_cast<size_t>(pitch_) * height, 0);
    pixelFormat = format;
    ClearDirty();
    return 0;
}

void CFrameBuffer::Release() {
    bits_.clear();
    width_ = height_ = pitch_ = 0;
}

void CFrameBuffer::AddDirty(const Rect& r) {
    // An all-zero rectangle means nothing is dirty yet, so the first rectangle is taken as it is.
    if (dirty.IsZero()) {
        dirty = r;
        return;
    }
    dirty.left = std::min(dirty.left, r.left);
    dirty.top = std::min(dirty.top, r.top);
    dirty.right = std::max(dirty.right, r.right);
    dirty.bottom = std::max(dirty.bottom, r.bottom);
}
