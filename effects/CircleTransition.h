#pragma once
// "Circle": the new picture opens from the centre of the screen as a soft-edged circle, or, with
// "Inside", closes in from the edges towards the centre.
#include <vector>

#include "effects/Transition.h"

namespace effects {

class CCircle : public CTransition {
  public:
    enum Mode { kInside = 0, kOutward = 1 };

    CCircle() : CTransition("CCircle") {}
    bool Start(std::int32_t time, Mode mode, CDirectDrawSurface* target, CDirectDrawSurface* before,
               CDirectDrawSurface* after, bool signalAtEnd);

    std::int32_t mode = kOutward;

  protected:
    void DrawFrame() override;

  private:
    // The mask for progress t (0 .. 1023), computed once per 4 x 4 block.
    void BuildMask(int t);

    std::vector<std::uint8_t> mask_;  // one weight per screen pixel, kept for every run
};

}  // namespace effects
