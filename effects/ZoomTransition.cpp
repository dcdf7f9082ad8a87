/*
 * Runs the zoom. Start captures what the target shows into before_. Each frame redraws that
 * capture and lays newPic over it, scaled, moving the scale by stepSize per step from fromScale
 * towards toScale. Reaching toScale finishes the run.
 */
#include "effects/ZoomTransition.h"

#include <algorithm>
#include <cmath>

namespace effects {

bool CZoom::Start(std::int32_t time, float from, float to, bool rotating,
                  CDirectDrawSurface* target, CDirectDrawSurface* after, bool signalAtEnd) {
    fromScale = std::max(from, 0.0f);
    toScale = std::max(to, 0.0f);
    // Counts the whole scale units between the two scales. For example, 512 to 1024 gives 512, and
    // a gap of less than one unit refuses the start.
    const auto span = static_cast<std::uint32_t>(std::fabs(toScale - fromScale));
    if (span == 0 || !target || !after || !Capture(before_, *target)) return false;
    rotate = rotating ? 1 : 0;
    SetTimeBase(time, span);
    rect = kWholeScreen;
    return Begin(target, &before_, after, signalAtEnd);
}

void CZoom::DrawFrame() {
    const std::uint32_t steps = Steps();
    if (steps == 0) return Show(before_);
    const float moved = static_cast<float>(std::uint64_t{stepSize} * steps);
    // The scale is clamped at toScale in either direction, so the equality test below is reached
    // exactly.
    const float s = toScale > fromScale ? std::min(fromScale + moved, toScale)
                                        : std::max(fromScale - moved, toScale);
    const int scale = static_cast<int>(s);
    Show(before_);
    dest->RotateZoomBlt(0, 0, kScreenWidth, kScreenHeight, *newPic, rotate ? scale % 1024 : 0,
                        static_cast<float>(scale));
    if (s == toScale) Finish();
}

}  // namespace effects
