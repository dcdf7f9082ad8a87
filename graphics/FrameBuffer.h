#pragma once
// The back buffer's pixel store until the engine's surfaces take its place: pixels in the display's
// format (0: 24-bit B, G, R), its size and the rectangle drawn since the last present.
#include <cstdint>
#include <vector>

#include "graphics/Rect.h"

class CFrameBuffer {
  public:
    // 0 success, 1 when it exists already or the format is unknown.
    int Create(int width, int height, int format);
    void Release();
    bool HasPixels() const { return !bits_.empty(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Pitch() const { return pitch_; }
    std::uint8_t* Lock() { return bits_.empty() ? nullptr : bits_.data(); }

    void ClearDirty() { dirty = Rect{}; }
    bool IsDirty() const { return !dirty.IsZero(); }
    const Rect& GetDirty() const { return dirty; }
    void AddDirty(const Rect& r);

    std::int32_t pixelFormat = 0;
    std::int32_t repaintOnPaint = 0;
    Rect dirty;

  private:
    std::vector<std::uint8_t> bits_;
    int width_ = 0;
    int height_ = 0;
    int pitch_ = 0;
};
