#pragma once
// The dissolves: "Cross" blends the old picture into the new one at a rising constant alpha;
// "Cross2" lays the new picture over whatever the screen holds, so the change compounds.
#include "effects/Transition.h"

namespace effects {

class CCross : public CTransition {
  public:
    CCross() : CTransition("CCross") {}
    // 256 steps over `time` ms inside `area` (the whole screen by default). False when a picture
    // is missing.
    bool Start(std::int32_t time, CDirectDrawSurface* target, CDirectDrawSurface* before,
               CDirectDrawSurface* after, bool signalAtEnd, Rect area = kWholeScreen);

  protected:
    void DrawFrame() override;
};

class CCross2 : public CTransition {
  public:
    CCross2() : CTransition("CCross2") {}
    bool Start(std::int32_t time, CDirectDrawSurface* target, CDirectDrawSurface* after,
               bool signalAtEnd);

  protected:
    void DrawFrame() override;
    // Shows the new picture at once and finishes on the next frame.
    void Skip() override;

  private:
    std::int32_t finishNext_ = 0;
};

}  // namespace effects
