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

#include "graphics/Draw.h"
#include "platform/audio/Mixer.h"
#include "screens/MovieStream.h"
#include "task/AppTask.h"

// What a movie player needs of the application: the display it suspends and leaves the last
// picture in, the sound device the movie's sound plays on, and the main window's message filter.
class CMovieHost {
  public:
    virtual ~CMovieHost() = default;
    virtual CDraw& Display() = 0;
    virtual platform::Mixer* SoundDevice() = 0;
    // Messages of that number do not reach the game; 0 lets every message through.
    virtual void SwallowMessage(std::uint32_t message) = 0;
};

class CMoviePlayer : public CAppTask {
  public:
    explicit CMoviePlayer(CMovieHost& host) : host_(host) {}

    // True when playback started; the player then runs as a task.
    virtual bool Open(std::string_view moviePath) = 0;
    // Opens the movie, lets the player skip it and sets `waiter` waiting until it ends. False
    // when it did not start (the player reported why).
    bool Play(std::string_view moviePath, CWaitToken& waiter);
    // Stops the movie and ends the task; nothing when it does not run.
    virtual void End() = 0;
    void SetSkippable(bool flag) { skippable = flag; }
    // The exit request stops a playing movie.
    void MenuCommand(std::uint32_t id) override;

    bool skippable = false;
    bool signalOnEnd = true;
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
    // Opens the movie at the display's size.
    CMovieStream::OpenResult OpenStream(std::string_view moviePath);
    bool RunStream() { return stream.Run(host_.SoundDevice()); }

    CMovieHost& host_;
};

class CMovieDxShow : public CMoviePlayer {
  public:
    explicit CMovieDxShow(CMovieHost& host);
    bool Open(std::string_view moviePath) override;
    void End() override;
    void EventProc();
    std::int32_t WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                         std::int32_t lParam) override;

    bool skipped = false;
    std::string path;

  private:
    // The picture on the screen becomes the back buffer's.
    void KeepLastPicture();
};

class CMovieMci : public CMoviePlayer {
  public:
    explicit CMovieMci(CMovieHost& host);
    bool Open(std::string_view moviePath) override;
    void End() override;
    void EventProc();
    std::int32_t WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                         std::int32_t lParam) override;

    bool finished = false;
};
