#pragma once
// One instance of every transition, created by the application at start-up and reused, and the
// start of the transition a script's "UpDate" line names.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "effects/AlphaCross.h"
#include "effects/ChangeArguments.h"
#include "effects/CircleTransition.h"
#include "effects/CrossTransitions.h"
#include "effects/DisplaceTransitions.h"
#include "effects/InstantChange.h"
#include "effects/NoiseCross.h"
#include "effects/PatternTransition.h"
#include "effects/RuleTransitions.h"
#include "effects/ScreenEffects.h"
#include "effects/ScrollTransitions.h"
#include "effects/WipeTransition.h"
#include "effects/ZoomTransition.h"

class CArchive;
class CWaitToken;

namespace effects {

// The pictures of one scene change.
struct ChangePictures {
    CDirectDrawSurface* dest = nullptr;        // the surface presented each frame
    CDirectDrawSurface* oldPic = nullptr;      // the screen before the change
    CDirectDrawSurface* newPic = nullptr;      // the screen after it
    CDirectDrawSurface* background = nullptr;  // the background's own picture, for the pans
};

class CTransitions {
  public:
    // Pictures, masks and rules come from `pictures`, "InstantChange.csv" from `scripts` (null
    // reads loose files). Builds the effect tables.
    CTransitions(const CArchive* scripts, const CArchive* pictures);
    CTransitions(const CTransitions&) = delete;
    CTransitions& operator=(const CTransitions&) = delete;

    // Reads "InstantChange.csv" for the animations (start-up). False after the message box.
    bool LoadInstantChangeTable() { return instantChange.LoadTable(scripts_); }
    // An empty name and "Normal" change the screen at once.
    static bool ShowsAtOnce(std::string_view name);
    // Starts the transition named by argument 1, skippable and signalling `waiter`, which is set
    // waiting. False when nothing started (an unknown name, or a start the transition refuses):
    // the caller shows the new picture at once.
    bool Start(const ChangeArguments& args, const ChangePictures& pictures, CWaitToken* waiter);
    // The transition of that name (compared without regard to case), or null.
    CTransition* Find(std::string_view name);

    CCross cross;
    CCross2 cross2;
    CWaip waip;  // also "Blind"
    CCircle circle;
    CZoom zoom;  // also "ZoomR"
    CRaster raster;
    CWhirl whirl;
    CAlphaC alphaC;
    CWater water;
    CNoiseC noiseC;
    CScroll scroll;
    CScroll2 scroll2;
    CImageCross imageCross;
    CImageBlind imageBlind;
    CImageCross2 imageCross2;
    CPattern pattern;
    CInstantChange instantChange;
    // The screen effects of "Effect" lines.
    CScreenEffects screenEffects;

  private:
    using Starter = std::function<bool(const ChangeArguments&, const ChangePictures&)>;
    struct Entry {
        std::string_view name;
        CTransition* transition;
        Starter start;
    };
    const Entry* FindEntry(std::string_view name) const;

    const CArchive* scripts_;
    const CArchive* pictures_;
    std::vector<Entry> entries_;
};

}  // namespace effects
