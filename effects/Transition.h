#pragma once
// The part every transition shares: a task that draws one frame of a scene change per frame into
// the presented surface, signals the task waiting for it when it ends, and can be cut short by a
// click or the Enter key. Each transition exists once and is started again for every change.
#include <cstdint>

#include "effects/EffectTables.h"
#include "graphics/DirectDrawSurface.h"
#include "graphics/Rect.h"
#include "task/AppTask.h"

namespace effects {

inline constexpr Rect kWholeScreen{0, 0, kScreenWidth, kScreenHeight};

// What transitions tell the application frame: whether a transition or screen effect runs. The
// frame registers itself (base::Host<CTransitionHost>) when it is made.
class CTransitionHost {
  public:
    virtual ~CTransitionHost() = default;
    virtual void SetTransitionRunning(bool running) = 0;
};

class CTransition : public CAppTask {
  public:
    // `className` names the task ("CCross" gives "CCross::EventProc") and the listener.
    explicit CTransition(const char* className);

    // True while the transition runs (from a start to its end).
    bool IsRunning() const { return !token.IsWaiting(); }
    void SetSkippable(bool flag) { skippable = flag; }

    // The frame: a signalled token ends a wait; a skip request finishes; otherwise one frame of
    // the particular transition.
    void EventProc();
    // A left-button release or the Enter key (on release) asks for the skip while skippable.
    // Always 0: the message goes on to the next listener.
    std::int32_t WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                         std::int32_t lParam) override;

    bool skipRequest = false;
    bool skippable = false;
    bool wait = true;  // signal the waiting task at the end
    std::uint32_t startTime = 0;
    std::uint32_t duration = 1;  // milliseconds, 1 when 0 was given
    std::uint32_t msPerStep = 1;
    std::uint32_t stepSize = 1;
    Rect rect = kWholeScreen;              // where the change is drawn
    CDirectDrawSurface* dest = nullptr;    // the surface presented each frame
    CDirectDrawSurface* oldPic = nullptr;  // the picture before the change
    CDirectDrawSurface* newPic = nullptr;  // the picture after it

  protected:
    // The common start: records the surfaces and the start time, links the task and registers
    // its listener, clears the wait and the skip request and tells the frame that a transition
    // runs. False (nothing started) without a destination or without a frame to run in.
    bool Begin(CDirectDrawSurface* target, CDirectDrawSurface* before, CDirectDrawSurface* after,
               bool signalAtEnd);
    // duration = time (1 when 0 or less); msPerStep = duration / total and stepSize = total /
    // duration, each at least 1.
    void SetTimeBase(std::int32_t time, std::uint32_t total);
    // Steps elapsed since startTime.
    std::uint32_t Steps() const;
    // stepSize x steps, at most `limit`.
    std::uint32_t Amount(std::uint32_t limit) const;
    // The final picture drawn, the waiting task signalled (when `wait`), the task ended, private
    // pictures released and the frame told that no transition runs.
    void Finish();
    // Copies `picture` into dest over the transition's rectangle.
    void Show(CDirectDrawSurface& picture);
    // `work` := a screen-sized copy of `from` (created when it has no pixels). False without
    // memory.
    static bool Capture(CDirectDrawSurface& work, CDirectDrawSurface& from);

    // One frame of the particular transition; calls Finish() when the change is complete.
    virtual void DrawFrame() = 0;
    // A skip request: finishes at once unless the transition says otherwise.
    virtual void Skip() { Finish(); }
    // The end picture: newPic over the rectangle.
    virtual void DrawFinal();
    // Frees what the run allocated for itself.
    virtual void ReleaseRun() {}
};

}  // namespace effects
