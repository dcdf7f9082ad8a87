/*
 * Opens or closes a soft-edged circle of the new picture by cross-fading through a weight mask
 * rebuilt each frame from the elapsed fraction of the duration. The weight is the ramp at the
 * progress plus a circle map.
 */
#include "effects/CircleTransition.h"

#include <algorithm>
#include <cstring>

#include "base/FrameTimer.h"

namespace effects {
namespace {

constexpr int kBlock = 4;

}  // namespace

bool CCircle::Start(std::int32_t time, Mode circleMode, CDirectDrawSurface* target,
                    CDirectDrawSurface* before, CDirectDrawSurface* after, bool signalAtEnd) {
    if (!before || !after) return false;
    mode = circleMode;
    // A time of zero or less becomes 1, which keeps the division in DrawFrame defined.
    duration = time > 0 ? static_cast<std::uint32_t>(time) : 1;
    mask_.resize(kScreenPixels);
    rect = kWholeScreen;
    return Begin(target, before, after, signalAtEnd);
}

void CCircle::BuildMask(int t) {
    const CEffectTables& tables = EffectTables();
    const std::vector<std::uint16_t>& centre =
        mode == kOutward ? tables.circleOut : tables.circleIn;
    // Outward, progress 0 puts the centre at ramp index 512 (weight 0) and 1023 sends every pixel
    // to 255; Inside subtracts 512, so the corners pass 512 first.
    const int offset = mode == kOutward ? t : t - 512;
    for (int y = 0; y < kScreenHeight; y += kBlock) {
        std::uint8_t* row = mask_.data() + static_cast<std::size_t>(y) * kScreenWidth;
        for (int x = 0; x < kScreenWidth; x += kBlock) {
            const int index = offset + centre[static_cast<std::size_t>(y) * kScreenWidth + x];
            std::memset(row + x, tables.Ramp(index), kBlock);
        }
        for (int i = 1; i < kBlock && y + i < kScreenHeight; ++i)
            std::memcpy(row + static_cast<std::size_t>(i) * kScreenWidth, row, kScreenWidth);
    }
}

void CCircle::DrawFrame() {
    const std::uint64_t elapsed = Now() - startTime;
    // Example: with duration 2000 and 1000 elapsed, t is 512; the cap at 1023 gives an exact last
    // frame, which finishes.
    const int t = static_cast<int>(std::min<std::uint64_t>(elapsed * 1024 / duration, 1023));
    BuildMask(t);
    dest->CrossFade(*oldPic, *newPic, mask_);
    if (t == 1023) Finish();
}

}  // namespace effects
