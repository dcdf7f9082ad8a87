#pragma once
// "Zoom" and "ZoomR": the new picture grows (or shrinks) about the centre of the screen from one
// scale to another over the old picture; "ZoomR" also turns it once per 1024 scale units.
#include "effects/Transition.h"

namespace effects {

class CZoom : public CTransition {
  public:
    CZoom() : CTransition("CZoom") {}
    // Scales in 1024ths (1024 = actual size; below 0 counts as 0). False when they are equal.
    // The old picture is what `target` shows at the start.
    bool Start(std::int32_t time, float from, float to, bool rotate, CDirectDrawSurface* target,
               CDirectDrawSurface* after, bool signalAtEnd);

    float fromScale = 0;
    float toScale = 0;
    std::int32_t rotate = 0;

  protected:
    void DrawFrame() override;
    void ReleaseRun() override { before_.Release(); }

  private:
    CDirectDrawSurface before_;
};

}  // namespace effects
