#pragma once
// Rows of turned 8888 sprites, eight pixels at a time with the processor's gathers (AVX2).
#include <cstdint>

namespace kernel {

// Whether the processor has the eight-lane gathers (checked once).
bool HasGather();

// Where a row starts in the sprite and how it moves: source positions in 16.16, (u, v) for the
// first pixel, then (stepU, -stepV) per pixel, as the pixel-by-pixel walk takes them.
struct RowPath {
    std::uint32_t u, v, stepU, stepV;
};

// The target pixels [out, last) blended by the sprite's alpha at the path's positions, exactly as
// the per-pixel blend: alpha 0 keeps the target, 255 takes the sprite's pixel, the rest go
// through the blend tables. `pixels` and `alpha` are the sprite's pixel and alpha rows, both
// `width` entries long, and every position on the path lies inside the sprite. Needs HasGather().
void TurnedAlphaRow8888(std::uint32_t* out, std::uint32_t* last, RowPath path,
                        const std::uint32_t* pixels, const std::uint8_t* alpha, int width);

}  // namespace kernel
