#pragma once
// The in-game main task: paces a running story. Each frame it decides whether the script may
// advance, steps it until something must be waited for, reveals the page, and reacts to clicks,
// keys, skip, read-skip and auto mode and the player's system actions.
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/DirectDrawSurface.h"
#include "message/MesWinDraw.h"
#include "script/SceneExecutor.h"
#include "script/Select.h"
#include "sound/SoundChannels.h"
#include "task/AppTask.h"

class CScriptEngine;
class CTextRenderer;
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
};
StoryRunOptions& StoryOptions();

// Writes every declared variable as NAME=VALUE (UTF-8), in table order. False when the file
// cannot be written.
bool DumpVariables(CScriptEngine& engine, const std::string& path);

// The message window's buttons at the window's default place (bounds inclusive).
struct WindowButton {
    int action, x0, y0, x1, y1;
};
std::span<const WindowButton> WindowButtons();

class CGameMain : public CAppTask {
  public:
    // System actions.
    enum Action {
        kActionNone = 0,
        kActionOptionsFirst = 1,
        kActionOptionsLast = 4,
        kActionBacklog = 5,
        kActionAuto = 6,
        kActionTitle = 7,
        kActionSave = 8,
        kActionLoad = 9,
        kActionSkip = 10,
        kActionVoiceReplay = 11,
        kActionHide = 12,
    };

    // The channels are the application's: the title screen and the extras play on them too.
    CGameMain(CScriptEngine& engine, persist::SystemData& settings,
              persist::CReadRecord* readRecord, const CArchive* pictures,
              std::span<CSoundChannel, kSoundChannels> channels);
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
    void RequestAction(int code);
    // The screen rebuilt from the play state: after a game is loaded, and after the display's
    // surfaces were made again (the work pictures come back empty).
    void RebuildScreen();

    // Called when a story has ended (back to the title screen or quit); null does nothing.
    void (*onStoryEnd)() = nullptr;
    // The trace file, borrowed; null writes none.
    std::FILE* trace = nullptr;

    std::int32_t waiting = 0;
    std::int32_t revealState = -1;  // 8 revealing, 0 finish at once, -1 shown
    std::int32_t advanceRequest = 0;
    script::OneShotTimer autoTimer;
    std::int32_t autoMode = 0;
    std::int32_t readSkipMode = 0;
    std::int32_t windowHidden = 0;
    std::int32_t hideRequest = 0;
    std::int32_t backlogRequest = 0;
    std::int32_t pendingAction = kActionNone;
    std::int32_t endOfStory = 0;
    std::int32_t nameFollowOn = 0;
    std::int32_t choiceKeyStep = 0;
    std::int32_t voiceReplay = 0;
    std::int32_t hoveredButton = 0;
    script::MainTaskFlags flags;

  private:
    int ReadTracedLine();
    void AfterStop(int code);
    void AdjustSkipAtWait();
    void StartWait(int code);
    void StartReveal();
    void FinishReveal();
    void StartAutoWait();
    void Reveal();
    void Advance();
    void CarryOutAction(int code);
    bool SwitchOffAutoOrSkip();
    void SetSkip(bool on);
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
    void DrawRevealedText();
    void DrawWholePage();
    void DrawWaitIcon(CDirectDrawSurface& back);
    void DrawHoveredButton(CDirectDrawSurface& back);
    void StartScreenFade(std::uint32_t ms);
    void DrawScreenFade(CDirectDrawSurface& back);
    void AttachScreen();
    CDirectDrawSurface* TextPicture();
    bool WindowShown() const;
    message::WindowLook WindowColours() const;

    CScriptEngine& engine_;
    persist::SystemData& settings_;
    persist::CReadRecord* readRecord_;
    const CArchive* pictures_;
    std::unique_ptr<scene::CSceneRenderer> scene_;
    std::unique_ptr<CTextRenderer> text_;
    message::CIconPictures icons_;
    script::ExecutorSettings executorSettings_;
    script::SceneCommandTarget target_;
    std::int32_t waitingForVoice_ = 0;  // auto mode: the after-voice delay starts when it ends
    std::int32_t shown_ = 0;            // characters of the page shown so far
    std::uint32_t lastReveal_ = 0;      // when the last character appeared
    std::span<CSoundChannel, kSoundChannels> channels_;
    message::CMesWinDraw drawer_;
    script::CSelect select_;
    std::array<message::Page, script::kTextChoiceCount> choicePages_;  // the boxes' texts
    CDirectDrawSurface systemSheet_;  // "SYSWIN.BMP": the wait icon
    CDirectDrawSurface fadeFrom_;     // the screen when a fade started
    std::uint32_t fadeStart_ = 0;
    std::uint32_t fadeLength_ = 0;
    std::int32_t fading_ = 0;
    std::int32_t ending_ = 0;  // the closing fade to black runs
    std::int32_t drawnChars_ = 0;
    std::int32_t rebuildRequest_ = 0;  // the display changed: rebuild on the next frame  //
                                       // characters of the page drawn into the text picture
    std::uint32_t frames_ = 0;
};
