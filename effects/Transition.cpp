/*
 * Implements the base every transition shares. Begin records the surfaces, links the task and
 * tells the registered frame that a transition runs. Each EventProc call then draws one frame
 * through the subclass's DrawFrame until that calls Finish. SetTimeBase splits the duration into
 * steps, and Steps and Amount turn elapsed time into progress. WndProc only records a skip
 * request, which the next EventProc carries out.
 */
#include "effects/Transition.h"

#include <algorithm>
#include <string>

#include "base/FrameTimer.h"
#include "base/Host.h"
#include "task/TaskHost.h"

namespace effects {
namespace {

void TellFrame(bool running) {
    // When no frame has registered, nobody is told.
    if (CTransitionHost* host = base::Host<CTransitionHost>::Get())
        host->SetTransitionRunning(running);
}

}  // namespace

CTransition::CTransition(const char* className) {
    name = std::string(className) + "::EventProc";
    listenerName = className;
    SetProc(0, &CTransition::EventProc);
    token.SetWaiting(true);  // idle
}

bool CTransition::Begin(CDirectDrawSurface* target, CDirectDrawSurface* before,
                        CDirectDrawSurface* after, bool signalAtEnd) {
    if (!target || !TaskHost()) return false;
    dest = target;
    oldPic = before;
    newPic = after;
    wait = signalAtEnd;
    startTime = Now();
    // Started again in the sweep in which it finished: it is still linked, so it stays linked
    // instead of being unlinked by the end of the sweep.
    killed = 0;
    // The skip request is cleared after the task starts, so a request left from an earlier run
    // cannot cut this one short.
    StartTask(PriorityNormal);
    skipRequest = false;
    TellFrame(true);
    return true;
}

void CTransition::SetTimeBase(std::int32_t time, std::uint32_t total) {
    duration = time > 0 ? static_cast<std::uint32_t>(time) : 1;
    // At least one of the two values is always 1. For example, 1000 ms over 500 units gives
    // msPerStep 2 and stepSize 1, while 100 ms over 500 gives msPerStep 1 and stepSize 5. The
    // remainder is lost: 1000 ms over 300 gives msPerStep 3, so the run ends after 900 ms.
    msPerStep = std::max(duration / total, 1u);
    stepSize = std::max(total / duration, 1u);
}

std::uint32_t CTransition::Steps() const {
    return (Now() - startTime) / msPerStep;
}

std::uint32_t CTransition::Amount(std::uint32_t limit) const {
    const std::uint64_t amount = static_cast<std::uint64_t>(stepSize) * Steps();
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(amount, limit));
}

void CTransition::EventProc() {
    if (token.StillWaiting()) return;
    if (skipRequest) {
        skipRequest = false;
        // The skip runs inside the task's own frame, so Finish is never called from WndProc.
        Skip();
        return;
    }
    DrawFrame();
}

std::int32_t CTransition::WndProc(WindowId, std::uint32_t message, std::uint32_t wParam,
                                  std::int32_t) {
    // Input is ignored while the transition is idle or not skippable.
    if (token.IsWaiting() || !skippable) return 0;
    if (message == platform::WM_LBUTTONUP ||
        (message == platform::WM_KEYUP && wParam == platform::VK_RETURN))
        skipRequest = true;
    return 0;
}

void CTransition::Show(CDirectDrawSurface& picture) {
    dest->Blt(rect.left, rect.top, rect.Width(), rect.Height(), picture, rect.left, rect.top,
              BlendCopy);
}

bool CTransition::Capture(CDirectDrawSurface& work, CDirectDrawSurface& from) {
    // A work surface that already has pixels is reused across runs. Only an empty one is created,
    // and a nonzero Create result counts as failure.
    if (!work.HasPixels() && work.Create(kScreenWidth, kScreenHeight) != 0) return false;
    work.Blt(0, 0, kScreenWidth, kScreenHeight, from, 0, 0, BlendCopy);
    return true;
}

void CTransition::DrawFinal() {
    if (newPic) Show(*newPic);
}

void CTransition::Finish() {
    DrawFinal();
    // Without wait, the notify target is cleared before the task ends, so no waiter is signalled.
    if (!wait) token.SetNotify(nullptr);
    EndTask();
    // Private pictures are released only after DrawFinal has used them.
    ReleaseRun();
    TellFrame(false);
}

}  // namespace effects
