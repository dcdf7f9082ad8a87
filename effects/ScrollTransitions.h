#pragma once
// The pans: "Scroll" moves a screen-sized view in a straight line over a picture larger than the
// screen (the background); "Scroll2" does the same with a foreground picture crossing the view
// faster than the background, and an overlay that fades in and out with the pan.
#include <string_view>

#include "effects/Transition.h"

class CArchive;

namespace effects {

// Where the view starts and ends on the big picture.
struct PanPath {
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class CScroll : public CTransition {
  public:
    CScroll() : CTransition("CScroll") {}
    // False when the path has no length. `after` is drawn at the end (the view at the end point
    // with whatever lies over it); null ends on the view itself.
    bool Start(std::int32_t time, const PanPath& path, CDirectDrawSurface* target,
               CDirectDrawSurface* big, CDirectDrawSurface* after, bool signalAtEnd);

    std::uint32_t length = 0;  // whole pixels from start to end

  protected:
    using CTransition::CTransition;
    void DrawFrame() override;
    void DrawFinal() override;
    // Over the view of each frame; `progress` runs from 0 to 1.
    virtual void DrawOver(double) {}
    // The view's origin after `d` pixels along the path.
    void ViewAt(std::uint32_t d, int& x, int& y) const;
    void DrawView(int x, int y);

    PanPath path_;
    CDirectDrawSurface* big_ = nullptr;
};

// The pictures of "Scroll2" beyond the pan.
struct PanExtras {
    std::string_view foreground;    // crosses the view against the pan, entering and leaving
    std::int32_t foregroundY0 = 0;  // its top at the start and at the end
    std::int32_t foregroundY1 = 0;
    std::string_view overlay;  // over the whole view, faded in and out
};

class CScroll2 : public CScroll {
  public:
    CScroll2() : CScroll("CScroll2") {}
    bool Start(std::int32_t time, const PanPath& path, const PanExtras& extras,
               const CArchive* pictures, CDirectDrawSurface* target, CDirectDrawSurface* big,
               CDirectDrawSurface* after, bool signalAtEnd);

  protected:
    void DrawOver(double progress) override;
    void ReleaseRun() override;

  private:
    CDirectDrawSurface foreground_;
    CDirectDrawSurface overlay_;
    CAlphaPlane overlayAlpha_;  // the overlay's own alpha, faded into overlay_ each frame
    std::int32_t foregroundY0_ = 0;
    std::int32_t foregroundY1_ = 0;
    bool panLeft_ = false;
};

}  // namespace effects
