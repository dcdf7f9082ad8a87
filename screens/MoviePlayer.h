#pragma once
// The opening movie's players. Both are tasks that show the movie full size in the client area
// while the display's own presenting is suspended, and that the player may skip by a click or
// Enter once the caller allowed it:
// - CMovieDxShow (the display draws through its own pixel format): ends at the movie's length or
//   when skipped, and leaves the last picture in the back buffer, so the game goes on from it;
// - CMovieMci (DIB mode): stays on the last picture until the player skips it.
#include <cstdint>
#include <string>
#include <string_view>

#include "screens/MovieStream.h"
#include "task/AppTask.h"

class CMoviePlayer : public CAppTask {
  public:
    // True when playback started; the player then runs as a task.
    virtual bool Open(std::string_view moviePath) = 0;
    // Opens the movie, lets the player skip it and sets `waiter` waiting until it ends. False
    // when it did not start (the player reported why).
    bool Play(std::string_view moviePath, CWaitToken& waiter);
    // Stops the movie and ends the task; nothing when it does not run.
    virtual void End() = 0;
    void SetSkippable(std::int32_t flag) { skippable = flag; }
    // The exit request stops a playing movie.
    void MenuCommand(std::uint32_t id) override;

    std::int32_t skippable = 0;
    std::int32_t signalOnEnd = 1;
    CMovieStream stream;

  protected:
    // Shows the movie's current picture in the client area.
    void ShowPicture();
    // Starts the task with the display's presenting suspended.
    void StartPlaying();
    // Resumes the display's presenting, signals the waiter when asked to and ends the task.
    void EndPlaying();
    bool IsRunning() const;
    static bool IsSkipInput(std::uint32_t message, std::uint32_t wParam);
};

class CMovieDxShow : public CMoviePlayer {
  public:
    CMovieDxShow();
    bool Open(std::string_view moviePath) override;
    void End() override;
    void EventProc();
    std::int32_t WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                         std::int32_t lParam) override;

    std::int32_t skipped = 0;
    std::string path;

  private:
    // The picture on the screen becomes the back buffer's.
    void KeepLastPicture();
};

class CMovieMci : public CMoviePlayer {
  public:
    CMovieMci();
    bool Open(std::string_view moviePath) override;
    void End() override;
    void EventProc();
    std::int32_t WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                         std::int32_t lParam) override;

    std::int32_t finished = 0;
};
