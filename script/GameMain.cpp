/*
 * Runs one story as a task: each frame EventProc takes the request flags set by WndProc, KeyUp and
 * MenuCommand, carries out a queued player action, and then either steps the script or moves the
 * text reveal of the current wait. StepScript reads lines through the engine until one whose step
 * code stops the stepper, runs the executor for it and lets AfterStop start a click wait, timed
 * wait, choice or the end. Input handlers mostly set flags or pendingAction that EventProc handles
 * on its next run. StartStory resets and loads before the task starts; EndStory fades out and
 * FinishStory ends the task once the fade is over.
 */
#include "script/GameMain.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/ErrorLog.h"
#include "base/FrameTimer.h"
#include "graphics/Draw.h"
#include "graphics/SceneRenderer.h"
#include "graphics/TextRenderer.h"
#include "persist/ReadRecord.h"
#include "persist/SoundSettings.h"
#include "persist/SystemDataRecord.h"
#include "platform/Files.h"
#include "platform/Sjis.h"
#include "res/Menu.h"
#include "script/CommandLine.h"
#include "script/SaveLoadScreen.h"
#include "task/Mouse.h"

namespace {

using script::StepCode;

// Frame rate outside skip mode; SetSkip uses 0 while skipping, and EndStory restores this one.
constexpr std::uint32_t kNormalFps = 30;
// The auto timer each wait starts with; StartAutoWait replaces it once the page is shown in auto
// mode.
constexpr int kAutoFirstWait = 1000;
// Fade lengths for hiding or showing the message window and for closing the story.
constexpr std::uint32_t kWindowFade = 100;
constexpr std::uint32_t kClosingFade = 1000;

using message::SystemPart;

// Hit rectangles in client coordinates with both edges inside, as ButtonAt tests with <=: Save
// covers x 718 to 780 and y 442 to 470.
constexpr WindowButton kButtons[] = {
    {StoryAction::Save, 718, 442, 780, 470, SystemPart::SaveButton},
    {StoryAction::Load, 718, 476, 780, 504, SystemPart::LoadButton},
    {StoryAction::Backlog, 709, 510, 731, 534, SystemPart::BacklogButton},
    {StoryAction::Auto, 739, 510, 761, 534, SystemPart::AutoButton},
    {StoryAction::Skip, 769, 510, 791, 534, SystemPart::SkipButton},
};

// The pointer's client position carried by a mouse message.
int PointerX(std::int32_t lParam) {
    return static_cast<int>(platform::LowWord(static_cast<std::uint32_t>(lParam)));
}
int PointerY(std::int32_t lParam) {
    return static_cast<int>(platform::HighWord(static_cast<std::uint32_t>(lParam)));
}

// Script text for the trace files: Shift-JIS turned into UTF-8 and escaped so one script line
// stays one trace line.
std::string Shown(std::string_view sjis) {
    return platform::EscapeForLine(platform::SjisToUtf8(sjis));
}

}  // namespace

std::span<const WindowButton> WindowButtons() {
    return kButtons;
}

StoryRunOptions& StoryOptions() {
    // One instance for the process, made on the first call and shared by every caller.
    static StoryRunOptions options;
    return options;
}

// Writes every variable as a "name=value" line in UTF-8 through WriteFileAtomic and returns its
// result.
bool DumpVariables(CScriptEngine& engine, const std::string& path) {
    std::string text;
    for (const script::Variable& v : engine.Variables().Entries()) {
        text += platform::SjisToUtf8(v.name) + "=" + std::to_string(v.value) + "\n";
    }
    return platform::WriteFileAtomic(
        path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// The executor is wired to this object's own text, icons, drawer, flags, wait token, history and
// weather, so it shares their state with the stepper; backBuffer is null when no draw service is
// given.
CGameMain::CGameMain(const GameMainServices& services)
    : services_(services),
      engine_(services.engine),
      settings_(services.settings),
      readRecord_(services.readRecord),
      pictures_(services.pictures),
      channels_(services.channels),
      history_(text_, icons_),
      weather_(services.pictures),
      executor_({.engine = services.engine,
                 .flags = flags,
                 .settings = services.settings,
                 .channels = services.channels,
                 .text = text_,
                 .icons = icons_,
                 .drawer = drawer_,
                 .pictures = services.pictures,
                 .namePlates = services.namePlates,
                 .highlights = services.highlights,
                 .seenPictures = services.seenPictures,
                 .playMovie = services.playMovie,
                 .openDate = services.openDate,
                 .openTraining = services.openTraining,
                 .transitions = services.transitions,
                 .waiter = &token,
                 .backBuffer = services.draw ? &services.draw->backBuffer : nullptr,
                 .history = &history_,
                 .weather = &weather_}) {
    name = "CGameMain::EventProc";
    listenerName = "CGameMain";
    SetProc(0, &CGameMain::EventProc);
    SetProc(1, &CGameMain::Draw);
    SetUpBacklog();
}

CGameMain::~CGameMain() = default;

void CGameMain::SetFps(std::uint32_t fps) {
    if (services_.draw) services_.draw->SetFps(fps);
}

CDirectDrawSurface* CGameMain::BackBuffer() const {
    return services_.draw ? &services_.draw->backBuffer : nullptr;
}

bool CGameMain::StartStory(std::string_view script) {
    script::PlayState& s = engine_.State();
    // The play state and game variables are reset before loading, so a failed load returns false
    // with them already cleared and no task started.
    s = script::PlayState{};
    engine_.Variables().ResetGameVariables();
    if (!engine_.LoadScript(script)) return false;
    ResetTaskState();
    // Window objects need the scene's pool, so they are only set up when the scene was made.
    if (CreateScene()) message::ResetWindowObjects(scene_->pool, s.objects, WindowColours());
    AttachScreen();
    SetFps(kNormalFps);
    StartTask(PriorityNormal);
    return true;
}

void CGameMain::ResetTaskState() {
    // Every input request, mode and wait flag goes back to its start, so nothing from a previous
    // story carries over.
    waiting = advanceRequest = autoMode = readSkipMode = windowHidden = hideRequest = false;
    backlogRequest = endOfStory = nameFollowOn = voiceReplay = sceneReplay = false;
    choiceKeyStep = 0;
    pendingAction = StoryAction::None;
    reveal = RevealState::Shown;
    shown_ = 0;
    waitingForVoice_ = false;
    autoTimer = {};
    flags = {};
    history_.Clear();
    weather_.StopAll();
}

bool CGameMain::CreateScene() {
    scene_ = std::make_unique<scene::CSceneRenderer>(engine_.State().imagePool);
    // A nonzero result from Create drops the scene, so the executor is handed null and the story
    // runs without one; the icon table is set either way.
    if (scene_->Create() != 0) {
        ErrorLog().Log("CGameMain::StartStory: no scene pictures; the scene is not shown");
        scene_.reset();
    } else {
        scene_->pictures = pictures_;
    }
    executor_.SetScene(scene_.get());
    icons_.SetTable(&engine_.Icons(), pictures_);
    return scene_ != nullptr;
}

// The window colour and opacity of the settings.
message::WindowLook CGameMain::WindowColours() const {
    return {settings_.windowColour[0], settings_.windowColour[1], settings_.windowColour[2],
            settings_.windowOpacity};
}

// One line through ReadLine, written to the trace when one is kept.
ScriptStep CGameMain::ReadTracedLine() {
    if (!trace && !lineFrames) return engine_.ReadLine();
    // Taken before the read: a jump to another file replaces the lines.
    const std::int32_t index = engine_.State().lineIndex;
    const std::string file = Shown(engine_.State().scriptName.View());
    const script::ScriptLine* line = engine_.LineAt(index);
    const std::string text = line ? Shown(line->text) : std::string();
    const std::int32_t physical = line ? line->physicalLine : 0;
    const ScriptStep step = engine_.ReadLine();
    // Trace columns, tab-separated: file, line index, physical line, step code number and text.
    if (trace) {
        std::fprintf(trace, "%s\t%d\t%d\t%d\t%s\n", file.c_str(), index, physical,
                     static_cast<int>(step.code), text.c_str());
    }
    // Frame number, file, physical line and text; the frame is 0 when no frameNumber hook is set.
    if (lineFrames) {
        const int frame = StoryOptions().frameNumber ? StoryOptions().frameNumber() : 0;
        std::fprintf(lineFrames, "%d\t%s\t%d\t%s\n", frame, file.c_str(), physical, text.c_str());
    }
    return step;
}

void CGameMain::StepScript() {
    for (;;) {
        const std::int32_t index = engine_.State().lineIndex;
        if (index >= engine_.LineCount()) {
            // Running off the end would read empty lines for ever: the story ends instead.
            ErrorLog().Log("CGameMain: %s ends without an end line; the story ends",
                           std::string(engine_.State().scriptName.View()).c_str());
            endOfStory = true;
            return;
        }
        const ScriptStep step = ReadTracedLine();
        const bool stops = script::StopsStepper(step.code);
        // Codes that neither stop nor are Execute skip the executor and the loop reads on; Execute
        // runs it and reads on; a stopping code runs it, then AfterStop, and ends this frame's
        // stepping.
        if (step.code != StepCode::Execute && !stops) continue;
        executor_.Run(step.command);
        if (!stops) continue;
        AfterStop(step.code);
        return;
    }
}

void CGameMain::AfterStop(StepCode code) {
    switch (code) {
        case StepCode::ClickWait:
            MarkRead();
            AdjustSkipAtWait();
            // The hook sees the play state and whether the page starts over, before StartWait
            // clears that flag.
            if (onClickWait) onClickWait(engine_.State(), flags.revealRestart);
            return StartWait(code);
        case StepCode::TimedWait:
            // Skip mode does not wait on timers: the story goes on with the next line.
            if (flags.skipMode) return;
            AdjustSkipAtWait();
            return StartWait(code);
        case StepCode::Name:
            return StartWait(code);
        case StepCode::Layer: {
            // The next scene draws its layers by priority ("ChrSetPry" may have changed them).
            scene::SceneState& next = engine_.State().nextScene;
            return scene::SortLayers(next.layers, next.drawOrder);
        }
        case StepCode::TextChoice:
            AdjustSkipAtWait();
            return StartTextChoice();
        case StepCode::MaskChoice:
            return StartPictureChoice();
        case StepCode::EndOfStory:
            // EventProc sees the flag on its next run and starts the closing fade through
            // EndStory.
            endOfStory = true;
            return;
        default:
            return;
    }
}

// "KW": the line is marked read; the play state notes whether it had been read before.
void CGameMain::MarkRead() {
    script::PlayState& s = engine_.State();
    if (!readRecord_ || !readRecord_->IsLoaded()) {
        s.readBefore = 0;
        return;
    }
    // The line before lineIndex is the "KW" just read.
    s.readBefore = readRecord_->MarkRead(s.scriptName.View(), engine_.Lines(), s.lineIndex - 1);
}

void CGameMain::AdjustSkipAtWait() {
    const bool readBefore = engine_.State().readBefore != 0;
    // Read-skip mode asks for skip at a read wait and drops it at the first unread one, playing
    // that page's voices held back while skipping.
    if (readSkipMode) {
        if (!flags.skipMode && readBefore) RequestAction(StoryAction::Skip);
        if (flags.skipMode && !readBefore) {
            PlayPageVoices();
            SetSkip(false);
        }
        return;
    }
    // Otherwise skip stops at an unread wait only when the skipUnread setting is 0; in auto mode
    // the voices still play but skip stays on.
    if (settings_.skipUnread != 0 || readBefore || !flags.skipMode) return;
    PlayPageVoices();
    if (!autoMode) SetSkip(false);
}

// The voices of window 0's page, held back while skipping or asked for again by the player.
void CGameMain::PlayPageVoices() {
    const auto& voices = engine_.State().windows[0].voices;
    for (std::size_t v = 0; v < voices.size(); ++v) {
        if (voices[v].View().empty()) continue;
        // Voice v of the page plays on channel kFirstVoiceChannel + v; empty names are left
        // silent.
        SndPlay(channels_[kFirstVoiceChannel + v], voices[v].View(), 0, false, 0);
    }
}

bool CGameMain::VoicePlays() {
    for (std::size_t c = kFirstVoiceChannel; c < channels_.size(); ++c) {
        if (channels_[c].IsPlaying()) return true;
    }
    return false;
}

int CGameMain::PageCharacters() const {
    return engine_.State()
        .windows[static_cast<std::size_t>(engine_.State().currentWindow)]
        .page.count;
}

void CGameMain::StartWait(StepCode code) {
    waiting = true;
    // A page that starts over is revealed again from its first character.
    if (flags.revealRestart) {
        shown_ = drawnChars_ = 0;
        flags.revealRestart = false;
    }
    if (code == StepCode::Name) {
        reveal = RevealState::FinishNow;
        nameFollowOn = true;
        // A name line whose page is already fully shown gets a one-unit timer, so the wait ends on
        // the next expiry check without a click.
        if (shown_ >= PageCharacters()) flags.waitTimer.Start(Now(), 1);
    } else {
        StartReveal();
    }
    autoTimer.Start(Now(), kAutoFirstWait);
}

void CGameMain::StartReveal() {
    reveal = settings_.textSpeed == 0 ? RevealState::FinishNow : RevealState::Revealing;
    lastReveal_ = Now();
}

void CGameMain::FinishReveal() {
    shown_ = PageCharacters();
    reveal = RevealState::Shown;
    DrawWholePage();
    // After a name line the wait ends by timer, not by click, auto or skip.
    if (nameFollowOn) {
        flags.waitTimer.Start(Now(), 1);
        return;
    }
    if (flags.skipMode) {
        advanceRequest = true;
    } else if (autoMode && !flags.waitTimer.on) {
        StartAutoWait();
    }
}

// With a voice playing, auto mode waits for it and then the after-voice delay.
void CGameMain::StartAutoWait() {
    waitingForVoice_ = VoicePlays();
    autoTimer = {};
    if (!waitingForVoice_)
        autoTimer.Start(Now(), static_cast<std::uint32_t>(settings_.autoSpeedSilent + 1) * 500);
}

void CGameMain::Reveal() {
    if (reveal == RevealState::Shown || !waiting) return;
    if (flags.skipMode || reveal == RevealState::FinishNow) return FinishReveal();
    // One character per interval, catching up several in one frame: textSpeed 3 gives 60, so 130
    // elapsed shows 2 and carries 10 over in lastReveal_; an interval of 0 shows the whole page at
    // once.
    const std::uint32_t interval = static_cast<std::uint32_t>(settings_.textSpeed) * 20;
    while (shown_ < PageCharacters() && Now() - lastReveal_ >= interval) {
        ++shown_;
        lastReveal_ += interval;
    }
    DrawRevealedText();
    if (shown_ >= PageCharacters()) FinishReveal();
}

bool CGameMain::TimerExpired(script::OneShotTimer& timer) {
    // Fires once, only strictly after the duration, and switches itself off.
    if (!timer.on || Now() - timer.start <= timer.duration) return false;
    timer.on = false;
    return true;
}

StoryAction CGameMain::ButtonAt(std::uint32_t x, std::uint32_t y) const {
    // With buttons inactive nothing is hit, so a click advances instead.
    if (!ButtonsActive()) return StoryAction::None;
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    for (const WindowButton& b : kButtons) {
        if (px >= b.x0 && px <= b.x1 && py >= b.y0 && py <= b.y1) return b.action;
    }
    return StoryAction::None;
}

void CGameMain::EventProc() {
    // The window drawer follows the player's hide switch and the menu's window option.
    drawer_.windowShown = WindowShown() ? 1 : 0;
    // While a transition or other screen holds the token, nothing of the story moves.
    if (token.StillWaiting()) return;
    if (rebuildRequest_) {
        rebuildRequest_ = false;
        RebuildScreen();
    }
    // Once ending, each frame only waits for the closing fade to stop before FinishStory.
    if (ending_) {
        if (!fading_) FinishStory();
        return;
    }
    if (voiceReplay && !VoicePlays()) voiceReplay = false;
    if (endOfStory || flags.titleReturn) return EndStory();
    // A queued action takes the whole frame: nothing else runs until the next call.
    if (pendingAction != StoryAction::None) {
        const StoryAction action = pendingAction;
        pendingAction = StoryAction::None;
        return CarryOutAction(action);
    }
    if (backlogRequest) {
        backlogRequest = false;
        CarryOutAction(StoryAction::Backlog);
    }
    // Music volume follows the voices each frame while the setting is on, using the first channel
    // setting's volume.
    if (settings_.lowerMusicDuringVoice)
        LowerMusicDuringVoice(channels_, persist::ChannelSoundSettings(settings_)[0].volume);
    if (advanceRequest) Advance();
    if (hideRequest) {
        hideRequest = false;
        // A hide request becomes the Hide action for the next frame, unless skipping.
        if (!flags.skipMode) RequestAction(StoryAction::Hide);
    }
    StepChoiceHighlight();
    GlideCursor();
    // Skip switched on during a timed wait or a waited-for fade ends it.
    if (flags.skipMode && flags.waitTimer.on && !nameFollowOn) {
        flags.waitTimer = {};
        waiting = false;
    }
    // An expired timed wait or name follow-on ends the wait, so the script steps in this same
    // frame.
    if (TimerExpired(flags.waitTimer)) {
        waiting = false;
        nameFollowOn = false;
    }
    // With nothing to wait for the script runs, and the reveal does not move in that frame.
    if (!waiting && !flags.waitTimer.on) {
        StepScript();
        return;
    }
    // Auto mode waiting on a voice starts the voiced delay only when every voice channel is quiet.
    if (autoMode && waitingForVoice_ && reveal == RevealState::Shown && !VoicePlays()) {
        waitingForVoice_ = false;
        autoTimer.Start(Now(), static_cast<std::uint32_t>(settings_.autoSpeedVoiced + 1) * 500);
    }
    if (autoMode && reveal == RevealState::Shown && TimerExpired(autoTimer)) advanceRequest = true;
    // Skip switched on at a page already shown goes on from it.
    if (flags.skipMode && waiting && reveal == RevealState::Shown && !nameFollowOn)
        advanceRequest = true;
    Reveal();
}

void CGameMain::Advance() {
    advanceRequest = false;
    const StoryAction button = ButtonAt(Mouse().x, Mouse().y);
    // Outside skip and auto, a click on a window button queues that button's action instead of
    // advancing.
    if (!flags.skipMode && !autoMode && button != StoryAction::None) return RequestAction(button);
    if (engine_.State().sysLock) return;
    // A hidden window is brought back by the first advance without moving the story.
    if (windowHidden) {
        StartScreenFade(kWindowFade);
        windowHidden = false;
        return;
    }
    if (!waiting) return;
    if (engine_.State().choiceMode != 0) {
        ClickOnChoice();
        return;
    }
    // A click during the reveal only finishes the page; the next one ends the wait.
    if (reveal != RevealState::Shown) {
        reveal = RevealState::FinishNow;
        return;
    }
    waiting = false;
    voiceReplay = false;
    // Ending the wait stops every voice channel at once.
    for (std::size_t c = kFirstVoiceChannel; c < channels_.size(); ++c) channels_[c].StopNow();
}

void CGameMain::RequestAction(StoryAction action) {
    pendingAction = action;
}

void CGameMain::CarryOutAction(StoryAction action) {
    // During a scene replay every save and load request, quick ones included, is refused with a
    // log line.
    if (sceneReplay && (action == StoryAction::Save || action == StoryAction::Load ||
                        action == StoryAction::QuickSave || action == StoryAction::QuickLoad)) {
        ErrorLog().Log("CGameMain: no save or load during a scene replay");
        return;
    }
    switch (action) {
        case StoryAction::Auto:
            autoMode = !autoMode;
            autoTimer = {};
            waitingForVoice_ = false;
            // Switching on with the page already shown starts the auto wait at once; otherwise
            // FinishReveal starts it.
            if (autoMode && reveal == RevealState::Shown) StartAutoWait();
            return;
        case StoryAction::Skip:
            // A skip from the player or the menu leaves read-skip mode and toggles plain skip.
            readSkipMode = false;
            SetSkip(!flags.skipMode);
            return;
        case StoryAction::Hide:
            StartScreenFade(kWindowFade);
            windowHidden = true;
            return;
        case StoryAction::Title:
            flags.titleReturn = true;
            return;
        case StoryAction::VoiceReplay:
            PlayPageVoices();
            voiceReplay = VoicePlays();
            return;
        case StoryAction::Backlog:
            return OpenBacklog();
        case StoryAction::Save:
        case StoryAction::Load:
            return OpenSaveLoad(action);
        case StoryAction::QuickSave:
            QuickSave();
            return;
        case StoryAction::QuickLoad:
            QuickLoad();
            return;
        case StoryAction::OptionsFont:
        case StoryAction::OptionsMessage:
        case StoryAction::OptionsSound:
        case StoryAction::OptionsOther:
            return OpenOptions(action);
        case StoryAction::None:
            return;
    }
}

// The save or load screen over the story, which waits until it closes.
void CGameMain::OpenSaveLoad(StoryAction action) {
    if (!saveLoad) {
        // Only a story run without the application (a test rig) has no screen attached.
        ErrorLog().Log("CGameMain: no save/load screen is attached; action %d ignored",
                       static_cast<int>(action));
        return;
    }
    saveLoad->Open(action == StoryAction::Save ? SaveLoadMode::Save : SaveLoadMode::Load, *this);
}

void CGameMain::SetSkip(bool on) {
    // Skip cannot start while a choice runs; switching it off always goes through.
    if (on && engine_.State().choiceRunning) return;
    flags.skipMode = on;
    SetFps(on ? 0 : kNormalFps);
}

bool CGameMain::SwitchOffAutoOrSkip() {
    // Auto is switched off before skip, one per call; every caller treats a true result as the
    // input used up.
    if (autoMode) {
        autoMode = false;
        autoTimer = {};
        return true;
    }
    if (flags.skipMode) {
        SetSkip(false);
        return true;
    }
    return false;
}

// The story closes with a fade to black; FinishStory follows when it has run.
void CGameMain::EndStory() {
    // The normal frame rate comes back, as skip may have set 0.
    SetFps(kNormalFps);
    StartScreenFade(kClosingFade);
    ending_ = true;
}

void CGameMain::FinishStory() {
    ErrorLog().Log("CGameMain: the story ends");
    ending_ = false;
    weather_.StopAll();
    drawer_.killed = 1;
    EndTask();
    if (onStoryEnd) onStoryEnd();
}

std::int32_t CGameMain::WndProc(WindowId, std::uint32_t message, std::uint32_t wParam,
                                std::int32_t lParam) {
    // A display change asks for a screen rebuild even while input is held back.
    if (DisplayMessageName(message)) rebuildRequest_ = true;
    // A transition or another screen the task waits for takes the input meanwhile.
    if (token.IsWaiting() || engine_.State().sysLock) return 0;
    switch (message) {
        case platform::WM_LBUTTONUP:
            // A click takes the choice under the pointer, whatever the keys highlighted.
            HighlightChoiceAt(PointerX(lParam), PointerY(lParam));
            // In read-skip mode a click advances without switching skip off; otherwise a click
            // that switches off auto or skip does not advance.
            if (readSkipMode || !SwitchOffAutoOrSkip()) advanceRequest = true;
            // A click also cuts a running timed wait short.
            if (flags.waitTimer.on) {
                flags.waitTimer = {};
                waiting = false;
            }
            return 0;
        case platform::WM_MOUSEMOVE: {
            const StoryAction button = ButtonAt(PointerX(lParam), PointerY(lParam));
            if (button != hoveredButton) flags.redrawWindow = true;
            hoveredButton = button;
            HighlightChoiceAt(PointerX(lParam), PointerY(lParam));
            return 0;
        }
        case platform::WM_RBUTTONUP:
            if (readSkipMode) {
                readSkipMode = false;
                SetSkip(false);
            } else if (!SwitchOffAutoOrSkip()) {
                hideRequest = true;
            }
            return 0;
        case platform::WM_MOUSEWHEEL:
            // The signed high word of wParam is the wheel delta; a positive turn opens the backlog
            // unless it switched off auto or skip.
            if (static_cast<std::int16_t>(wParam >> 16) > 0 && !SwitchOffAutoOrSkip())
                backlogRequest = true;
            return 0;
        case platform::WM_KEYUP:
            KeyUp(wParam);
            return 0;
        default:
            return 0;
    }
}

void CGameMain::KeyUp(std::uint32_t key) {
    switch (key) {
        case platform::VK_RETURN:
        case platform::VK_SPACE:
            // Return and Space act like a left click, without the read-skip case.
            if (!SwitchOffAutoOrSkip()) advanceRequest = true;
            if (flags.waitTimer.on) {
                flags.waitTimer = {};
                waiting = false;
            }
            return;
        // Control toggles skip through the queued action.
        case platform::VK_CONTROL:
            RequestAction(StoryAction::Skip);
            return;
        case platform::VK_ESCAPE:
        case 'W':
            if (!SwitchOffAutoOrSkip()) hideRequest = true;
            return;
        case platform::VK_PRIOR:
            if (!SwitchOffAutoOrSkip()) backlogRequest = true;
            return;
        // Up and down store a one-step move, -1 or 1, in choiceKeyStep.
        case platform::VK_UP:
            choiceKeyStep = -1;
            return;
        case platform::VK_DOWN:
            choiceKeyStep = 1;
            return;
        case 'A':
            RequestAction(StoryAction::Auto);
            return;
        case 'S':
            RequestAction(StoryAction::Save);
            return;
        case 'V':
            RequestAction(StoryAction::VoiceReplay);
            return;
        default:
            return;
    }
}

void CGameMain::MenuCommand(std::uint32_t id) {
    switch (id) {
        // A screen the story waits for takes no save or load request.
        case kCommandSave:
            if (!token.IsWaiting()) RequestAction(StoryAction::Save);
            return;
        case kCommandLoad:
            if (!token.IsWaiting()) RequestAction(StoryAction::Load);
            return;
        case kCommandMessageSkip:
            return RequestAction(StoryAction::Skip);
        case kCommandAutoMode:
            return RequestAction(StoryAction::Auto);
        case kCommandReturnToTitle:
            return RequestAction(StoryAction::Title);
        case kCommandOtherSettings:
            return RequestAction(StoryAction::OptionsFont);
        case kCommandShowMessageWindow:
            // The setting changed: the window fades out or in.
            return StartScreenFade(kWindowFade);
        default:
            return;
    }
}
