#pragma once
// The date window of the story's "Date": the day's month, day and weekday in large letters on a
// plain black (or white) screen, dissolved in and out over what the screen showed, and shown for
// at most a second. Enter or a click ends it sooner once it is fully shown; the story waits.
#include <cstdint>

#include "screens/StoryScreen.h"
#include "script/StoryScreens.h"

// The window's steps, by their numbers.
enum class DateState : std::int32_t {
    Begin = 0,
    DissolveIn = 1,
    DissolvedIn = 2,
    Shown = 3,  // at most kShownMs
    DissolveOut = 4,
    Closing = 5,
};

class CDateWindow : public CAppTask {
  public:
    static constexpr std::uint32_t kShownMs = 1000;
    static constexpr std::uint32_t kDissolveMs = 1000;

    explicit CDateWindow(const screens::StoryScreenServices& services);

    // Starts the window over the back buffer for that date and makes `waiter` wait until it has
    // closed. False when its pictures cannot be made.
    bool Open(const script::DateRequest& request, CWaitToken& waiter);

    void Start();
    void SetDate(std::int32_t month, std::int32_t day, std::int32_t weekday, bool white);
    void SetBackground(CDirectDrawSurface& picture);
    // The date and weekday on the plain screen.
    void Draw(CDirectDrawSurface& target);

    void EventProc();
    std::int32_t WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                         std::int32_t lParam) override;

    CDirectDrawSurface background;  // what the screen showed before
    CDirectDrawSurface workOld;
    CDirectDrawSurface workNew;
    bool skipRequest = false;
    DateState state = DateState::Begin;
    std::int32_t month = 0;
    std::int32_t day = 0;
    std::int32_t weekday = 0;
    bool white = false;
    std::uint32_t shownAt = 0;

  private:
    // Effects skipped by the setting, or the story skipping.
    bool Skipping() const;
    void DissolveTo(CDirectDrawSurface& picture);
    void End();

    screens::StoryScreenServices services_;
    CTextRenderer text_;
};
