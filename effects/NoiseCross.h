#pragma once
// "NoiseC": the old picture dissolves into flickering grey noise in the first half of the time,
// and the noise dissolves into the new picture in the second half.
#include "effects/Transition.h"

namespace effects {

class CNoiseC : public CTransition {
  public:
    CNoiseC() : CTransition("CNoiseC") {}
    bool Start(std::int32_t time, CDirectDrawSurface* target, CDirectDrawSurface* before,
               CDirectDrawSurface* after, bool signalAtEnd);

    std::int32_t phase = 1;  // 1: old into noise; 2: noise into new

  protected:
    void DrawFrame() override;
    void ReleaseRun() override { noise_.Release(); }

  private:
    CDirectDrawSurface noise_;
};

}  // namespace effects
