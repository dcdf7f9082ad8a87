/*
 * Uses a grey mask picture, scaled about the screen centre and optionally turned, as per-pixel
 * weights for cross-fading the old and new pictures. Start loads the mask and sets one step per
 * unit of scale distance. Each DrawFrame derives the current scale from the steps taken, redraws
 * the weights with DrawMask and cross-fades, swapping the two pictures when the mask shrinks.
 */
#include "effects/AlphaCross.h"

#include <algorithm>
#include <cmath>

#include "base/FrameTimer.h"
#include "graphics/DIB.h"

namespace effects {

void DrawMask(std::vector<std::uint8_t>& weights, const CAlphaPlane& mask, float scale, int angle) {
    weights.assign(kScreenPixels, 0);
    // An unloaded mask, or a scale that is zero, negative or NaN, leaves every weight 0.
    if (!mask.IsCreated() || !(scale > 0.0f)) return;
    const CEffectTables& tables = EffectTables();
    const std::int64_t cosA = tables.cos1024[static_cast<std::size_t>(angle & 1023)];
    const std::int64_t sinA = tables.sin1024[static_cast<std::size_t>(angle & 1023)];
    // Screen pixels per mask pixel as 16.16; the walk steps back from the screen into the mask.
    const double zoom = scale / 1024.0;
    // kx and ky are the mask steps per screen pixel in 16.16, built from the 1024-scaled cosine
    // and sine divided by the zoom. Example: scale 1024 and angle 0 give kx 65536 and ky 0, so
    // screen pixel 400 (dx2 = 1) lands on mask column width / 2 for an even width.
    const auto kx = static_cast<std::int64_t>(std::llround(cosA * 64.0 / zoom));
    const auto ky = static_cast<std::int64_t>(std::llround(sinA * 64.0 / zoom));
    const std::int64_t u0 = static_cast<std::int64_t>(mask.width) << 15;
    const std::int64_t v0 = static_cast<std::int64_t>(mask.height) << 15;
    // Only the square around the turned mask is walked.
    const double reach = std::hypot(mask.width, mask.height) * zoom / 2 + 2;
    // For a 400 x 300 mask at scale 1024, reach is 252, so x runs 148 .. 651 and y 48 .. 551;
    // pixels outside keep weight 0.
    const int left = std::max(0, static_cast<int>(kScreenWidth / 2.0 - reach));
    const int right = std::min(kScreenWidth, static_cast<int>(kScreenWidth / 2.0 + reach));
    const int top = std::max(0, static_cast<int>(kScreenHeight / 2.0 - reach));
    const int bottom = std::min(kScreenHeight, static_cast<int>(kScreenHeight / 2.0 + reach));
    for (int y = top; y < bottom; ++y) {
        const std::int64_t dy2 = 2 * y + 1 - kScreenHeight;
        std::uint8_t* out = weights.data() + static_cast<std::size_t>(y) * kScreenWidth;
        for (int x = left; x < right; ++x) {
            const std::int64_t dx2 = 2 * x + 1 - kScreenWidth;
            const std::int64_t u = (u0 + ((dx2 * kx + dy2 * ky) >> 1)) >> 16;
            const std::int64_t v = (v0 + ((dy2 * kx - dx2 * ky) >> 1)) >> 16;
            if (u < 0 || v < 0 || u >= mask.width || v >= mask.height) continue;
            out[x] = mask.Row(static_cast<int>(v))[u];
        }
    }
}

bool CAlphaC::Start(std::string_view maskName, const CArchive* pictures, float from, float to,
                    bool rotating, std::int32_t time, CDirectDrawSurface* target,
                    CDirectDrawSurface* before, CDirectDrawSurface* after, bool signalAtEnd) {
    fromScale = std::max(from, 0.0f);
    toScale = std::max(to, 0.0f);
    // The step count is the scale distance, truncated; a distance under 1 or a missing picture
    // refuses the start.
    const auto span = static_cast<std::uint32_t>(std::fabs(toScale - fromScale));
    if (span == 0 || !before || !after) return false;
    rotate = rotating ? 1 : 0;
    // Releasing first keeps a mask that fails to load from leaving the previous run's mask in
    // place.
    mask_.Release();
    LoadPlaneFromBmp(mask_, maskName, pictures);
    SetTimeBase(time, span);
    rect = kWholeScreen;
    return Begin(target, before, after, signalAtEnd);
}

void CAlphaC::DrawFrame() {
    const std::uint32_t steps = Steps();
    if (steps == 0) return Show(*oldPic);
    // The product is taken in 64 bits so it cannot wrap; the min/max below stops the scale exactly
    // at toScale, which the equality test at the end needs to finish.
    const float moved = static_cast<float>(std::uint64_t{stepSize} * steps);
    const bool growing = toScale > fromScale;
    const float s =
        growing ? std::min(fromScale + moved, toScale) : std::max(fromScale - moved, toScale);
    // While turning, the angle is the elapsed time modulo 1024: one full turn per 1024 units of
    // Now().
    const int angle = rotate ? static_cast<int>((Now() - startTime) % 1024) : 0;
    DrawMask(weights_, mask_, s, angle);
    // A shrinking mask keeps the old picture inside it.
    if (growing)
        dest->CrossFade(*oldPic, *newPic, weights_);
    else
        dest->CrossFade(*newPic, *oldPic, weights_);
    if (s == toScale) Finish();
}

}  // namespace effects
