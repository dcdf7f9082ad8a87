/*
 * Runs the two dissolves. CCross blends old into new inside a rectangle; CCross2 blends the new
 * picture over the screen's current contents each frame. Both spread 256 steps over the given time
 * and finish when the alpha reaches 255.
 */
#include "effects/CrossTransitions.h"

namespace effects {

bool CCross::Start(std::int32_t time, CDirectDrawSurface* target, CDirectDrawSurface* before,
                   CDirectDrawSurface* after, bool signalAtEnd, Rect area) {
    if (!before || !after) return false;
    rect = area;
    SetTimeBase(time, 256);
    return Begin(target, before, after, signalAtEnd);
}

void CCross::DrawFrame() {
    if (Steps() == 0) return Show(*oldPic);
    const std::uint32_t alpha = Amount(255);
    dest->OpacityBlt(*oldPic, rect.left, rect.top, rect.Width(), rect.Height(), *newPic, rect.left,
                     rect.top, static_cast<int>(alpha));
    if (alpha == 255) Finish();
}

bool CCross2::Start(std::int32_t time, CDirectDrawSurface* target, CDirectDrawSurface* after,
                    bool signalAtEnd) {
    if (!after) return false;
    rect = kWholeScreen;
    // Cleared so that a skip left over from an earlier run does not end this one at its first
    // frame.
    finishNext_ = 0;
    SetTimeBase(time, 256);
    return Begin(target, nullptr, after, signalAtEnd);
}

void CCross2::DrawFrame() {
    if (finishNext_) return Finish();
    if (Steps() == 0) return;
    const std::uint32_t alpha = Amount(255);
    // Blending dest with itself makes each frame's blend start from the previous frame's result,
    // so the alphas compound.
    dest->OpacityBlt(*dest, rect.left, rect.top, rect.Width(), rect.Height(), *newPic, rect.left,
                     rect.top, static_cast<int>(alpha));
    if (alpha == 255) Finish();
}

void CCross2::Skip() {
    if (finishNext_) return Finish();  // a second request before the end frame
    Show(*newPic);
    finishNext_ = 1;
}

}  // namespace effects
