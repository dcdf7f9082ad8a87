#pragma once
// The game's application: reads the installation, owns every subsystem, runs start-up, the main
// loop and shutdown.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/DisplaySettings.h"
#include "app/PlayerComforts.h"
#include "app/TKSApp.h"
#include "effects/Transitions.h"
#include "persist/PlayerSettings.h"
#include "persist/ReadRecord.h"
#include "persist/SystemData.h"
#include "platform/NamedMutex.h"
#include "res/Menu.h"
#include "resource/GameData.h"
#include "screens/DateWindow.h"
#include "screens/ModeBgm.h"
#include "screens/ModeCg.h"
#include "screens/ModeScene.h"
#include "screens/MoviePlayer.h"
#include "screens/TitleScreen.h"
#include "screens/TrainingScreen.h"
#include "script/GameMain.h"
#include "script/OptionDialogWindow.h"
#include "script/SaveLoadScreen.h"
#include "script/ScriptEngine.h"
#include "task/AppTask.h"

// The registry key the installer writes.
inline constexpr std::string_view kRegistryKey = "Software\\ORI\\VESPERINE";
inline constexpr std::string_view kAppMutexName = "VESPERINE_app";
inline constexpr std::string_view kLauncherMutexName = "VESPERINE_menu";

// The screens the menu and the shortcut keys reach; null while a screen does not exist.
struct MenuScreens {
    CAppTask* gameMain = nullptr;
    CAppTask* title = nullptr;
    CAppTask* movies[2] = {};
    CAppTask* saveLoad = nullptr;
    CAppTask* cgGallery = nullptr;
    CAppTask* sceneReplay = nullptr;
    CAppTask* optionDialog = nullptr;
};

// The player's answer to the last quit or return question.
enum class ConfirmAnswer { None, Cancelled, Confirmed };

class CGameApp : public CTKSApp, public CMovieHost, public CExtraHost {
  public:
    CGameApp();
    ~CGameApp() override;

    std::int32_t WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                         std::int32_t lParam) override;
    void Run() override;

    // Single-instance check: false (after the launcher's message, if it runs) when the game must
    // end.
    bool TakeSingleInstance();
    // Install check: false (after the message) when the registry lacks the key or a value.
    bool ReadInstallInfo();

    // Start-up after the window exists, up to the main loop; false when the game must end.
    bool StartUp();

    // Quit confirmation, acted on by the main loop at the end of the next frame.
    void RequestExit();
    // OK/Cancel question; the answer is kept in exitConfirm and returned.
    ConfirmAnswer Confirm(const char* textSjis);
    // Check mark of menu item `id`.
    void MenuCheck(std::uint32_t id, bool on);
    // Menu item `id` enabled, or grayed.
    void MenuEnable(std::uint32_t id, bool on) override;
    // True when a screen that may open the menu's screens runs and is not waiting for another
    // task.
    bool CanOpenMenuScreen() const;
    // The movie player the display's mode calls for: the MCI player in DIB mode, the DirectShow
    // player otherwise.
    CMoviePlayer& MoviePlayer();

    CDraw& Display() override { return draw; }
    platform::Mixer* SoundDevice() override { return sound.Device(); }
    void SwallowMessage(std::uint32_t message) override { window.swallowedMessage = message; }

    // What the extra modes ask (GameAppExtras.cpp).
    CDirectDrawSurface& BackBuffer() override { return draw.backBuffer; }
    const CArchive& PictureArchive() override { return archives.pict; }
    const CArchive& MusicArchive() override { return archives.bgm; }
    const CExtraTables& ExtraTables() override { return tables.extras; }
    std::span<const std::uint32_t> SeenPictures() override { return settings().extraFlags; }
    std::optional<std::int32_t> VariableValue(std::string_view name) override;
    bool HasScript(std::string_view file) override;
    effects::CTransitions& Transitions() override { return *transitions; }
    bool ConfirmReturnToTitle() override;
    void PlayMusic(std::string_view name, bool loop, bool restart) override;
    void StopMusic() override;
    bool StartSceneReplay(std::string_view script) override;
    // After a story: back to the scene replay when it replayed a scene to its end, else to the
    // title.
    void AfterStory();
    // The title's items 2 to 4: the mode started over `picture`, without the title's music.
    CAppTask& StartExtraMode(int item, CDirectDrawSurface& picture);

    InstallInfo install;
    std::unique_ptr<platform::NamedMutex> instanceMutex;
    bool movieSkip = false;
    bool quitRequested = false;
    ConfirmAnswer exitConfirm = ConfirmAnswer::None;
    MenuScreens screens;
    GameArchives archives;
    StartupTables tables;
    std::unique_ptr<persist::CSystemData> systemData;
    std::unique_ptr<persist::CReadRecord> readRecord;
    std::unique_ptr<CArchiveScriptFiles> scriptFiles;
    std::unique_ptr<CScriptEngine> scriptEngine;
    // The eight sound channels, bound to the sound archives at start-up.
    std::array<CSoundChannel, kSoundChannels> channels;
    std::unique_ptr<CGameMain> gameMain;
    std::unique_ptr<CSaveLoadScreen> saveLoad;
    std::unique_ptr<COptionDialogWindow> optionDialog;
    // One instance of every transition, reused for every scene change.
    std::unique_ptr<effects::CTransitions> transitions;
    CMovieDxShow movieDxShow;
    CMovieMci movieMci;
    // Made at start-up, once what it works with exists.
    std::unique_ptr<CTitleScreen> title;
    // The story's "Date", "PlayStart" and "PlayEnd" screens.
    CDateWindow dateWindow;
    CTrainingScreen trainingScreen;
    CModeCg modeCg{*this};
    CModeScene modeScene{*this};
    CModeBgm modeBgm{*this};
    // Two screen-sized pictures in system memory that screens compose into.
    std::array<CDirectDrawSurface, 2> workSurfaces;
    // The player's own settings, in a file of their own beside the system data.
    persist::PlayerSettings playerSettings;
    CDisplaySettings display{playerSettings};
    // The player's settings, kept in the system data.
    persist::SystemData& settings() { return systemData->record; }
    // Where the player's files go: the install directory, or the player's data directory when
    // that cannot be written.
    std::string dataDirectory;
    // Page text and speech, from the "表示" menu.
    std::unique_ptr<CPlayerComforts> comforts;

    // The system data and the read flags written: what the shutdown keeps of the player's play.
    void SaveProgress();

  private:
    // The option dialog (GameAppOptions.cpp): made with the story's task; opened by the menu and
    // key C on its first page over the screen that runs; its "更新" applied at once.
    void CreateOptionDialog(const SpeakerTable& speakers);
    void OpenOptionDialog();
    void ApplyOptionSettings(bool voiceSwitchChanged);
    // Reads "system.dat" (its defaults take the speakers of "name.csv") from the install
    // directory's "sys\".
    void LoadSystemData();
    // Reads "kidoku.dat" from there, or builds it for the script archive.
    void LoadReadRecord();
    // The script engine over the script archive with the start-up tables, and the main task.
    void CreateScriptEngine();
    // What the story's own screens draw with.
    screens::StoryScreenServices StoryScreens();
    // A story's "MoviePlay": the file from the install directory's "Movie\".
    bool PlayStoryMovie(std::string_view file, CWaitToken& waiter);
    // The title's opening movie, unless the player turned it off.
    void PlayOpeningMovie(CWaitToken& waiter);
    void CreateTitleScreen();
    // The title screen, or a story named by the run's options at once (its end ends the run).
    bool StartStoryAt(const StoryRunOptions& options);
    bool StartFirstScreen();
    void MainLoop();
    void Shutdown();
    void Command(std::uint32_t id);
    void KeyUp(std::uint32_t key);
    void ToggleFullScreenSetting();
    void ShowWindowed();
    void ShowFullScreen();
    // Check marks of "ｳｲﾝﾄﾞｳ" and "ﾌﾙｽｸﾘｰﾝ" from the display's real state.
    void UpdateScreenMarks();
    void SetMenuChecksFromSettings();
    void Toggle(std::int32_t& setting, std::uint32_t id);
    void ReturnToTitle();
    void OpenLoad();
    // What the program adds to the game (GameAppComforts.cpp): the data directory chosen, the
    // "表示" menu, quick save and load, the automatic save on closing.
    void ChooseDataDirectory();
    void StartComforts(platform::Menu& menu);
    void QuickSaveOrLoad(StoryAction action, std::uint32_t command);
    void KeepAutoSave();
    bool CommandEnabled(std::uint32_t id);
    // Sets a menu item's check mark.
    std::function<void(std::uint32_t, bool)> MenuChecker();
    // Hands `id` to the screen when it is in the task list.
    bool TellIfRunning(CAppTask* screen, std::uint32_t id);
    bool IsRunning(const CAppTask* screen) const;
};

CGameApp* GameApp();

// The program's entry point: the whole run. Always 0.
int GameMain(std::string_view commandLine);
