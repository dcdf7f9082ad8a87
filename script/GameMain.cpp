#include "script/GameMain.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/TKSApp.h"
#include "base/ErrorLog.h"
#include "base/FrameTimer.h"
#include "graphics/Draw.h"
#include "graphics/SceneRenderer.h"
#include "graphics/TextRenderer.h"
#include "persist/ReadRecord.h"
#include "persist/SystemDataRecord.h"
#include "platform/Files.h"
#include "platform/Sjis.h"
#include "res/Menu.h"
#include "script/CommandLine.h"
#include "script/ScriptEngine.h"
#include "task/Mouse.h"

namespace {

constexpr std::uint32_t kNormalFps = 30;
constexpr int kRevealStart = 8;
constexpr int kAutoFirstWait = 1000;
constexpr int kVolumeStep = -70;
constexpr std::size_t kFirstVoiceChannel = 5;
constexpr std::uint32_t kWindowFade = 100;
constexpr std::uint32_t kClosingFade = 1000;

constexpr WindowButton kButtons[] = {
    {CGameMain::kActionSave, 718, 442, 780, 470},    {CGameMain::kActionLoad, 718, 476, 780, 504},
    {CGameMain::kActionBacklog, 709, 510, 731, 534}, {CGameMain::kActionAuto, 739, 510, 761, 534},
    {CGameMain::kActionSkip, 769, 510, 791, 534},
};

int ButtonAt(std::uint32_t x, std::uint32_t y) {
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    for (const WindowButton& b : kButtons) {
        if (px >= b.x0 && px <= b.x1 && py >= b.y0 && py <= b.y1) return b.action;
    }
    return 0;
}

// The pointer's client position carried by a mouse message.
std::uint32_t PointerX(std::int32_t lParam) {
    return platform::LowWord(static_cast<std::uint32_t>(lParam));
}
std::uint32_t PointerY(std::int32_t lParam) {
    return platform::HighWord(static_cast<std::uint32_t>(lParam));
}

bool Stops(int code) {
    switch (code) {
        case 2:
        case 3:
        case 6:
        case 9:
        case 11:
        case 12:
        case 13:
        case 14:
        case 17:
        case 18:
        case 20:
        case 22:
            return true;
        default:
            return false;
    }
}

void SetFps(std::uint32_t fps) {
    if (theApp) theApp->draw.SetFps(fps);
}

std::string Shown(std::string_view sjis) {
    return platform::EscapeForLine(platform::SjisToUtf8(sjis));
}

}  // namespace

std::span<const WindowButton> WindowButtons() {
    return kButtons;
}

StoryRunOptions& StoryOptions() {
    static StoryRunOptions options;
    return options;
}

bool DumpVariables(CScriptEngine& engine, const std::string& path) {
    std::string text;
    for (const script::Variable& v : engine.Variables().Entries()) {
        text += platform::SjisToUtf8(v.name) + "=" + std::to_string(v.value) + "\n";
    }
    return platform::WriteFileAtomic(
        path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

CGameMain::CGameMain(CScriptEngine& engine, persist::SystemData& settings,
                     persist::CReadRecord* readRecord, const CArchive* pictures,
                     std::span<CSoundChannel, kSoundChannels> channels)
    : engine_(engine),
      settings_(settings),
      readRecord_(readRecord),
      pictures_(pictures),
      channels_(channels) {
    engine_.AttachSound(channels_.data(), &flags.skipMode);
    name = "CGameMain::EventProc";
    listenerName = "CGameMain";
    SetProc(0, &CGameMain::EventProc);
    SetProc(1, &CGameMain::Draw);
}

CGameMain::~CGameMain() = default;

bool CGameMain::StartStory(std::string_view script) {
    script::PlayState& s = engine_.State();
    s = script::PlayState{};
    engine_.Variables().ResetGameVariables();
    if (!engine_.LoadScript(script)) return false;
    waiting = advanceRequest = autoMode = readSkipMode = windowHidden = hideRequest = 0;
    backlogRequest = endOfStory = nameFollowOn = choiceKeyStep = voiceReplay = 0;
    pendingAction = kActionNone;
    revealState = -1;
    shown_ = 0;
    waitingForVoice_ = 0;
    autoTimer = {};
    flags = {};
    executorSettings_.skipEffects = settings_.skipEffects != 0;
    executorSettings_.bgmVolume = settings_.bgmVolume;
    executorSettings_.seVolume = settings_.seVolume;
    executorSettings_.voiceVolume = settings_.voiceVolume;
    executorSettings_.text = {std::string(persist::FieldText(settings_.fontName)),
                              settings_.antialias != 0, settings_.bold != 0, settings_.shadow != 0,
                              settings_.outline != 0};
    scene_ = std::make_unique<scene::CSceneRenderer>(s.imagePool);
    if (scene_->Create() != 0) {
        ErrorLog().Log("CGameMain::StartStory: no scene pictures; the scene is not shown");
        scene_.reset();
    } else {
        scene_->pictures = pictures_;
        message::ResetWindowObjects(scene_->pool, s.objects, WindowColours());
    }
    if (!text_) text_ = std::make_unique<CTextRenderer>();
    icons_.SetTable(&engine_.Icons(), pictures_);
    target_ = {};
    target_.engine = &engine_;
    target_.scene = scene_.get();
    target_.flags = &flags;
    target_.settings = &executorSettings_;
    target_.pictures = pictures_;
    target_.text = text_.get();
    target_.icons = &icons_;
    target_.transitions = theApp ? GameApp()->transitions.get() : nullptr;
    target_.waiter = &token;
    target_.backBuffer = theApp ? &theApp->draw.backBuffer : nullptr;
    target_.drawer = &drawer_;
    target_.now = [] { return Now(); };
    target_.setChannelVolume = [this](int channel, int attenuation) {
        SetChannelVolume(channels_[static_cast<std::size_t>(channel)], attenuation);
    };
    AttachScreen();
    SetFps(kNormalFps);
    StartTask(PriorityNormal);
    return true;
}

// The window colour and opacity of the settings.
message::WindowLook CGameMain::WindowColours() const {
    return {settings_.windowColour[0], settings_.windowColour[1], settings_.windowColour[2],
            settings_.windowOpacity};
}

// One line through ReadLine, written to the trace when one is kept.
int CGameMain::ReadTracedLine() {
    if (!trace) return engine_.ReadLine();
    // Taken before the read: a jump to another file replaces the lines.
    const std::int32_t index = engine_.State().lineIndex;
    const std::string file = Shown(engine_.State().scriptName.View());
    const script::ScriptLine* line = engine_.LineAt(index);
    const std::string text = line ? Shown(line->text) : std::string();
    const std::int32_t physical = line ? line->physicalLine : 0;
    const int code = engine_.ReadLine();
    std::fprintf(trace, "%s\t%d\t%d\t%d\t%s\n", file.c_str(), index, physical, code, text.c_str());
    return code;
}

void CGameMain::StepScript() {
    for (;;) {
        const std::int32_t index = engine_.State().lineIndex;
        if (index >= engine_.LineCount()) {
            // Running off the end would read empty lines for ever: the story ends instead.
            ErrorLog().Log("CGameMain: %s ends without an end line; the story ends",
                           std::string(engine_.State().scriptName.View()).c_str());
            endOfStory = 1;
            return;
        }
        const int code = ReadTracedLine();
        if (code == script::kStepExecute) {
            if (target_.scene) script::ExecuteCommand(target_);
            continue;
        }
        if (!Stops(code)) continue;
        if (target_.scene) script::ExecuteCommand(target_);
        AfterStop(code);
        return;
    }
}

void CGameMain::AfterStop(int code) {
    if (code == 2) MarkRead();
    if (code == 2 || code == 3 || code == 17) AdjustSkipAtWait();
    if (code == 2 || code == 3 || code == 22) StartWait(code);
    if (code == script::kStepLayer) {
        // The next scene draws its layers by priority ("ChrSetPry" may have changed them).
        scene::SceneState& next = engine_.State().nextScene;
        scene::SortLayers(next.layers, next.drawOrder);
    }
    if (code == 17) StartTextChoice();
    if (code == 18) StartPictureChoice();
    if (code == 20) endOfStory = 1;
}

// "KW": the line is marked read; the play state notes whether it had been read before.
void CGameMain::MarkRead() {
    script::PlayState& s = engine_.State();
    if (!readRecord_ || !readRecord_->IsLoaded()) {
        s.readBefore = 0;
        return;
    }
    s.readBefore = readRecord_->MarkRead(s.scriptName.View(), engine_.Lines(), s.lineIndex - 1);
}

void CGameMain::AdjustSkipAtWait() {
    const bool readBefore = engine_.State().readBefore != 0;
    if (readSkipMode) {
        if (!flags.skipMode && readBefore) RequestAction(kActionSkip);
        if (flags.skipMode && !readBefore) {
            PlayPageVoices();
            SetSkip(false);
        }
        return;
    }
    if (settings_.skipUnread != 0 || readBefore || !flags.skipMode) return;
    PlayPageVoices();
    if (!autoMode) SetSkip(false);
}

// The voices of window 0's page, held back while skipping or asked for again by the player.
void CGameMain::PlayPageVoices() {
    const auto& voices = engine_.State().windows[0].voices;
    for (std::size_t v = 0; v < voices.size(); ++v) {
        if (voices[v].View().empty()) continue;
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

void CGameMain::StartWait(int code) {
    waiting = 1;
    if (flags.revealRestart) {
        shown_ = drawnChars_ = 0;
        flags.revealRestart = 0;
    }
    if (code == 22) {
        revealState = 0;
        nameFollowOn = 1;
        if (shown_ >= PageCharacters()) flags.waitTimer.Start(Now(), 1);
    } else {
        StartReveal();
    }
    autoTimer.Start(Now(), kAutoFirstWait);
}

void CGameMain::StartReveal() {
    revealState = settings_.textSpeed == 0 ? 0 : kRevealStart;
    lastReveal_ = Now();
}

void CGameMain::FinishReveal() {
    shown_ = PageCharacters();
    revealState = -1;
    DrawWholePage();
    if (nameFollowOn) {
        flags.waitTimer.Start(Now(), 1);
        return;
    }
    if (flags.skipMode) {
        advanceRequest = 1;
    } else if (autoMode && !flags.waitTimer.on) {
        StartAutoWait();
    }
}

// With a voice playing, auto mode waits for it and then the after-voice delay.
void CGameMain::StartAutoWait() {
    waitingForVoice_ = VoicePlays() ? 1 : 0;
    autoTimer = {};
    if (!waitingForVoice_)
        autoTimer.Start(Now(), static_cast<std::uint32_t>(settings_.autoSpeedSilent + 1) * 500);
}

void CGameMain::Reveal() {
    if (revealState < 0 || !waiting) return;
    if (flags.skipMode || revealState == 0) return FinishReveal();
    const std::uint32_t interval = static_cast<std::uint32_t>(settings_.textSpeed) * 20;
    while (shown_ < PageCharacters() && Now() - lastReveal_ >= interval) {
        ++shown_;
        lastReveal_ += interval;
    }
    DrawRevealedText();
    if (shown_ >= PageCharacters()) FinishReveal();
}

bool CGameMain::TimerExpired(script::OneShotTimer& timer) {
    if (!timer.on || Now() - timer.start <= timer.duration) return false;
    timer.on = 0;
    return true;
}

void CGameMain::EventProc() {
    if (token.StillWaiting()) return;
    if (rebuildRequest_) {
        rebuildRequest_ = 0;
        RebuildScreen();
    }
    if (ending_) {
        if (!fading_) FinishStory();
        return;
    }
    if (voiceReplay && !VoicePlays()) voiceReplay = 0;
    if (endOfStory || flags.titleReturn) return EndStory();
    if (pendingAction != kActionNone) {
        const int code = pendingAction;
        pendingAction = kActionNone;
        return CarryOutAction(code);
    }
    if (backlogRequest) {
        backlogRequest = 0;
        CarryOutAction(kActionBacklog);
    }
    if (settings_.lowerMusicDuringVoice)
        LowerMusicDuringVoice(channels_, settings_.bgmVolume * kVolumeStep);
    if (advanceRequest) Advance();
    if (hideRequest) {
        hideRequest = 0;
        if (!flags.skipMode) RequestAction(kActionHide);
    }
    StepChoiceHighlight();
    if (TimerExpired(flags.waitTimer)) {
        waiting = 0;
        nameFollowOn = 0;
    }
    if (!waiting && !flags.waitTimer.on) {
        StepScript();
        return;
    }
    if (autoMode && waitingForVoice_ && revealState < 0 && !VoicePlays()) {
        waitingForVoice_ = 0;
        autoTimer.Start(Now(), static_cast<std::uint32_t>(settings_.autoSpeedVoiced + 1) * 500);
    }
    if (autoMode && revealState < 0 && TimerExpired(autoTimer)) advanceRequest = 1;
    // Skip switched on at a page already shown goes on from it.
    if (flags.skipMode && waiting && revealState < 0 && !nameFollowOn) advanceRequest = 1;
    Reveal();
}

void CGameMain::Advance() {
    advanceRequest = 0;
    if (!flags.skipMode && !autoMode && ButtonAt(Mouse().x, Mouse().y) != 0) {
        return RequestAction(ButtonAt(Mouse().x, Mouse().y));
    }
    if (engine_.State().sysLock) return;
    if (windowHidden) {
        StartScreenFade(kWindowFade);
        windowHidden = 0;
        return;
    }
    if (!waiting) return;
    if (engine_.State().choiceMode != 0) {
        ClickOnChoice();
        return;
    }
    if (revealState >= 0) {
        revealState = 0;
        return;
    }
    waiting = 0;
    voiceReplay = 0;
    for (std::size_t c = kFirstVoiceChannel; c < channels_.size(); ++c) channels_[c].StopNow();
}

void CGameMain::RequestAction(int code) {
    pendingAction = code;
}

void CGameMain::CarryOutAction(int code) {
    switch (code) {
        case kActionAuto:
            autoMode = autoMode ? 0 : 1;
            autoTimer = {};
            waitingForVoice_ = 0;
            if (autoMode && revealState < 0) StartAutoWait();
            return;
        case kActionSkip:
            readSkipMode = 0;
            SetSkip(!flags.skipMode);
            return;
        case kActionHide:
            StartScreenFade(kWindowFade);
            windowHidden = 1;
            return;
        case kActionTitle:
            flags.titleReturn = 1;
            return;
        case kActionVoiceReplay:
            PlayPageVoices();
            voiceReplay = VoicePlays() ? 1 : 0;
            return;
        default: {
            static constexpr const char* kNames[] = {"",
                                                     "the option dialog",
                                                     "the option dialog",
                                                     "the option dialog",
                                                     "the option dialog",
                                                     "the backlog",
                                                     "",
                                                     "",
                                                     "the save screen",
                                                     "the load screen",
                                                     "",
                                                     "voice replay"};
            ErrorLog().Log("CGameMain: %s is not available yet (action %d)",
                           code > 0 && code <= kActionLoad ? kNames[code] : "?", code);
            return;
        }
    }
}

void CGameMain::SetSkip(bool on) {
    if (on && engine_.State().choiceRunning) return;
    flags.skipMode = on ? 1 : 0;
    SetFps(on ? 0 : kNormalFps);
}

bool CGameMain::SwitchOffAutoOrSkip() {
    if (autoMode) {
        autoMode = 0;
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
    SetFps(kNormalFps);
    StartScreenFade(kClosingFade);
    ending_ = 1;
}

void CGameMain::FinishStory() {
    ErrorLog().Log("CGameMain: the story ends");
    ending_ = 0;
    drawer_.killed = 1;
    EndTask();
    if (onStoryEnd) onStoryEnd();
}

std::int32_t CGameMain::WndProc(WindowId, std::uint32_t message, std::uint32_t wParam,
                                std::int32_t lParam) {
    if (DisplayMessageName(message)) rebuildRequest_ = 1;
    if (engine_.State().sysLock) return 0;
    switch (message) {
        case platform::WM_LBUTTONUP:
            // A click takes the choice under the pointer, whatever the keys highlighted.
            HighlightChoiceAt(PointerX(lParam), PointerY(lParam));
            if (readSkipMode) {
                advanceRequest = 1;
            } else if (!SwitchOffAutoOrSkip()) {
                advanceRequest = 1;
            }
            if (flags.waitTimer.on) {
                flags.waitTimer = {};
                waiting = 0;
            }
            return 0;
        case platform::WM_MOUSEMOVE: {
            const int button = ButtonAt(PointerX(lParam), PointerY(lParam));
            if (button != hoveredButton) flags.redrawWindow = 1;
            hoveredButton = button;
            HighlightChoiceAt(PointerX(lParam), PointerY(lParam));
            return 0;
        }
        case platform::WM_RBUTTONUP:
            if (readSkipMode) {
                readSkipMode = 0;
                SetSkip(false);
            } else if (!SwitchOffAutoOrSkip()) {
                hideRequest = 1;
            }
            return 0;
        case platform::WM_MOUSEWHEEL:
            if (static_cast<std::int16_t>(wParam >> 16) > 0 && !SwitchOffAutoOrSkip())
                backlogRequest = 1;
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
            if (!SwitchOffAutoOrSkip()) advanceRequest = 1;
            if (flags.waitTimer.on) {
                flags.waitTimer = {};
                waiting = 0;
            }
            return;
        case platform::VK_CONTROL:
            RequestAction(kActionSkip);
            return;
        case platform::VK_ESCAPE:
        case 'W':
            if (!SwitchOffAutoOrSkip()) hideRequest = 1;
            return;
        case platform::VK_PRIOR:
            if (!SwitchOffAutoOrSkip()) backlogRequest = 1;
            return;
        case platform::VK_UP:
            choiceKeyStep = -1;
            return;
        case platform::VK_DOWN:
            choiceKeyStep = 1;
            return;
        case 'A':
            RequestAction(kActionAuto);
            return;
        case 'S':
            RequestAction(kActionSave);
            return;
        case 'V':
            RequestAction(kActionVoiceReplay);
            return;
        default:
            return;
    }
}

void CGameMain::MenuCommand(std::uint32_t id) {
    switch (id) {
        case kCommandSave:
            return RequestAction(kActionSave);
        case kCommandLoad:
            return RequestAction(kActionLoad);
        case kCommandMessageSkip:
            return RequestAction(kActionSkip);
        case kCommandAutoMode:
            return RequestAction(kActionAuto);
        case kCommandReturnToTitle:
            return RequestAction(kActionTitle);
        case kCommandOtherSettings:
            return RequestAction(kActionOptionsFirst);
        default:
            return;
    }
}
