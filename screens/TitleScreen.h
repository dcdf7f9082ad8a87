#pragma once
// The title screen: the first task of the game and the one a story returns to. It fades in the
// logo, plays the opening movie (unless the player switched it off), fades to the title picture
// with its music, and offers six menu items; left idle for 15 seconds it runs the demonstration.
#include <cstdint>
#include <functional>
#include <span>

#include "graphics/DirectDrawSurface.h"
#include "task/AppTask.h"

class CArchive;
class CGameMain;
class CSaveLoadScreen;
class CSoundChannel;
class CTaskList;
namespace effects {
class CTransitions;
}

// The steps of the title, by their numbers. First start: Logo, LogoShown, FadeInTitle, MenuReady,
// StartIdle, Menu; a click chooses (Chosen) and the item leads on; a story or extra mode that
// ends comes back through Logo (after a restart) or BackFromStory.
enum class TitleState : std::int32_t {
    BackFromStory = 2,     // fade the title in again
    FadeInTitle = 3,       // after the logo and the movie
    MenuReady = 4,         // the menu's commands and the music
    Logo = 5,              // fade the logo in
    LogoShown = 6,         // the logo's wait, then the movie
    StartIdle = 7,         // the idle time starts
    Menu = 8,              // the menu takes clicks; idle too long plays the demonstration
    Chosen = 9,            // an item was clicked
    Quit = 10,             // the exit question
    NewStory = 11,         // "main.txt" after the fade to black
    AfterLoadScreen = 12,  // the load screen closed
    Gallery = 13,
    SceneReplay = 14,
    MusicRoom = 15,
};

// What the title works with, given by the application once everything exists.
struct TitleServices {
    CTaskList& tasks;
    CDirectDrawSurface& backBuffer;
    // Two screen-sized pictures the title composes into.
    std::span<CDirectDrawSurface, 2> workSurfaces;
    const CArchive& pictures;
    CSoundChannel& music;
    effects::CTransitions& transitions;
    CGameMain& game;
    // The load screen of the title's load item.
    CSaveLoadScreen& saveLoad;
    WindowId window;
    // The system data's flag that a new story was started from the title.
    std::int32_t& newStory;
    std::function<void(std::uint32_t id, bool on)> enableCommand;
    std::function<void()> requestExit;
    // Plays the opening movie, signalling `waiter` when it ends; nothing when the player turned
    // movies off.
    std::function<void(CWaitToken& waiter)> playOpeningMovie;
    // Starts the extra mode of menu item `item` (the gallery, the replay or the music room) over
    // `picture`, the title's music stopped; the title waits for the task it returns.
    std::function<CAppTask&(int item, CDirectDrawSurface& picture)> startExtraMode;
};

class CTitleScreen : public CAppTask {
  public:
    // The menu items, top to bottom.
    static constexpr int kItemStart = 0;
    static constexpr int kItemLoad = 1;
    static constexpr int kItemGallery = 2;
    static constexpr int kItemReplay = 3;
    static constexpr int kItemMusicRoom = 4;
    static constexpr int kItemQuit = 5;
    static constexpr int kItems = 6;
    static constexpr std::uint32_t kLogoWaitMs = 2000;
    static constexpr std::uint32_t kIdleMs = 15000;

    explicit CTitleScreen(TitleServices services);

    // The first start, and the start after a story or an extra mode.
    void Start();
    void Restart();
    // As if item 1 had been clicked, when the title runs.
    void RequestLoad();
    // Copies the title picture (and from the logo on the menu items) onto `target`; unless forced
    // only every second call draws.
    void Draw(CDirectDrawSurface& target, bool force);

    void EventProc();
    std::int32_t WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                         std::int32_t lParam) override;
    void MenuCommand(std::uint32_t id) override;

    // The menu item whose click rectangle holds (x, y); -1 for none.
    static int ItemAt(int x, int y);

    CDirectDrawSurface background;  // the title picture
    CDirectDrawSurface parts;       // the highlighted menu items, one under the other
    TitleState state = TitleState::Logo;
    std::int32_t hover = -1;
    std::uint32_t logoShownAt = 0;
    std::uint32_t idleSince = 0;

  private:
    void Begin(const char* backgroundName);
    void ShowLogo();
    void AfterLogo();
    void PlayMusic();
    void Choose();
    void KeyUp(std::uint32_t key);
    void OpenExtraMode();
    // Starts the in-game main task on `script` and waits for it; false (back to the menu) when
    // the script cannot be loaded.
    bool StartStory(const char* script);
    static int LitItem();
    void DrawItem(CDirectDrawSurface& target, int item);
    void DrawMenu();
    // Fades the back buffer to `picture` (to black) in `ms` and waits for the fade.
    void FadeTo(CDirectDrawSurface& picture, std::uint32_t ms);
    void FadeToBlack(std::uint32_t ms);
    void EnableStoryCommands(bool on);
    CDirectDrawSurface& WorkSurface(int index) { return services_.workSurfaces[index]; }
    // Replaces `target`'s picture by the file's; a file that cannot be read leaves it as it was.
    void LoadPicture(CDirectDrawSurface& target, const char* name);

    TitleServices services_;
    bool menuShown_ = false;  // the back buffer holds the menu as last drawn
    int litShown_ = -1;       // the item drawn lit then
};
