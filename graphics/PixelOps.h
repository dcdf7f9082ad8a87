#pragma once
// Single-pixel arithmetic shared by the blitters that work pixel by pixel.
#include <cstdint>

#include "graphics/BlendKernels.h"
#include "graphics/BlitTables.h"
#include "graphics/PixelFormat.h"

namespace pixel {

// Byte k of a loaded 24/32-bit pixel (0 = blue).
inline std::uint32_t Byte(std::uint32_t p, int k) {
    return (p >> (8 * k)) & 0xFF;
}

// Per-pixel alpha as the plain path of InnerAlphaBlt: the a' rule per field (16-bit) or the
// tables per byte (24/32-bit, all bytes of the pixel).
template <class F>
inline std::uint32_t Alpha(std::uint32_t d, std::uint32_t s, std::uint32_t a) {
    if constexpr (F::kPacked16) {
        std::uint32_t ap = kernel::AlphaPrime(a);
        return kernel::MixFields<F>(d, s, 256 - ap, ap);
    } else {
        std::uint32_t out = 0;
        for (int k = 0; k < F::kBytes; ++k)
            out |= static_cast<std::uint32_t>(srcTable[Byte(s, k)][a] + dstTable[Byte(d, k)][a])
                   << (8 * k);
        return out;
    }
}

// A colour laid over pixels at one opacity: weights 256 - o and o per field (16-bit), or
// dstTable[d][o] + srcTable[c][o] per byte (24/32-bit; the colour's top byte is 0). The colour's
// share of each byte is looked up once, for all the pixels it is laid over.
template <class F>
class Tint {
  public:
    Tint(std::uint32_t colour, std::uint32_t o) : colour_(colour), o_(o) {
        if constexpr (!F::kPacked16) {
            for (int k = 0; k < F::kBytes; ++k) share_[k] = srcTable[Byte(colour, k)][o];
        }
    }
    std::uint32_t operator()(std::uint32_t d) const {
        if constexpr (F::kPacked16) {
            return kernel::MixFields<F>(d, colour_, 256 - o_, o_);
        } else {
            std::uint32_t out = 0;
            for (int k = 0; k < F::kBytes; ++k)
                out |= static_cast<std::uint32_t>(dstTable[Byte(d, k)][o_] + share_[k]) << (8 * k);
            return out;
        }
    }

  private:
    std::uint32_t colour_;
    std::uint32_t o_;
    std::uint32_t share_[4] = {};
};

}  // namespace pixel
