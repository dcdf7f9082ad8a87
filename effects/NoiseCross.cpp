/*
 * Dissolves the old picture into fresh noise, then the noise into the new one, each half taking
 * half the time in 256 steps; DrawFrame switches phase when a mix completes.
 */
#include "effects/NoiseCross.h"

#include "base/FrameTimer.h"

namespace effects {

bool CNoiseC::Start(std::int32_t time, CDirectDrawSurface* target, CDirectDrawSurface* before,
                    CDirectDrawSurface* after, bool signalAtEnd) {
    if (!before || !after) return false;
    if (!noise_.HasPixels() && noise_.Create(kScreenWidth, kScreenHeight) != 0) return false;
    SetTimeBase(time / 2, 256);
    phase = 1;
    rect = kWholeScreen;
    return Begin(target, before, after, signalAtEnd);
}

void CNoiseC::DrawFrame() {
    const std::uint32_t steps = Steps();
    if (phase == 1 && steps == 0) return Show(*oldPic);
    // New noise every frame makes it flicker.
    noise_.Noise(0, 0, kScreenWidth, kScreenHeight);
    const int alpha = static_cast<int>(Amount(255));
    CDirectDrawSurface& from = phase == 1 ? *oldPic : noise_;
    CDirectDrawSurface& to = phase == 1 ? noise_ : *newPic;
    if (alpha == 0)
        Show(from);
    else
        dest->OpacityBlt(from, 0, 0, kScreenWidth, kScreenHeight, to, 0, 0, alpha);
    if (alpha < 255) return;
    if (phase == 2) return Finish();
    phase = 2;
    // Restarting the clock makes Amount count from zero again, giving phase 2 its own half.
    startTime = Now();
}

}  // namespace effects
