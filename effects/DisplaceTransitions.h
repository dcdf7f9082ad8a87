#pragma once
// The transitions that draw the pictures through a moving displacement: "Raster" sways the rows
// of the old picture in a sine wave, dissolves into the new one while swaying, and lets it settle
// (three phases, a third of the time each); "Water" spreads rings of ripples from the centre of
// the screen while the old picture dissolves into the new one; "Whirl" twists the screen about its
// centre and untwists it into the new picture.
#include <vector>

#include "effects/Transition.h"

namespace effects {

// The common part: 256 steps per phase; a private picture holds the dissolve of the old and new
// pictures, which is drawn displaced.
class CDisplaceTransition : public CTransition {
  protected:
    using CTransition::CTransition;
    bool StartDisplace(std::int32_t time, int phaseCount, CDirectDrawSurface* target,
                       CDirectDrawSurface* before, CDirectDrawSurface* after, bool signalAtEnd);
    void DrawFrame() override;
    // One frame at `level` (0 .. 255) of the current phase.
    virtual void DrawLevel(int level) = 0;
    void ReleaseRun() override;
    // The old and new pictures dissolved at `level` (the old picture itself at 0). A displacement
    // of the dissolve is the dissolve of the two displaced pictures.
    CDirectDrawSurface* Mixed(int level);
    // dest := Mixed(level) displaced: each pixel (x, y) shows the pixel source(x, y, sx, sy) sets.
    template <class Source>
    void DisplaceMixed(int level, Source&& source);

    int phases_ = 1;
    int phase_ = 1;
    std::uint32_t runStart_ = 0;  // the waves move on from here through every phase
    CDirectDrawSurface mixed_;
};

class CRaster : public CDisplaceTransition {
  public:
    static constexpr int kAmplitude = 40;  // pixels at full sway

    CRaster() : CDisplaceTransition("CRaster") {}
    // Each phase takes a third of `time`.
    bool Start(std::int32_t time, CDirectDrawSurface* target, CDirectDrawSurface* before,
               CDirectDrawSurface* after, bool signalAtEnd);

  protected:
    void DrawLevel(int level) override;
};

class CWater : public CDisplaceTransition {
  public:
    static constexpr int kAmplitude = 14;  // pixels at the strongest ripple

    CWater() : CDisplaceTransition("CWater") {}
    bool Start(std::int32_t time, CDirectDrawSurface* target, CDirectDrawSurface* before,
               CDirectDrawSurface* after, bool signalAtEnd);

  protected:
    explicit CWater(const char* className) : CDisplaceTransition(className) {}
    void DrawLevel(int level) override;

    int amplitude_ = kAmplitude;
};

class CWhirl : public CDisplaceTransition {
  public:
    static constexpr int kTwist = 512;  // angle units at the centre at the strongest twist

    CWhirl() : CDisplaceTransition("CWhirl") {}
    bool Start(std::int32_t time, CDirectDrawSurface* target, CDirectDrawSurface* before,
               CDirectDrawSurface* after, bool signalAtEnd);

  protected:
    void DrawLevel(int level) override;
};

}  // namespace effects
