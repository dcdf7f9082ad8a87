#pragma once
// Rectangles of surface coordinates and the clipping rule shared by every rectangle blit.
#include <cstdint>

struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;  // exclusive
    std::int32_t bottom = 0;

    bool IsZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    bool IsEmpty() const { return left >= right || top >= bottom; }
    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

// Grows `dirty` to hold `r`; an all-zero `dirty` counts as empty and becomes `r`.
void UnionRect(Rect& dirty, const Rect& r);

// A blit rectangle: w x h pixels from (sx, sy) of the source to (x, y) of the target.
struct BlitRect {
    int x = 0, y = 0, w = 0, h = 0, sx = 0, sy = 0;
    Rect Target() const { return Rect{x, y, x + w, y + h}; }
};

// The shared rule: the source rectangle is intersected with the source surface and the target
// origin moved by the same amount; then the target rectangle is intersected with the target
// surface and the source origin moved. False when nothing is left.
bool ClipBlit(BlitRect& r, int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);
// Intersects (x, y, w, h) with a width x height surface; false when nothing is left.
bool ClipToSurface(int& x, int& y, int& w, int& h, int width, int height);
