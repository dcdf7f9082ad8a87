#pragma once
// "AlphaC": a grey mask picture, centred on the screen, grows (or shrinks) from one scale to
// another, turning when asked; where it is white the new picture shows. A shrinking mask holds
// the old picture inside it instead.
#include <string_view>
#include <vector>

#include "effects/Transition.h"
#include "graphics/AlphaPlane.h"

class CArchive;

namespace effects {

class CAlphaC : public CTransition {
  public:
    CAlphaC() : CTransition("CAlphaC") {}
    // Scales in 1024ths. False when they are equal. A mask that cannot be read leaves the change
    // without a mask: the old picture stays until the end.
    bool Start(std::string_view maskName, const CArchive* pictures, float from, float to,
               bool rotate, std::int32_t time, CDirectDrawSurface* target,
               CDirectDrawSurface* before, CDirectDrawSurface* after, bool signalAtEnd);

    float fromScale = 0;
    float toScale = 0;
    std::int32_t rotate = 0;

  protected:
    void DrawFrame() override;
    void ReleaseRun() override { mask_.Release(); }

  private:
    CAlphaPlane mask_;
    std::vector<std::uint8_t> weights_;
};

// Draws `mask` into the screen-sized `weights` (cleared first), centred, scaled by scale / 1024
// and turned by `angle` (1024 a turn), nearest sample.
void DrawMask(std::vector<std::uint8_t>& weights, const CAlphaPlane& mask, float scale, int angle);

}  // namespace effects
