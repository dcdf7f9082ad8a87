/*
 * Runs the date window as a task whose EventProc advances one DateState step per call and holds
 * while its token waits on a dissolve. Open makes the three work surfaces and copies the back
 * buffer as the background. EventProc then draws the date into workNew, dissolves it in, holds it,
 * dissolves back to the background and ends the task, which releases the surfaces. WndProc only
 * sets skipRequest, which EventProc reads in the Shown step.
 */
#include "screens/DateWindow.h"

#include "base/FrameTimer.h"
#include "persist/SystemDataRecord.h"

namespace {

constexpr int kTextSize = 48;
constexpr int kNarrow = 24;
constexpr int kWide = 48;
constexpr int kDateX = 240;
constexpr int kDateY = 180;
constexpr int kWeekdayX = 264;
constexpr int kWeekdayY = 230;

}  // namespace

CDateWindow::CDateWindow(const screens::StoryScreenServices& services) : services_(services) {
    name = "CDateWindow::EventProc";
    listenerName = "CDateWindow";
    SetProc(0, &CDateWindow::EventProc);
}

bool CDateWindow::Open(const script::DateRequest& request, CWaitToken& waiter) {
    // `waiter` is attached only after the surfaces exist, and it is set waiting only when Open
    // returns true.
    token.SetNotify(nullptr);
    Start();
    if (!workOld.HasPixels() || !workNew.HasPixels() || !background.HasPixels()) {
        End();
        return false;
    }
    token.SetNotify(&waiter);
    SetDate(request.date.month, request.date.day, request.date.weekday, request.white);
    SetBackground(services_.backBuffer);
    waiter.SetWaiting(true);
    return true;
}

void CDateWindow::Start() {
    // Started again in the sweep in which it ended (the story's next line opens it): it is still
    // linked, and stays linked instead of being unlinked by the end of the sweep.
    killed = false;
    StartTask(PriorityNormal);
    for (CDirectDrawSurface* s : {&workOld, &workNew, &background})
        screens::CreateScreenSurface(*s);
    // Reset so that a skip from an earlier showing cannot cut this one short.
    skipRequest = false;
    state = DateState::Begin;
}

void CDateWindow::SetDate(std::int32_t m, std::int32_t d, std::int32_t w, bool whiteScreen) {
    month = m;
    day = d;
    weekday = w;
    white = whiteScreen;
}

void CDateWindow::SetBackground(CDirectDrawSurface& picture) {
    background.Blt(0, 0, background.Width(), background.Height(), picture, 0, 0, BlendCopy);
}

void CDateWindow::Draw(CDirectDrawSurface& target) {
    // The paper is black unless `white` is set, and the ink is its opposite: white letters on
    // black, or black on white.
    const int paper = white ? 255 : 0;
    const int ink = 255 - paper;
    target.FillRect(0, 0, target.Width(), target.Height(), paper, paper, paper);
    text_.SetFaceName(persist::FieldText(services_.settings.fontName));
    text_.SetStyle(CTextRenderer::kStyleAntialias);
    text_.SetSize(kTextSize, kTextSize);
    text_.SetColor(ink, ink, ink);
    // Month and day go at (240,180) and the weekday at (264,230), in 48-pixel letters spaced by
    // kNarrow and kWide.
    screens::DrawSpaced(text_, target, screens::DateText(month, day), kDateX, kDateY, kNarrow,
                        kWide);
    screens::DrawSpaced(text_, target, screens::WeekdayName(weekday), kWeekdayX, kWeekdayY, kNarrow,
                        kWide);
}

bool CDateWindow::Skipping() const {
    return services_.settings.skipEffects != 0 || (services_.skipMode && services_.skipMode());
}

void CDateWindow::DissolveTo(CDirectDrawSurface& picture) {
    // When skipping, the dissolve is started with 0 ms.
    screens::Dissolve(*this, services_, workOld, picture, Skipping() ? 0 : kDissolveMs);
}

void CDateWindow::EventProc() {
    // A running dissolve holds the current step; otherwise each step takes one call.
    if (token.StillWaiting()) return;
    switch (state) {
        case DateState::Begin:
            state = DateState::DissolveIn;
            return;
        case DateState::DissolveIn:
            Draw(workNew);
            state = DateState::DissolvedIn;
            return DissolveTo(workNew);
        // shownAt is taken only after the dissolve-in has finished, so the hold starts once the
        // date is fully on screen.
        case DateState::DissolvedIn:
            shownAt = Now();
            state = DateState::Shown;
            return;
        case DateState::Shown:
            // For example, shown at 5000 ms, the hold ends on the first call at 6000 ms or later,
            // or sooner on a skip.
            if (Skipping() || skipRequest || Now() - shownAt >= kShownMs)
                state = DateState::DissolveOut;
            return;
        case DateState::DissolveOut:
            state = DateState::Closing;
            // Dissolves back to the picture saved by Open, not to the current back buffer.
            return DissolveTo(background);
        case DateState::Closing:
            return End();
    }
}

void CDateWindow::End() {
    EndTask();
    for (CDirectDrawSurface* s : {&workOld, &workNew, &background}) s->Release();
}

std::int32_t CDateWindow::WndProc(WindowId, std::uint32_t message, std::uint32_t wParam,
                                  std::int32_t) {
    // Input is ignored while a dissolve runs; returning 0 leaves the message unhandled.
    if (token.IsWaiting()) return 0;
    const bool enter = message == platform::WM_KEYUP && wParam == platform::VK_RETURN;
    if (message == platform::WM_KEYUP && !enter) return 1;  // other keys do not shorten it
    if (!enter && message != platform::WM_LBUTTONUP) return 0;
    // Enter or a left click counts only in Shown; in any other step it is swallowed without
    // effect.
    if (state == DateState::Shown) skipRequest = true;
    return 1;
}
