#include "effects/DisplaceTransitions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "base/FrameTimer.h"
#include "graphics/PixelFormat.h"
#include "graphics/SurfaceView.h"

namespace effects {
namespace {

constexpr int kCentreX = kScreenWidth / 2;
constexpr int kCentreY = kScreenHeight / 2;
constexpr int kSineMask = 4095;  // one turn of the fine sine table

// Rows of `in` moved sideways by shift(y) pixels into `out`, wrapping around the row.
template <class F, class Shift>
void ShiftRows(const PixelView& out, const PixelView& in, Shift&& shift) {
    for (int y = 0; y < out.height; ++y) {
        int dx = shift(y) % out.width;
        if (dx < 0) dx += out.width;
        const auto head = static_cast<std::size_t>(out.width - dx) * F::kBytes;
        std::memcpy(out.Row(y) + static_cast<std::size_t>(dx) * F::kBytes, in.Row(y), head);
        std::memcpy(out.Row(y), in.Row(y) + head, static_cast<std::size_t>(dx) * F::kBytes);
    }
}

// Every output pixel takes the input pixel at source(x, y, &sx, &sy) (kept on the screen).
template <class F, class Source>
void Displace(const PixelView& out, const PixelView& in, Source&& source) {
    for (int y = 0; y < out.height; ++y) {
        std::uint8_t* row = out.Row(y);
        for (int x = 0; x < out.width; ++x) {
            int sx = x, sy = y;
            source(x, y, sx, sy);
            sx = std::clamp(sx, 0, out.width - 1);
            sy = std::clamp(sy, 0, out.height - 1);
            std::memcpy(row + x * F::kBytes, in.At<F>(sx, sy), F::kBytes);
        }
    }
}

// sin(pi x level / 255): the strength of a displacement that rises and settles over a phase.
double Swell(int level) {
    return std::sin(std::numbers::pi * level / 255.0);
}

}  // namespace

bool CDisplaceTransition::StartDisplace(std::int32_t time, int phaseCount,
                                        CDirectDrawSurface* target, CDirectDrawSurface* before,
                                        CDirectDrawSurface* after, bool signalAtEnd) {
    if (!before || !after) return false;
    if (!mixed_.HasPixels() && mixed_.Create(kScreenWidth, kScreenHeight) != 0) return false;
    phases_ = phaseCount;
    phase_ = 1;
    runStart_ = Now();
    SetTimeBase(std::max(time / phaseCount, 1), 256);
    rect = kWholeScreen;
    return Begin(target, before, after, signalAtEnd);
}

void CDisplaceTransition::DrawFrame() {
    const std::uint32_t steps = Steps();
    if (phase_ == 1 && steps == 0) return Show(*oldPic);
    const int level = static_cast<int>(Amount(255));
    DrawLevel(level);
    if (level < 255) return;
    if (phase_ == phases_) return Finish();
    ++phase_;
    startTime = Now();
}

void CDisplaceTransition::ReleaseRun() {
    mixed_.Release();
}

CDirectDrawSurface* CDisplaceTransition::Mixed(int level) {
    // A picture rippled in place (the screen effect) needs no dissolve.
    if (level == 0 || oldPic == newPic) return oldPic;
    mixed_.OpacityBlt(*oldPic, 0, 0, kScreenWidth, kScreenHeight, *newPic, 0, 0, level);
    return &mixed_;
}

template <class Source>
void CDisplaceTransition::DisplaceMixed(int level, Source&& source) {
    CDirectDrawSurface* picture = Mixed(level);
    PixelView out, in;
    if (LockViews(*dest, out, picture, &in) != BltResult::Done) return;
    dest->AddDirty(kWholeScreen);
    DispatchFormat(out.format, [&](auto format) { Displace<decltype(format)>(out, in, source); });
}

bool CRaster::Start(std::int32_t time, CDirectDrawSurface* target, CDirectDrawSurface* before,
                    CDirectDrawSurface* after, bool signalAtEnd) {
    return StartDisplace(time, 3, target, before, after, signalAtEnd);
}

// Phase 1 sways the old picture harder and harder, phase 2 dissolves into the new picture at full
// sway, phase 3 lets the new picture settle. The wave travels down the screen.
void CRaster::DrawLevel(int level) {
    const double amplitude = phase_ == 1   ? kAmplitude * level / 255.0
                             : phase_ == 2 ? kAmplitude
                                           : kAmplitude * (255 - level) / 255.0;
    CDirectDrawSurface* source = phase_ == 1 ? oldPic : phase_ == 2 ? Mixed(level) : newPic;
    const std::vector<float>& sine = EffectTables().sine;
    const std::uint32_t travel = (Now() - runStart_) / 2;
    PixelView out, in;
    if (LockViews(*dest, out, source, &in) != BltResult::Done) return;
    dest->AddDirty(kWholeScreen);
    DispatchFormat(out.format, [&](auto format) {
        ShiftRows<decltype(format)>(out, in, [&](int y) {
            const std::size_t i = (static_cast<std::uint32_t>(y) * 24 + travel) & kSineMask;
            return static_cast<int>(std::lround(amplitude * sine[i]));
        });
    });
}

bool CWater::Start(std::int32_t time, CDirectDrawSurface* target, CDirectDrawSurface* before,
                   CDirectDrawSurface* after, bool signalAtEnd) {
    return StartDisplace(time, 1, target, before, after, signalAtEnd);
}

// Rings of ripples run outwards; each pixel moves along its line from the centre by the ring's
// height, which swells and settles over the change while the pictures dissolve.
void CWater::DrawLevel(int level) {
    const CEffectTables& tables = EffectTables();
    const double strength = amplitude_ * Swell(level);
    const std::uint32_t travel = (Now() - runStart_) * 3;
    int ring[1024];  // ripple height by distance, in 1024ths of a pixel
    for (std::size_t d = 0; d < 1024; ++d)
        ring[d] = static_cast<int>(1024 * strength * tables.sine[(d * 40 - travel) & kSineMask]);
    DisplaceMixed(level, [&](int x, int y, int& sx, int& sy) {
        const std::size_t i = static_cast<std::size_t>(y) * kScreenWidth + x;
        const int height = ring[tables.centreDistance[i] & 1023];
        const std::size_t a = tables.centreAngle[i] & 1023;
        sx = x + ((height * tables.cos1024[a]) >> 20);
        sy = y + ((height * tables.sin1024[a]) >> 20);
    });
}

bool CWhirl::Start(std::int32_t time, CDirectDrawSurface* target, CDirectDrawSurface* before,
                   CDirectDrawSurface* after, bool signalAtEnd) {
    return StartDisplace(time, 1, target, before, after, signalAtEnd);
}

// Each pixel turns about the centre by a twist that is strongest at the centre and fades towards
// the corners; the twist swells and settles over the change while the pictures dissolve.
void CWhirl::DrawLevel(int level) {
    const CEffectTables& tables = EffectTables();
    const double strength = kTwist * Swell(level);
    int cosTwist[1024], sinTwist[1024];  // 1024ths, by distance from the centre
    for (std::size_t d = 0; d < 1024; ++d) {
        const double near = (1023.0 - static_cast<double>(d)) / 1023.0;
        const auto turn = static_cast<std::size_t>(std::lround(strength * near * near)) & 1023;
        cosTwist[d] = tables.cos1024[turn];
        sinTwist[d] = tables.sin1024[turn];
    }
    DisplaceMixed(level, [&](int x, int y, int& sx, int& sy) {
        const std::size_t d =
            tables.centreDistance[static_cast<std::size_t>(y) * kScreenWidth + x] & 1023;
        const int dx = x - kCentreX, dy = y - kCentreY;
        sx = kCentreX + ((dx * cosTwist[d] - dy * sinTwist[d]) >> 10);
        sy = kCentreY + ((dx * sinTwist[d] + dy * cosTwist[d]) >> 10);
    });
}

}  // namespace effects
