#pragma once
// "Pattern": the screen is tiled with cells of an animated pattern picture (its frames side by
// side, one cell wide each). With an alpha plane the pattern's alpha of the current frame mixes
// the old and new pictures in every cell; without one its frames are drawn over the old picture
// with the colour key, and the new picture appears after the last frame.
#include <string_view>
#include <vector>

#include "effects/Transition.h"

class CArchive;

namespace effects {

struct PatternCells {
    std::int32_t width = 0;  // of one cell
    std::int32_t height = 0;
    std::int32_t frames = 0;  // F, limited to the frames the picture holds
};

class CPattern : public CTransition {
  public:
    CPattern() : CTransition("CPattern") {}
    // A pattern that cannot be read leaves the change without a mask: the old picture stays
    // until the end.
    bool Start(std::int32_t time, std::string_view pattern, PatternCells cells,
               const CArchive* pictures, CDirectDrawSurface* target, CDirectDrawSurface* before,
               CDirectDrawSurface* after, bool signalAtEnd);

    PatternCells cells;
    std::int32_t colourKey = 0;  // 1: the pattern's frames are drawn with the colour key

  protected:
    void DrawFrame() override;
    void ReleaseRun() override { pattern_.Release(); }

  private:
    void BuildMask(int frame);
    void DrawCells(int frame);

    CDirectDrawSurface pattern_;
    std::vector<std::uint8_t> weights_;
    std::int32_t maskFrame_ = -1;  // the frame the mask holds
};

}  // namespace effects
