/*
 * Runs the pans over a picture larger than the screen. Start measures the straight path and sets
 * one time step per pixel of it, then hands the common start the target and the end picture with
 * no before picture. On each frame, DrawFrame turns the elapsed steps into a distance capped at
 * the path's length, ViewAt maps that distance to the view's origin, DrawView copies that
 * screen-sized part of the big picture, and DrawOver lets a subclass draw on top. The frame that
 * reaches the length finishes the run. CScroll2 loads its foreground and overlay before the shared
 * start, and frees them at each new start and through ReleaseRun.
 */
#include "effects/ScrollTransitions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace effects {

bool CScroll::Start(std::int32_t time, const PanPath& path, CDirectDrawSurface* target,
                    CDirectDrawSurface* big, CDirectDrawSurface* after, bool signalAtEnd) {
    const double dx = static_cast<double>(path.x1) - path.x0;
    const double dy = static_cast<double>(path.y1) - path.y0;
    // The Euclidean distance is truncated to whole pixels and capped at 1e9 so the cast fits. For
    // example, (0,0) to (300,400) gives 500.
    length = static_cast<std::uint32_t>(std::min(std::hypot(dx, dy), 1e9));
    // A length of 0 would divide by zero in SetTimeBase and in the progress of DrawFrame, so it
    // starts nothing. A big picture without pixels also starts nothing.
    if (length == 0 || !big || !big->HasPixels()) return false;
    path_ = path;
    big_ = big;
    // Total is the length in pixels. For example, 500 pixels over 1000 ms gives msPerStep 2 and
    // stepSize 1, so the view moves one pixel every 2 ms.
    SetTimeBase(time, length);
    rect = kWholeScreen;
    // There is no before picture, because each frame draws the whole view itself.
    return Begin(target, nullptr, after, signalAtEnd);
}

void CScroll::ViewAt(std::uint32_t d, int& x, int& y) const {
    // At or past the length, the view sits exactly on the end point, so truncation along the angle
    // cannot leave it a pixel short.
    if (d >= length) {
        x = path_.x1;
        y = path_.y1;
        return;
    }
    // The direction from the two distances, with the signs of the two moves.
    const double angle = std::atan2(std::abs(path_.y1 - path_.y0), std::abs(path_.x1 - path_.x0));
    const double sx = path_.x1 < path_.x0 ? -1 : 1;
    const double sy = path_.y1 < path_.y0 ? -1 : 1;
    // For (0,0) to (300,400) with d = 250, the angle is atan2(400, 300), with cos 0.6 and sin 0.8,
    // which gives (150, 200). The casts truncate toward zero.
    x = static_cast<int>(path_.x0 + sx * d * std::cos(angle));
    y = static_cast<int>(path_.y0 + sy * d * std::sin(angle));
}

void CScroll::DrawView(int x, int y) {
    // Beyond the big picture the view is black.
    if (x < 0 || y < 0 || x + kScreenWidth > big_->Width() || y + kScreenHeight > big_->Height())
        dest->FillRect(0, 0, kScreenWidth, kScreenHeight, 0, 0, 0);
    dest->Blt(0, 0, kScreenWidth, kScreenHeight, *big_, x, y, BlendCopy);
}

void CScroll::DrawFrame() {
    // The product is taken in 64 bits and capped at the length, so the last frame lands exactly on
    // d == length.
    const std::uint32_t d = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t{stepSize} * Steps(), length));
    int x = 0, y = 0;
    ViewAt(d, x, y);
    DrawView(x, y);
    // Progress is d / length, running 0 to 1. For example, 250 / 500 gives 0.5.
    DrawOver(static_cast<double>(d) / length);
    // Only the frame whose distance reached the length ends the run. Finish then draws DrawFinal.
    if (d == length) Finish();
}

void CScroll::DrawFinal() {
    // With an end picture, the run ends on that picture. Otherwise the view at the end point
    // stays.
    if (newPic) return Show(*newPic);
    DrawView(path_.x1, path_.y1);
}

bool CScroll2::Start(std::int32_t time, const PanPath& path, const PanExtras& extras,
                     const CArchive* pictures, CDirectDrawSurface* target, CDirectDrawSurface* big,
                     CDirectDrawSurface* after, bool signalAtEnd) {
    // Pictures from an earlier run are freed first, so a foreground or overlay that is absent this
    // time is not drawn.
    ReleaseRun();
    foregroundY0_ = extras.foregroundY0;
    foregroundY1_ = extras.foregroundY1;
    panLeft_ = path.x1 < path.x0;
    // Pictures that cannot be read are left out.
    if (!extras.foreground.empty()) foreground_.CreateFromFile(extras.foreground, pictures);
    // The overlay is used only when it loaded (result 0) and has pixels. Its alpha is kept aside
    // because DrawOver rewrites overlay_.alpha on every frame.
    if (!extras.overlay.empty() && overlay_.CreateFromFile(extras.overlay, pictures) == 0 &&
        overlay_.HasPixels()) {
        overlayAlpha_.Create(overlay_.Width(), overlay_.Height());
        overlayAlpha_.CopyRect(0, 0, overlay_.Width(), overlay_.Height(), overlay_.alpha, 0, 0);
        // An overlay without alpha gets a fully opaque original, so the fade covers its whole
        // area.
        if (!overlay_.hasAlpha) overlayAlpha_.Fill(255);
    }
    return CScroll::Start(time, path, target, big, after, signalAtEnd);
}

void CScroll2::DrawOver(double progress) {
    if (foreground_.HasPixels()) {
        // The foreground enters on the side the view moves towards and leaves on the other.
        const int w = foreground_.Width();
        const double travelled = progress * (kScreenWidth + w);
        // When panning left, the left edge runs from -w to the screen width; otherwise it runs
        // from the screen width to -w. Either way, at progress 0 and 1 the foreground lies just
        // off the screen.
        const int x = panLeft_ ? static_cast<int>(-w + travelled)
                               : static_cast<int>(kScreenWidth - travelled);
        // The top moves linearly from foregroundY0_ to foregroundY1_ with progress.
        const int y = static_cast<int>(foregroundY0_ + (foregroundY1_ - foregroundY0_) * progress);
        dest->Blt(x, y, w, foreground_.Height(), foreground_, 0, 0,
                  foreground_.hasAlpha ? BlendAlpha : BlendColorKey);
    }
    if (overlay_.HasPixels()) {
        // The strength follows a sine arch: 0 at both ends, 255 at progress 0.5, and about 180 at
        // 0.25.
        const auto strength = static_cast<int>(255 * std::sin(std::numbers::pi * progress));
        for (int y = 0; y < overlayAlpha_.height; ++y) {
            const std::uint8_t* from = overlayAlpha_.Row(y);
            std::uint8_t* to = overlay_.alpha.Row(y);
            // Each value is scaled from the kept original, not from the last frame, so the fades
            // do not compound. For example, 200 at strength 128 gives 100.
            for (int x = 0; x < overlayAlpha_.width; ++x) to[x] = from[x] * strength / 255;
        }
        dest->Blt(0, 0, overlay_.Width(), overlay_.Height(), overlay_, 0, 0, BlendAlpha);
    }
}

void CScroll2::ReleaseRun() {
    foreground_.Release();
    overlay_.Release();
    overlayAlpha_.Release();
}

}  // namespace effects
