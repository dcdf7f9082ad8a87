/*
 * Runs the game's whole life. GameMain takes the single-instance mutex, reads the installation
 * from the registry and creates the window; Run then calls StartUp, MainLoop and Shutdown in that
 * order. StartUp opens the archives, builds the menu, the script engine, the main story task and
 * the save/load screen, loads the saved data, then starts the title screen or a story named by the
 * run's options. Menu commands and key releases come through WndProc and go only to screens found
 * in the task list. Quitting is two-step: RequestExit sets quitRequested and exitConfirm, and the
 * main loop acts on them after the frame.
 */
#include "app/GameApp.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "app/Screenshot.h"
#include "base/ErrorLog.h"
#include "graphics/DirectDrawManager.h"
#include "persist/SettingsFile.h"
#include "persist/SoundSettings.h"
#include "platform/Registry.h"
#include "platform/Signals.h"
#include "platform/System.h"
#include "res/Text.h"

namespace {

// The caption of every message box in this file.
const char* GameTitle() {
    return res::StringResource(1);
}

// Owner 0: usable before the main window exists, as in the start-up checks.
int ShowError(const char* textSjis, const char* captionSjis) {
    return platform::Sys().MessageBox(0, textSjis, captionSjis,
                                      platform::MB_OK | platform::MB_ICONERROR);
}

}  // namespace

// Valid only while theApp points at a CGameApp.
CGameApp* GameApp() {
    return static_cast<CGameApp*>(theApp);
}

// StoryScreens() runs inside this initializer list, so what it reads (systemData, transitions,
// archives) must be declared before dateWindow and trainingScreen, as the header has them;
// gameMain is not yet made, which the skipMode lambda allows for.
CGameApp::CGameApp()
    : systemData(std::make_unique<persist::CSystemData>()),
      readRecord(std::make_unique<persist::CReadRecord>()),
      transitions(std::make_unique<effects::CTransitions>(&archives.script, &archives.pict)),
      movieDxShow(*this),
      movieMci(*this),
      dateWindow(StoryScreens()),
      trainingScreen(StoryScreens()) {
    // Index 0 is the DirectShow player and 1 the MCI player; RequestExit and CanOpenMenuScreen
    // walk both.
    screens.movies[0] = &movieDxShow;
    screens.movies[1] = &movieMci;
    screens.cgGallery = &modeCg;
    screens.sceneReplay = &modeScene;
}

namespace {

// Opened by StartFirstScreen from the run's options and closed, then nulled, by Shutdown.
std::FILE* traceFile = nullptr;
std::FILE* lineFramesFile = nullptr;

// A story started by the run's options ends the run.
void QuitAfterStory() {
    // Both flags together make the main loop end at the next turn without a question.
    GameApp()->quitRequested = true;
    GameApp()->exitConfirm = ConfirmAnswer::Confirmed;
}

// The end of a story in a normal run, installed by StartFirstScreen in place of QuitAfterStory.
void ReturnToTitleScreen() {
    GameApp()->AfterStory();
}

}  // namespace

// The window goes first, so no message reaches a subsystem that is already gone.
CGameApp::~CGameApp() {
    window.DestroyMainWindow();
    // The subsystems' tasks leave the task list before the subsystems go.
    tasks.Clear();
}

bool CGameApp::TakeSingleInstance() {
    // The launcher's mutex is tested first and is the only case with a message; a running copy of
    // the game ends this one silently.
    if (platform::NamedMutex::Exists(kLauncherMutexName)) {
        ShowError(
            res::Sjis(
                u8"起動メニューが起動されています、起動メニューを終了して再度起動して下さい。"),
            GameTitle());
        return false;
    }
    if (platform::NamedMutex::Exists(kAppMutexName)) return false;
    instanceMutex = platform::NamedMutex::Create(kAppMutexName);
    // Another copy took the mutex between the test and the creation.
    return instanceMutex != nullptr;
}

bool CGameApp::ReadInstallInfo() {
    auto key = platform::ReadRegistryKey(kRegistryKey);
    struct StringValue {
        const char* name;
        std::string* target;
    };
    const StringValue strings[] = {
        {"INSTALL_PATH", &install.installPath}, {"PICT_ARC", &install.pictArc},
        {"SCRIPT_ARC", &install.scriptArc},     {"BGM_ARC", &install.bgmArc},
        {"VOICE_ARC", &install.voiceArc},       {"SE_ARC", &install.seArc},
        {"MEDIA_TYPE", &install.mediaType}};
    // The key must exist with its INSTALL_TYPE dword; the loop then stops at the first missing
    // string, and the values copied before it stay in install. Each value keeps at most 259
    // characters, so a 300-character INSTALL_PATH keeps its first 259.
    bool complete = key.has_value() && key->dwords.contains("INSTALL_TYPE");
    for (const auto& value : strings) {
        if (!complete) break;
        auto it = key->strings.find(value.name);
        if (it == key->strings.end()) {
            complete = false;
        } else {
            *value.target = it->second.substr(0, 259);
        }
    }
    if (!complete) {
        ShowError(res::Sjis(u8"ヴェスペリン物語がインストールされていません。"), GameTitle());
        return false;
    }
    // Read only once every check passed; at() cannot throw here.
    install.installType = key->dwords.at("INSTALL_TYPE");
    return true;
}

std::int32_t CGameApp::WndProc(WindowId w, std::uint32_t message, std::uint32_t wParam,
                               std::int32_t lParam) {
    switch (message) {
        // Reports the background as erased so the platform does not clear it under the game's
        // picture.
        case platform::WM_ERASEBKGND:
            return 1;
        case platform::WM_ACTIVATEAPP:
            // Switched away: back to the window, but the setting stays as the player chose.
            if (wParam == 0 && draw.IsFullScreen()) ShowWindowed();
            return 0;
        case platform::WM_SYSCOMMAND:
            // The close box goes through the quit question instead of closing at once; a
            // screensaver request is swallowed with 1.
            if (wParam == platform::SC_CLOSE) {
                RequestExit();
                return 1;
            }
            return wParam == platform::SC_SCREENSAVE ? 1 : 0;
        case platform::WM_SYSKEYUP:
            // Alt+Enter arrives as a system key release of Return.
            if (wParam == platform::VK_RETURN) ToggleFullScreenSetting();
            return 0;
        case platform::WM_KEYUP:
            KeyUp(wParam);
            return 0;
        case platform::WM_COMMAND:
            Command(platform::LowWord(wParam));
            return 0;
        default:
            return CTKSApp::WndProc(w, message, wParam, lParam);
    }
}

void CGameApp::KeyUp(std::uint32_t key) {
    switch (key) {
        case 'C':
            OpenOptionDialog();
            return;
        case 'E':
            RequestExit();
            return;
        case 'L': {
            // A negative state counts as unavailable, like a grayed or disabled Load item, so the
            // key never opens a load screen the menu would refuse.
            const int state = platform::Sys().GetMenuState(window.window, kCommandLoad);
            if (state >= 0 && (state & (platform::MF_GRAYED | platform::MF_DISABLED)) == 0)
                OpenLoad();
            return;
        }
        case 'T':
            ReturnToTitle();
            return;
        case platform::VK_F5:
            return QuickSaveOrLoad(StoryAction::QuickSave, kCommandSave);
        case platform::VK_F9:
            return QuickSaveOrLoad(StoryAction::QuickLoad, kCommandLoad);
        case platform::VK_F12:
            SaveScreenshot(window.window, ScreenshotDirectory());
            return;
        default:
            return;
    }
}

void CGameApp::Command(std::uint32_t id) {
    switch (id) {
        case kCommandReturnToTitle:
            ReturnToTitle();
            return;
        case kCommandSave:
            // Only a screen that may open menus and is not waiting lets Save through; then each of
            // the two screens is told only if it is in the task list.
            if (!CanOpenMenuScreen()) return;
            TellIfRunning(screens.saveLoad, kCommandSave);
            TellIfRunning(screens.gameMain, kCommandSave);
            return;
        case kCommandLoad:
            OpenLoad();
            return;
        case kCommandExit:
            RequestExit();
            return;
        case kCommandWindow:
            // The display switches only when it is not already in that mode; the stored setting is
            // written either way.
            if (draw.IsFullScreen()) ShowWindowed();
            settings().fullScreen = 0;
            return;
        case kCommandFullScreen:
            if (!draw.IsFullScreen()) ShowFullScreen();
            settings().fullScreen = 1;
            return;
        case kCommandSkipEffects:
            Toggle(settings().skipEffects, id);
            return;
        case kCommandSkipUnread:
            Toggle(settings().skipUnread, id);
            return;
        case kCommandChoiceMouseFollow:
            Toggle(settings().choiceMouseFollow, id);
            return;
        case kCommandLowerMusicDuringVoice:
            Toggle(settings().lowerMusicDuringVoice, id);
            return;
        case kCommandShowMessageWindow:
            Toggle(settings().messageWindowVisible, id);
            TellIfRunning(screens.gameMain, id);
            return;
        case kCommandOtherSettings:
            OpenOptionDialog();
            return;
        case kCommandMessageSkip:
        case kCommandAutoMode:
            TellIfRunning(screens.gameMain, id);
            return;
        case kCommandAbout:
            platform::Sys().ShowAboutBox(window.window, GameTitle(), res::AboutText());
            return;
        case kCommandScreenshot:
            SaveScreenshot(window.window, ScreenshotDirectory());
            return;
        default:
            // Ids the display settings do not take go to the comforts, whose check marks are
            // refreshed only after they accept one.
            if (display.Command(window.window, id)) return;
            if (comforts && comforts->Command(id)) comforts->ShowChecks(MenuChecker());
            return;
    }
}

void CGameApp::ToggleFullScreenSetting() {
    // The choice follows the stored setting, not the display: with the setting at 1 but the window
    // shown windowed after switching away, Alt+Enter stores 0 and the display stays windowed.
    if (settings().fullScreen == 1) {
        if (draw.IsFullScreen()) draw.SetFullScreen(false);
        settings().fullScreen = 0;
    } else {
        if (!draw.IsFullScreen()) draw.SetFullScreen(true);
        settings().fullScreen = 1;
    }
    UpdateScreenMarks();
}

void CGameApp::ShowWindowed() {
    draw.SetFullScreen(false);
    UpdateScreenMarks();
}

void CGameApp::ShowFullScreen() {
    draw.SetFullScreen(true);
    UpdateScreenMarks();
}

// Marks follow what the display really shows, which can differ from the stored setting.
void CGameApp::UpdateScreenMarks() {
    const bool full = draw.IsFullScreen();
    MenuCheck(kCommandWindow, !full);
    MenuCheck(kCommandFullScreen, full);
}

void CGameApp::SetMenuChecksFromSettings() {
    UpdateScreenMarks();
    // The record's switches are on at 1 only.
    MenuCheck(kCommandSkipEffects, settings().skipEffects == 1);
    MenuCheck(kCommandSkipUnread, settings().skipUnread == 1);
    MenuCheck(kCommandChoiceMouseFollow, settings().choiceMouseFollow == 1);
    MenuCheck(kCommandLowerMusicDuringVoice, settings().lowerMusicDuringVoice == 1);
    MenuCheck(kCommandShowMessageWindow, settings().messageWindowVisible == 1);
}

void CGameApp::Toggle(std::int32_t& setting, std::uint32_t id) {
    // Any nonzero value turns to 0, so a stored 2 toggles off and its check clears.
    setting = setting == 0 ? 1 : 0;
    MenuCheck(id, setting == 1);
}

void CGameApp::ReturnToTitle() {
    // The gallery and the replay ask themselves and go back to their page on Cancel.
    if (TellIfRunning(screens.cgGallery, kCommandReturnToTitle) ||
        TellIfRunning(screens.sceneReplay, kCommandReturnToTitle)) {
        return;
    }
    // One question, whichever of these screens run: the answer holds for all of them.
    CAppTask* const candidates[] = {screens.gameMain, screens.saveLoad};
    bool asked = false;
    for (CAppTask* screen : candidates) {
        if (!IsRunning(screen)) continue;
        // exitConfirm is set by this one question and then read for each running screen after it.
        if (!asked) Confirm(res::Sjis(u8"タイトルに戻ります、宜しいですか？"));
        asked = true;
        if (exitConfirm == ConfirmAnswer::Confirmed) screen->MenuCommand(kCommandReturnToTitle);
    }
}

void CGameApp::OpenLoad() {
    if (!CanOpenMenuScreen()) return;
    TellIfRunning(screens.saveLoad, kCommandLoad);
    TellIfRunning(screens.title, kCommandLoad);
    TellIfRunning(screens.gameMain, kCommandLoad);
}

bool CGameApp::IsRunning(const CAppTask* screen) const {
    // A null pointer counts as not running; otherwise membership in the task list is the test.
    return screen && tasks.Contains(screen);
}

bool CGameApp::TellIfRunning(CAppTask* screen, std::uint32_t id) {
    if (!IsRunning(screen)) return false;
    screen->MenuCommand(id);
    return true;
}

bool CGameApp::CanOpenMenuScreen() const {
    const CAppTask* const candidates[] = {screens.gameMain, screens.title, screens.movies[0],
                                          screens.movies[1], screens.saveLoad};
    return std::ranges::any_of(candidates, [this](const CAppTask* screen) {
        // A running screen whose token is waiting, as WaitFor leaves it, does not count.
        return IsRunning(screen) && !screen->token.IsWaiting();
    });
}

CMoviePlayer& CGameApp::MoviePlayer() {
    // DIB mode comes from /USEDIB or -USEDIB on the command line.
    if (DirectDrawManager().dibMode) return movieMci;
    return movieDxShow;
}

screens::StoryScreenServices CGameApp::StoryScreens() {
    return {.backBuffer = draw.backBuffer,
            .cross = transitions->cross,
            .settings = systemData->record,
            .pictures = &archives.pict,
            .skipMode = [this] { return gameMain && gameMain->flags.skipMode; }};
}

bool CGameApp::PlayStoryMovie(std::string_view file, CWaitToken& waiter) {
    return MoviePlayer().Play(install.installPath + "Movie\\" + std::string(file), waiter);
}

void CGameApp::MenuCheck(std::uint32_t id, bool on) {
    platform::Sys().CheckMenuItem(window.window, id, on);
}

void CGameApp::MenuEnable(std::uint32_t id, bool on) {
    platform::Sys().EnableMenuItem(window.window, id, on);
}

void CGameApp::RequestExit() {
    // A playing movie stops before the question is asked.
    for (CAppTask* movie : screens.movies) TellIfRunning(movie, kCommandExit);
    // quitRequested is set whatever the answer; the main loop ends only when exitConfirm is
    // Confirmed.
    Confirm(res::Sjis(u8"ゲームを終了します、宜しいですか？"));
    quitRequested = true;
}

ConfirmAnswer CGameApp::Confirm(const char* textSjis) {
    const int answer = platform::Sys().MessageBox(
        window.window, textSjis, GameTitle(), platform::MB_OKCANCEL | platform::MB_ICONINFORMATION);
    // Any answer other than IDOK counts as Cancelled.
    exitConfirm = answer == platform::IDOK ? ConfirmAnswer::Confirmed : ConfirmAnswer::Cancelled;
    return exitConfirm;
}

bool CGameApp::StartUp() {
    // The order matters: the settings file loads before the menu's items read it; StartComforts
    // runs before CreateScriptEngine binds comforts.get(); the engine gives systemData its
    // variables before LoadSystemData fills them; the menu checks follow the loaded data.
    if (!OpenGameData(install, &archives, &tables) || !transitions->LoadInstantChangeTable())
        return false;
    ChooseDataDirectory();
    playerSettings.Load(persist::PlayerSettings::DefaultPath());
    platform::Menu menu = res::MenuResource(kMainMenuResource);
    StartComforts(menu);
    display.AddMenuItems(menu);
    window.SetMainMenu(&menu);
    display.Apply(window.window);
    CreateScriptEngine();
    LoadSystemData();
    SetMenuChecksFromSettings();
    comforts->ShowChecks(MenuChecker());
    // The display switches only when the stored setting and the current mode differ.
    if ((settings().fullScreen != 0) != draw.IsFullScreen()) {
        draw.SetFullScreen(settings().fullScreen != 0);
        UpdateScreenMarks();
    }
    LoadReadRecord();
    tasks.Add(&draw, PriorityPresent);
    movieSkip = persist::LoadSettingsFile(dataDirectory);
    for (CDirectDrawSurface& surface : workSurfaces) surface.Create(width, height, kSystemMemory);
    // A failing first screen ends start-up before the sound settings are applied.
    if (!StartFirstScreen()) return false;
    persist::ApplySoundSettings(settings(), channels);
    return true;
}

void CGameApp::CreateScriptEngine() {
    scriptFiles = std::make_unique<CArchiveScriptFiles>(archives.script);
    scriptEngine = std::make_unique<CScriptEngine>(scriptFiles.get());
    SpeakerTable speakers;
    // A missing "name.csv" leaves the speaker table empty.
    if (auto names = archives.script.ReadAll("name.csv")) speakers = ParseSpeakerTable(*names);
    // The option dialog reads the speakers before they are moved into the engine on the next line.
    CreateOptionDialog(speakers);
    scriptEngine->UseTables(tables.variables, tables.icons, std::move(speakers));
    systemData->SetVariables(&scriptEngine->Variables());
    BindChannels(channels, &archives.bgm, &archives.se, &archives.voice);
    gameMain = std::make_unique<CGameMain>(
        GameMainServices{.engine = *scriptEngine,
                         .settings = settings(),
                         .channels = channels,
                         .readRecord = readRecord.get(),
                         .pictures = &archives.pict,
                         .namePlates = &tables.namePlates,
                         .highlights = &tables.highlights,
                         .seenPictures = settings().extraFlags,
                         .playMovie = std::bind_front(&CGameApp::PlayStoryMovie, this),
                         .openDate = std::bind_front(&CDateWindow::Open, &dateWindow),
                         .openTraining = std::bind_front(&CTrainingScreen::Open, &trainingScreen),
                         .draw = &draw,
                         .tasks = &tasks,
                         .transitions = transitions.get(),
                         .dataDirectory = dataDirectory});
    // Replaced by ReturnToTitleScreen in StartFirstScreen unless the run's options start a story.
    gameMain->onStoryEnd = QuitAfterStory;
    gameMain->onClickWait = std::bind_front(&CPlayerComforts::ClickWait, comforts.get());
    screens.gameMain = gameMain.get();
    // The save/load screen and the main task point at each other; optionDialog was made above in
    // CreateOptionDialog.
    saveLoad = std::make_unique<CSaveLoadScreen>(*gameMain, &draw, settings());
    gameMain->saveLoad = saveLoad.get();
    gameMain->options = optionDialog.get();
    screens.saveLoad = saveLoad.get();
}

void CGameApp::CreateTitleScreen() {
    title = std::make_unique<CTitleScreen>(
        TitleServices{.tasks = tasks,
                      .backBuffer = draw.backBuffer,
                      .workSurfaces = workSurfaces,
                      .pictures = archives.pict,
                      .music = channels[0],
                      .transitions = *transitions,
                      .game = *gameMain,
                      .saveLoad = *saveLoad,
                      .window = window.window,
                      .newStory = systemData->newStory,
                      .enableCommand = std::bind_front(&CGameApp::MenuEnable, this),
                      .requestExit = std::bind_front(&CGameApp::RequestExit, this),
                      .playOpeningMovie = std::bind_front(&CGameApp::PlayOpeningMovie, this),
                      .startExtraMode = std::bind_front(&CGameApp::StartExtraMode, this)});
    screens.title = title.get();
}

void CGameApp::PlayOpeningMovie(CWaitToken& waiter) {
    // With movieSkip set, Play is not called.
    if (!movieSkip) MoviePlayer().Play(install.installPath + "Movie\\qx_op.mpg", waiter);
}

bool CGameApp::StartFirstScreen() {
    const StoryRunOptions& options = StoryOptions();
    // A failed fopen leaves a null file handed to gameMain.
    if (!options.tracePath.empty()) {
        traceFile = std::fopen(options.tracePath.c_str(), "wb");
        gameMain->trace = traceFile;
    }
    if (!options.lineFramesPath.empty()) {
        lineFramesFile = std::fopen(options.lineFramesPath.c_str(), "wb");
        gameMain->lineFrames = lineFramesFile;
    }
    // With a script named, the title screen is never made and screens.title stays null.
    if (!options.script.empty()) return StartStoryAt(options);
    gameMain->onStoryEnd = ReturnToTitleScreen;
    CreateTitleScreen();
    title->Start();
    return true;
}

// A story started by name for a debugging run: its variables set, then the label it starts at.
bool CGameApp::StartStoryAt(const StoryRunOptions& options) {
    if (!gameMain->StartStory(options.script)) return false;
    for (const auto& [name, value] : options.sets) {
        // A negative index means the name is not declared; the diagnosis is given and the value is
        // still set.
        if (scriptEngine->Variables().Find(name) < 0) {
            scriptEngine->Diagnose("variable \"" + name + "\" of --set is not declared");
        }
        scriptEngine->Variables().SetVariable(name, value);
    }
    // The jump follows the variables, so the label's code sees the values set above.
    if (!options.label.empty()) scriptEngine->GoToLabel(options.label);
    return true;
}

void CGameApp::Run() {
    // A start-up that stopped early ends here: nothing was loaded, so nothing is saved.
    if (!StartUp()) return;
    MainLoop();
    Shutdown();
}

void CGameApp::LoadSystemData() {
    // The script engine reports a missing "name.csv"; the defaults then have no speakers.
    if (auto names = archives.script.ReadAll("name.csv")) {
        systemData->SetSpeakers(ParseSpeakerTable(*names));
    }
    systemData->SetDataDirectory(dataDirectory);
    systemData->LoadSystemData();
}

void CGameApp::LoadReadRecord() {
    readRecord->SetDataDirectory(dataDirectory);
    readRecord->SetScripts(&archives.script);
    // A failed load only shows the message; start-up goes on.
    if (!readRecord->LoadReadRecord()) {
        ShowError(res::Sjis(u8"既読が初期化されていません"), "ERROR");
    }
}

namespace {

// 1,048,576 bytes; glibc serves blocks at least this large by mapping them apart.
constexpr int kMapApartBytes = 1024 * 1024;

// Lets the exit hook save only while the loop runs, so an exit before it starts or after Shutdown
// does not save again.
bool mainLoopRunning = false;

// Xlib ends the process with exit() when its display connection is lost (a logout, a server
// that died), from inside the main loop: the player's progress is written on the way out all
// the same.
void SaveProgressOnExit() {
    if (!mainLoopRunning) return;
    ErrorLog().Log("MainLoop: the process ends from outside the loop; progress written");
    GameApp()->SaveProgress();
}

}  // namespace

void CGameApp::MainLoop() {
    // The static runs the registration once, even if MainLoop were entered again.
    static const bool exitHookSet = std::atexit(SaveProgressOnExit) == 0;
    static_cast<void>(exitHookSet);
    mainLoopRunning = true;
    bool signalled = false;
    for (;;) {
        platform::Sys().FrameBegin();
        // The only way out of the loop; the quit paths below post a quit message and keep pumping
        // until it arrives.
        if (!PumpOne()) break;
        RunFrame();
        platform::Sys().FrameEnd();
        // Every turn yields the processor for a millisecond at least; one whose frame limiter
        // slept has done so (a second sleep would only wake the thread once more per frame).
        if (!draw.timer.slept) platform::Sys().Sleep(1);
        draw.timer.slept = false;
        // signalled makes the termination handling run once, while the loop keeps turning until
        // the quit message ends it.
        if (!signalled && platform::TerminationRequested()) {
            signalled = true;
            // Asked to end from outside: no question, the normal shutdown writes the files.
            ErrorLog().Log("MainLoop: ending on a termination signal");
            KeepAutoSave();
            window.DestroyMainWindow();
            platform::Sys().PostQuitMessage(0);
            continue;
        }
        if (!quitRequested) continue;
        // On Cancelled the flag is only reset, and play goes on.
        if (exitConfirm == ConfirmAnswer::Confirmed) {
            KeepAutoSave();
            window.DestroyMainWindow();
            platform::Sys().PostQuitMessage(0);
        }
        quitRequested = false;
    }
    mainLoopRunning = false;
}

void CGameApp::SaveProgress() {
    // The system data goes first, then the read flags.
    systemData->SaveSystemData();
    readRecord->SaveReadRecord();
}

void CGameApp::Shutdown() {
    // Full screen is left before the files are written and the window size is read.
    if (draw.IsFullScreen()) ShowWindowed();
    SaveProgress();
    display.RememberWindowSize(window.window);
    // Written only when changed; the display settings already saved their own changes in Command.
    if (playerSettings.Changed()) playerSettings.Save();
    // Both pointers are nulled after closing, so the file-scope handles never outlive their files.
    for (std::FILE** file : {&traceFile, &lineFramesFile}) {
        if (*file) std::fclose(*file);
        *file = nullptr;
    }
    // The debugging outputs follow the saved progress and are taken only when the engine exists.
    if (!StoryOptions().dumpVarsPath.empty() && scriptEngine)
        DumpVariables(*scriptEngine, StoryOptions().dumpVarsPath);
    if (gameMain) StoryOptions().stoppedAt = gameMain->WhereStopped();
    if (scriptEngine) StoryOptions().faults = scriptEngine->Faults();
    ErrorLog().Log("Shutdown: release the single-instance mutex");
    // The mutex goes last, so no second copy can start while files are still being written.
    instanceMutex.reset();
}

int GameMain(std::string_view commandLine) {
    platform::CatchTerminationSignals();
    // Screen-sized pictures come and go with the screens. Mapped apart, each goes back to the
    // system when freed; left to the heap (glibc raises its threshold once the first is freed)
    // they leave holes that kept a long play's memory several megabytes higher.
    mallopt(M_MMAP_THRESHOLD, kMapApartBytes);
    CGameApp app;
    if (app.TakeSingleInstance() && app.ReadInstallInfo()) {
        // The match is case-sensitive and anywhere in the line: "/USEDIB" or "-USEDIB" selects DIB
        // mode, "/usedib" does not.
        const bool dibMode = commandLine.find("/USEDIB") != std::string_view::npos ||
                             commandLine.find("-USEDIB") != std::string_view::npos;
        app.Create(800, 600, 0, dibMode, GameTitle());
    }
    // 0 whether the checks failed or the game ran.
    return 0;
}
