#pragma once
// Per-pixel opacity of a picture: one byte per pixel, 0 transparent to 255 opaque, rows top to
// bottom with the width as stride, and two spare rows below the last one.
#include <cstdint>
#include <memory>
#include <span>

class CAlphaPlane {
  public:
    // A plane of all zeros. 0 on success, 1 for a bad size or no memory.
    int Create(int width, int height);
    // A plane from `image`: `height` rows of `width` bytes, the bottom row first.
    int CreateFromBottomUp(std::span<const std::uint8_t> image, int width, int height);
    void Fill(std::uint8_t value);
    void FillRect(int x, int y, int w, int h, std::uint8_t value);
    // Copies a w x h rectangle from (sx, sy) of `source` to (x, y), clipped to both planes.
    void CopyRect(int x, int y, int w, int h, const CAlphaPlane& source, int sx, int sy);
    void Release();

    bool IsCreated() const { return bits != nullptr; }
    std::uint8_t* Row(int y) const { return bits + static_cast<std::ptrdiff_t>(width) * y; }

    std::uint8_t* bits = nullptr;  // the first row, 8-byte aligned
    std::int32_t height = 0;
    std::int32_t width = 0;  // also the row stride

  private:
    std::unique_ptr<std::uint8_t[]> raw_;
};
