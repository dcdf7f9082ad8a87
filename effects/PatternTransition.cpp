/*
 * Tiles the screen with cells of a pattern picture whose frames lie side by side. Start reads the
 * pattern and fixes the cell size, frame count and mode; with an alpha plane BuildMask tiles the
 * current frame's alpha into cross-fade weights, otherwise DrawCells stamps the frame with the
 * colour key over the old picture.
 */
#include "effects/PatternTransition.h"

#include <algorithm>

namespace effects {

bool CPattern::Start(std::int32_t time, std::string_view pattern, PatternCells shape,
                     const CArchive* pictures, CDirectDrawSurface* target,
                     CDirectDrawSurface* before, CDirectDrawSurface* after, bool signalAtEnd) {
    if (!before || !after) return false;
    pattern_.Release();
    const bool read = pattern_.CreateFromFile(pattern, pictures) == 0 && pattern_.HasPixels();
    cells.width = std::clamp(shape.width, 1, read ? pattern_.Width() : 1);
    cells.height = std::clamp(shape.height, 1, read ? pattern_.Height() : 1);
    // Example: a pattern 640 wide with 64-wide cells holds at most 10 frames; a pattern that was
    // not read gets one 1x1 cell and one frame.
    cells.frames = std::clamp(shape.frames, 1, read ? pattern_.Width() / cells.width : 1);
    colourKey = read && !pattern_.hasAlpha ? 1 : 0;
    weights_.assign(kScreenPixels, 0);
    maskFrame_ = -1;
    SetTimeBase(time, static_cast<std::uint32_t>(cells.frames));
    rect = kWholeScreen;
    return Begin(target, before, after, signalAtEnd);
}

void CPattern::BuildMask(int frame) {
    const int left = frame * cells.width;
    for (int y = 0; y < kScreenHeight; ++y) {
        const std::uint8_t* cellRow = pattern_.alpha.Row(y % cells.height) + left;
        std::uint8_t* out = weights_.data() + static_cast<std::size_t>(y) * kScreenWidth;
        for (int x = 0; x < kScreenWidth; x += cells.width)
            std::copy_n(cellRow, std::min(cells.width, kScreenWidth - x), out + x);
    }
    maskFrame_ = frame;
}

void CPattern::DrawCells(int frame) {
    Show(*oldPic);
    for (int y = 0; y < kScreenHeight; y += cells.height)
        for (int x = 0; x < kScreenWidth; x += cells.width)
            dest->Blt(x, y, cells.width, cells.height, pattern_, frame * cells.width, 0,
                      BlendColorKey);
}

void CPattern::DrawFrame() {
    const std::uint32_t steps = Steps();
    const std::uint64_t amount = std::uint64_t{stepSize} * steps;
    if (amount >= static_cast<std::uint64_t>(cells.frames)) return Finish();
    if (steps == 0) return Show(*oldPic);
    const int frame = static_cast<int>(amount);
    if (colourKey) return DrawCells(frame);
    // The mask is rebuilt only when the frame changes; with no pixels it stays all zero, as set in
    // Start.
    if (frame != maskFrame_ && pattern_.HasPixels()) BuildMask(frame);
    dest->CrossFade(*oldPic, *newPic, weights_);
}

}  // namespace effects
