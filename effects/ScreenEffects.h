#pragma once
// The screen effects an "Effect" line runs over the picture on screen, each a task of the
// transitions' shape that ends on the picture itself: "Rotate" turns it once about the centre,
// "Shake" jolts it, "Blur" zooms it leaving a fading trail, "Blur2" smears it along one axis and
// "Water" ripples it.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "effects/ChangeArguments.h"
#include "effects/DisplaceTransitions.h"
#include "effects/Transition.h"

class CWaitToken;

namespace effects {

// One full turn in 1024 steps; the picture on screen turns with them and ends where it began.
class CRotate : public CTransition {
  public:
    CRotate() : CTransition("CRotate") {}
    // `reverse` turns the other way.
    bool Start(std::int32_t time, bool reverse, CDirectDrawSurface* target,
               CDirectDrawSurface* source, bool signalAtEnd);

    bool reverse = false;

  protected:
    void DrawFrame() override;
};

// Repeats of 17 steps of 45 ms, each step moving the picture by a shrinking distance, to and fro,
// the uncovered strips black; the last step of a repeat shows the picture in place.
class CShake : public CTransition {
  public:
    enum Axis { kX = 0, kY = 1, kBoth = 2 };
    static constexpr int kSteps = 17;
    static constexpr std::uint32_t kStepMs = 45;

    CShake() : CTransition("CShake") {}
    bool Start(Axis shakeAxis, std::int32_t repeatCount, CDirectDrawSurface* target,
               CDirectDrawSurface* source, bool signalAtEnd);
    // The distance of step `i` in pixels.
    static int Displacement(int i);

    Axis axis = kX;
    std::int32_t repeats = 1;  // repeats left, the running one included
    int step = 0;
    int sign = 1;  // the horizontal direction of a diagonal step
    std::uint32_t lastStep = 0;

  protected:
    void DrawFrame() override;

  private:
    void DrawStep();
};

// The picture zoomed from one scale to another (rotating with it when asked), each frame mixed
// over the last so that it leaves a fading trail.
class CBlur : public CTransition {
  public:
    CBlur() : CTransition("CBlur") {}
    // Scales in 1024ths; `trail` is the share (0 .. 255) of the last frame kept in the next.
    // False, and nothing changes, when the scales are equal.
    bool Start(std::int32_t time, float from, float to, CDirectDrawSurface* target,
               CDirectDrawSurface* source, std::int32_t trail, bool rotate, bool signalAtEnd);

    float from = 1024.0f;
    float to = 1024.0f;
    std::int32_t trail = 128;
    bool rotate = false;

  protected:
    void DrawFrame() override;
    void ReleaseRun() override;

  private:
    CDirectDrawSurface drawn_;
    std::array<CDirectDrawSurface, 2> mixed_;
    int current_ = 0;
};

// The picture mixed again and again with itself moved along one axis, by a distance that grows
// to a tenth of the screen: a smear that lengthens over the time.
class CBlur2 : public CTransition {
  public:
    CBlur2() : CTransition("CBlur2") {}
    // `share` is the weight (0 .. 255) of the moved copy in each mix.
    bool Start(std::int32_t time, CDirectDrawSurface* target, CDirectDrawSurface* source,
               bool vertical, std::int32_t share, bool signalAtEnd);

    bool vertical = false;
    std::int32_t share = 128;
    int extent = kScreenWidth;

  protected:
    void DrawFrame() override;
    void ReleaseRun() override;

  private:
    std::array<CDirectDrawSurface, 3> work_;
    int current_ = 0;
};

// The "Water" transition's ripples over the picture on screen alone.
class CWaterEffect : public CWater {
  public:
    CWaterEffect() : CWater("CWaterEffect") {}
    // `strength` is the height of the strongest ripple in pixels (the transition's when 0 or
    // less).
    bool Start(std::int32_t time, std::int32_t strength, CDirectDrawSurface* target,
               CDirectDrawSurface* source, bool signalAtEnd);
};

class CScreenEffects {
  public:
    CScreenEffects();
    CScreenEffects(const CScreenEffects&) = delete;
    CScreenEffects& operator=(const CScreenEffects&) = delete;

    // Starts the effect named by argument 1 over `source`, drawing into `dest`, skippable and
    // signalling `waiter`, which is set waiting. False when nothing started (an unknown name, or
    // a start the effect refuses): the picture stays and nobody waits.
    bool Start(const ChangeArguments& args, CDirectDrawSurface* dest, CDirectDrawSurface* source,
               CWaitToken* waiter);
    // The effect of that name (compared without regard to case), or null.
    CTransition* Find(std::string_view name);

    CRotate rotate;
    CShake shake;
    CBlur blur;
    CBlur2 blur2;
    CWaterEffect water;

  private:
    using Starter = std::function<bool(const ChangeArguments&, CDirectDrawSurface* dest,
                                       CDirectDrawSurface* source)>;
    struct Entry {
        std::string_view name;
        CTransition* effect;
        Starter start;
    };
    const Entry* FindEntry(std::string_view name) const;

    std::vector<Entry> entries_;
};

}  // namespace effects
