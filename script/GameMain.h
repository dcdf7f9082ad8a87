#pragma once
// The in-game main task: paces a running story. Each frame it decides whether the script may
// advance, steps it until something must be waited for, reveals the page, and reacts to clicks,
// keys, skip, read-skip and auto mode and the player's system actions.
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "graphics/DirectDrawSurface.h"
#include "graphics/TextRenderer.h"
#include "message/History.h"
#include "message/MesWinDraw.h"
#include "persist/SaveFile.h"
#include "script/SceneExecutor.h"
#include "script/ScriptEngine.h"
#include "script/Select.h"
#include "sound/SoundChannels.h"
#include "task/AppTask.h"
#include "weather/Weather.h"

class CDraw;
class COptionDialogWindow;
class CSaveLoadScreen;
class CTaskList;
namespace persist {
class CReadRecord;
struct SystemData;
}  // namespace persist
namespace scene {
class CSceneRenderer;
}

// What a debugging run asks of the story: where it starts, and the trace and variable files.
struct StoryRunOptions {
    std::string script;        // started at once instead of the title screen when not empty
    std::string tracePath;     // one line per logical line read
    std::string dumpVarsPath;  // every variable as NAME=VALUE at exit
    std::string label;         // where `script` starts (Shift-JIS); empty: its first line
    std::vector<std::pair<std::string, std::int32_t>> sets;  // variables set before it starts
    std::string lineFramesPath;        // one line per logical line read, with its frame
    std::function<int()> frameNumber;  // the frame being run, for `lineFramesPath`
    bool readOnlyInstall = false;      // the install directory is taken as not writable
    // Filled as the run ends: where a story that still runs stands ("main.txt:35, waiting for
    // a choice", UTF-8; empty when none runs), and how many faults of the stories were logged.
    std::string stoppedAt;
    std::size_t faults = 0;
};
StoryRunOptions& StoryOptions();

// Writes every declared variable as NAME=VALUE (UTF-8), in table order. False when the file
// cannot be written.
bool DumpVariables(CScriptEngine& engine, const std::string& path);

// The player's system actions in a story, by their numbers.
enum class StoryAction : std::int32_t {
    None = 0,
    OptionsFont = 1,
    OptionsMessage = 2,
    OptionsSound = 3,
    OptionsOther = 4,
    Backlog = 5,
    Auto = 6,
    Title = 7,
    Save = 8,
    Load = 9,
    Skip = 10,
    VoiceReplay = 11,
    Hide = 12,
    QuickSave = 13,
    QuickLoad = 14,
};

// Where the reveal of the page stands.
enum class RevealState {
    Shown,      // the whole page is shown
    FinishNow,  // the rest of the page shows on the next frame
    Revealing,  // characters appear at the text speed
};

// The message window's buttons at the window's default place (bounds inclusive), and their
// pictures on the system sheet.
struct WindowButton {
    StoryAction action;
    int x0, y0, x1, y1;
    message::SystemPart picture;
};
std::span<const WindowButton> WindowButtons();

// What the story's task works with, given once by the application. The channels are the
// application's: the title screen and the extras play on them too.
struct GameMainServices {
    CScriptEngine& engine;
    persist::SystemData& settings;
    std::span<CSoundChannel, kSoundChannels> channels;
    persist::CReadRecord* readRecord = nullptr;
    const CArchive* pictures = nullptr;
    const NamePlateTable* namePlates = nullptr;
    const HighlightTable* highlights = nullptr;
    std::span<std::uint32_t> seenPictures{};  // the extra-mode flags of the system data
    script::MoviePlayback playMovie{};        // "MoviePlay"
    script::DateWindowOpener openDate{};      // "Date"
    script::TrainingOpener openTraining{};    // "PlayStart", "PlayEnd"
    CDraw* draw = nullptr;                    // the frame rate and the back buffer
    CTaskList* tasks = nullptr;               // the message window's task joins it
    effects::CTransitions* transitions = nullptr;
    std::string dataDirectory;  // the install directory: "save\" lies in it
};

class CGameMain : public CAppTask {
  public:
    explicit CGameMain(const GameMainServices& services);
    ~CGameMain() override;

    // Starts a story at the first line of `script`: the game variables and windows reset, the
    // script loaded, the task running. False when the script cannot be loaded.
    bool StartStory(std::string_view script);
    // Reads lines until one must be waited for.
    void StepScript();
    void EventProc();
    std::int32_t WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                         std::int32_t lParam) override;
    void MenuCommand(std::uint32_t id) override;
    void RequestAction(StoryAction action);
    // The screen rebuilt from the play state: after a game is loaded, and after the display's
    // surfaces were made again (the work pictures come back empty).
    void RebuildScreen();
    // Where a story that still runs stands and what it waits for (UTF-8); empty when none runs
    // (GameMainReport.cpp).
    std::string WhereStopped() const;

    // Saved games (GameMainSave.cpp). Writes the slot's file and the read-text file; false after
    // "保存に失敗しました" when the file cannot be written.
    bool SaveGame(int slot);
    // Carries the story on from the slot's file (the task starts when it does not run); false,
    // with nothing changed, when the file is missing, or damaged (after a message box).
    bool LoadGame(int slot);
    std::string SaveFilePath(int slot) const;
    // The same for any save file of the slots' format.
    bool SaveGameAt(const std::string& path);
    bool LoadGameAt(const std::string& path);
    // Quick save and load, and the automatic save kept when the game closes during a story
    // (GameMainQuick.cpp): files beside the numbered slots. The quick load asks first.
    bool QuickSave();
    bool QuickLoad();
    bool SaveAutomatically();
    bool HasAutoSave() const;
    bool LoadAutoSave();
    const std::string& DataDirectory() const { return services_.dataDirectory; }

    // The save/load screen that actions 8 and 9 open; null logs that it is not there.
    CSaveLoadScreen* saveLoad = nullptr;
    // The option dialog that actions 1-4 open; null logs that it is not there.
    COptionDialogWindow* options = nullptr;
    // The settings the option dialog gave back, taken at once (GameMainOptions.cpp): the windows
    // drawn again; a changed voice switch stops a voice replay.
    void TakeSettings(bool voiceSwitchChanged);

    // Called at each click wait with the play state, whose current window holds the page shown,
    // and whether that window was emptied since the last wait; null does nothing.
    std::function<void(const script::PlayState&, bool cleared)> onClickWait;
    // Called when a story has ended (back to the title screen or quit); null does nothing.
    void (*onStoryEnd)() = nullptr;
    // The trace file, borrowed; null writes none.
    std::FILE* trace = nullptr;
    // The file of lines read with their frames, borrowed; null writes none.
    std::FILE* lineFrames = nullptr;

    bool waiting = false;
    RevealState reveal = RevealState::Shown;
    bool advanceRequest = false;
    script::OneShotTimer autoTimer;
    bool autoMode = false;
    bool readSkipMode = false;
    bool windowHidden = false;
    bool hideRequest = false;
    bool backlogRequest = false;
    StoryAction pendingAction = StoryAction::None;
    bool endOfStory = false;
    bool nameFollowOn = false;
    std::int32_t choiceKeyStep = 0;  // -1 up, 1 down
    bool voiceReplay = false;
    // The story replays a scene of the extra modes: no save and no load meanwhile.
    bool sceneReplay = false;
    StoryAction hoveredButton = StoryAction::None;
    script::MainTaskFlags flags;

  private:
    ScriptStep ReadTracedLine();
    void AfterStop(script::StepCode code);
    void AdjustSkipAtWait();
    void StartWait(script::StepCode code);
    void StartReveal();
    void FinishReveal();
    void StartAutoWait();
    void Reveal();
    void Advance();
    void CarryOutAction(StoryAction action);
    void OpenSaveLoad(StoryAction action);
    void OpenOptions(StoryAction action);
    // Main-task state back to the start of a story (StartStory and a loaded game).
    void ResetTaskState();
    // This story's scene renderer over the play state's picture pool; false without one.
    bool CreateScene();
    // A loaded game (GameMainSave.cpp): its script read again at the saved line, its screen and
    // its looping sounds.
    bool ResumeLoadedStory(const script::PlayState& saved);
    void RestartLoopingSounds();
    std::string WindowComment() const;
    std::array<std::uint8_t, persist::kThumbnailSize> Thumbnail();
    // Backlog (GameMainBacklog.cpp).
    void SetUpBacklog();
    void OpenBacklog();
    void EnableMenuItems(bool on);
    bool SwitchOffAutoOrSkip();
    void SetSkip(bool on);
    void SetFps(std::uint32_t fps);
    void EndStory();
    void FinishStory();
    // Choices (GameMainChoice.cpp).
    void StopForChoice();
    int LayOutChoiceBoxes();
    int RegisterPictureChoice();
    void StartTextChoice();
    void StartPictureChoice();
    bool ClickOnChoice();
    void TakeChoice(std::string_view label);
    void HighlightChoiceAt(int x, int y);
    void StepChoiceHighlight();
    void StartCursorGlide(int choice);
    void GlideCursor();
    void PlaceCursor(int x, int y);
    void DrawChoices(CDirectDrawSurface& back);
    void MarkRead();
    void PlayPageVoices();
    bool VoicePlays();
    void KeyUp(std::uint32_t key);
    bool TimerExpired(script::OneShotTimer& timer);
    int PageCharacters() const;

    // The screen (GameMainDraw.cpp).
    void Draw();
    void DrawFrame(CDirectDrawSurface& back);
    void DrawWeatherFrame(CDirectDrawSurface& back);
    void RestartWeather();
    void DrawRevealedText();
    void DrawWholePage();
    void DrawWaitIcon(CDirectDrawSurface& back);
    void StartScreenFade(std::uint32_t ms);
    void DrawScreenFade(CDirectDrawSurface& back);
    void AttachScreen();
    CDirectDrawSurface* TextPicture();
    void RedrawNamePlate();
    bool WindowShown() const;
    // The window's buttons are drawn and take clicks: the system icon is on and window 0's frame
    // shows at its default place.
    bool ButtonsActive() const;
    StoryAction ButtonAt(std::uint32_t x, std::uint32_t y) const;
    void DrawButtons(CDirectDrawSurface& back);
    message::WindowLook WindowColours() const;

    // The player's text options; a page read before is drawn in the read colour when it is on
    // (GameMainOptions.cpp).
    message::TextOptions TextOptions() const;
    CDirectDrawSurface* BackBuffer() const;

    GameMainServices services_;
    CScriptEngine& engine_;
    persist::SystemData& settings_;
    persist::CReadRecord* readRecord_;
    const CArchive* pictures_;
    std::span<CSoundChannel, kSoundChannels> channels_;
    std::unique_ptr<scene::CSceneRenderer> scene_;
    CTextRenderer text_;
    message::CIconPictures icons_;
    message::CHistory history_;  // the backlog: pushed to at "KW" and at text choices
    message::CMesWinDraw drawer_;
    weather::CWeather weather_;  // the story's rain, snow and leaves
    script::CSceneExecutor executor_;
    bool waitingForVoice_ = false;  // auto mode: the after-voice delay starts when it ends
    std::int32_t shown_ = 0;        // characters of the page shown so far
    std::uint32_t lastReveal_ = 0;  // when the last character appeared
    script::CSelect select_;
    std::array<message::Page, script::kTextChoiceCount> choicePages_;  // the boxes' texts
    // The cursor's glide to a choice: from where it stood to the target, over a fixed time.
    struct CursorGlide {
        bool on = false;
        std::uint32_t start = 0;
        int fromX = 0, fromY = 0, toX = 0, toY = 0;
    };
    // Where the choice put the cursor itself: the moves it made there come back as messages.
    std::vector<std::pair<int, int>> cursorPlaced_;
    CursorGlide glide_;
    CDirectDrawSurface systemSheet_;  // "SYSWIN.BMP": the wait icon
    CDirectDrawSurface fadeFrom_;     // the screen when a fade started
    std::uint32_t fadeStart_ = 0;
    std::uint32_t fadeLength_ = 0;
    bool fading_ = false;
    bool ending_ = false;          // the closing fade to black runs
    std::int32_t drawnChars_ = 0;  // characters of the page drawn into the text picture
    bool rebuildRequest_ = false;  // the display changed: rebuild on the next frame
    std::uint32_t frames_ = 0;
};
