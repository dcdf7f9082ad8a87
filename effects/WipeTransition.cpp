/*
 * Draws the Waip and Blind wipes into a private copy of the old picture. Each frame advances the
 * front by whole bands, and each newly reached front redraws the 16 bands behind it at rising
 * stages, so every band passes through all 16 stages over 16 fronts. drawn_ remembers the last
 * front drawn, so each front is painted once. The copy is shown on every frame and released by
 * ReleaseRun.
 */
#include "effects/WipeTransition.h"

#include <algorithm>

namespace effects {
namespace {

constexpr int kBand = 16;
constexpr int kStages = 16;

}  // namespace

bool CWaip::Start(std::int32_t time, bool isVertical, Mode wipeMode, CDirectDrawSurface* target,
                  CDirectDrawSurface* before, CDirectDrawSurface* after, bool signalAtEnd) {
    if (!before || !after || !Capture(work_, *before)) return false;
    vertical = isVertical ? 1 : 0;
    mode = wipeMode;
    const int extent = vertical ? kScreenHeight : kScreenWidth;
    // Counts fronts until the 256-pixel edge has passed the far side. For example, an extent of
    // 480 gives (480 + 256) / 16 = 46.
    total = static_cast<std::uint32_t>(extent + 256) / kBand;
    SetTimeBase(time, total);
    stepsPerTick = stepSize;
    // Reset here so a restarted run draws from the first front again.
    drawn_ = 0;
    rect = kWholeScreen;
    return Begin(target, before, after, signalAtEnd);
}

// Stage `stage` (0 .. 15) of the band starting at `position`: its first stage + 1 lines from the
// new picture, or the whole band blended at 15 + 16 x stage.
void CWaip::DrawBand(int position, int stage) {
    const int extent = vertical ? kScreenHeight : kScreenWidth;
    // Bands before the screen (negative) or past its end are skipped.
    if (position < 0 || position >= extent) return;
    const int depth = mode == kStripes ? stage + 1 : kBand;
    const int x = vertical ? 0 : position;
    const int y = vertical ? position : 0;
    const int w = vertical ? kScreenWidth : depth;
    const int h = vertical ? depth : kScreenHeight;
    if (mode == kStripes)
        work_.Blt(x, y, w, h, *newPic, x, y, BlendCopy);
    else
        work_.OpacityBlt(*oldPic, x, y, w, h, *newPic, x, y, 15 + 16 * stage);
}

void CWaip::DrawFrame() {
    const std::uint32_t steps = Steps();
    // Before the first step, only the untouched copy is shown.
    if (steps == 0) return Show(work_);
    const auto k = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t{stepsPerTick} * steps, total));
    for (std::uint32_t front = drawn_ + 1; front <= k; ++front) {
        for (int stage = 0; stage < kStages; ++stage)
            DrawBand((static_cast<int>(front) - stage) * kBand, stage);
    }
    Show(work_);
    if (k == total) return Finish();
    drawn_ = k;
}

}  // namespace effects
