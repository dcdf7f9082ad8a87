#pragma once
// "Waip" and "Blind": a front of 16-pixel bands runs across the screen (down, or across for "x");
// behind it a 256-pixel edge goes from the old picture to the new one in 16 stages, as growing
// stripes ("Waip") or as rising blends ("Blind").
#include "effects/Transition.h"

namespace effects {

class CWaip : public CTransition {
  public:
    enum Mode { kStripes = 0, kBlend = 1 };

    CWaip() : CTransition("CWaip") {}
    bool Start(std::int32_t time, bool vertical, Mode mode, CDirectDrawSurface* target,
               CDirectDrawSurface* before, CDirectDrawSurface* after, bool signalAtEnd);

    std::uint32_t total = 0;         // fronts: (extent + 256) / 16
    std::uint32_t stepsPerTick = 1;  // fronts per step
    std::int32_t vertical = 1;
    std::int32_t mode = kStripes;

  protected:
    void DrawFrame() override;
    void ReleaseRun() override { work_.Release(); }

  private:
    void DrawBand(int position, int stage);

    CDirectDrawSurface work_;
    std::uint32_t drawn_ = 0;  // the last front drawn
};

}  // namespace effects
