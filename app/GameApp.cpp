#include "app/GameApp.h"

#include "app/ErrorLog.h"
#include "persist/SettingsFile.h"
#include "platform/Registry.h"
#include "platform/System.h"
#include "res/Text.h"

namespace {

const char* GameTitle() {
    return res::StringResource(1);
}

int ShowError(const char* textSjis, const char* captionSjis) {
    return platform::Sys().MessageBox(0, textSjis, captionSjis,
                                      platform::MB_OK | platform::MB_ICONERROR);
}

}  // namespace

CGameApp* GameApp() {
    return static_cast<CGameApp*>(theApp);
}

CGameApp::CGameApp()
    : systemData(std::make_unique<persist::CSystemData>()),
      readRecord(std::make_unique<persist::CReadRecord>()) {}

// The window goes first, so no message reaches a subsystem that is already gone.
CGameApp::~CGameApp() {
    window.DestroyMainWindow();
}

bool CGameApp::TakeSingleInstance() {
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
    install.installType = key->dwords.at("INSTALL_TYPE");
    return true;
}

std::int32_t CGameApp::WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                               std::int32_t lParam) {
    switch (message) {
        case platform::WM_ERASEBKGND:
            return 1;
        case platform::WM_SYSCOMMAND:
            if (wParam == platform::SC_CLOSE) {
                RequestExit();
                return 1;
            }
            if (wParam == platform::SC_SCREENSAVE) return 1;
            return 0;
        case platform::WM_KEYUP:
            if (wParam == 'E') RequestExit();
            return 0;
        case platform::WM_COMMAND:
            if (platform::LowWord(wParam) == kCommandExit) RequestExit();
            return 0;
        default:
            return CTKSApp::WndProc(window, message, wParam, lParam);
    }
}

void CGameApp::RequestExit() {
    Confirm(res::Sjis(u8"ゲームを終了します、宜しいですか？"));
    quitRequested = 1;
}

int CGameApp::Confirm(const char* textSjis) {
    const int answer = platform::Sys().MessageBox(
        window.window, textSjis, GameTitle(), platform::MB_OKCANCEL | platform::MB_ICONINFORMATION);
    exitConfirm = answer == platform::IDOK ? 2 : 1;
    return 1;
}

int CGameApp::Run() {
    if (!OpenGameData(install, &archives, &tables)) return 0;
    LoadPlayerData();
    tasks.Add(&draw, PriorityPresent);
    movieSkip = persist::LoadSettingsFile(install.installPath);
    MainLoop();
    Shutdown();
    return 0;
}

void CGameApp::LoadPlayerData() {
    // The script engine reports a missing "name.csv"; the defaults then have no speakers.
    if (auto names = archives.script.ReadAll("name.csv")) {
        systemData->SetSpeakers(ParseSpeakerTable(*names));
    }
    systemData->SetDataDirectory(install.installPath);
    systemData->LoadSystemData();
    readRecord->SetDataDirectory(install.installPath);
    readRecord->SetScripts(&archives.script);
    if (!readRecord->LoadReadRecord()) {
        ShowError(res::Sjis(u8"既読が初期化されていません"), "ERROR");
    }
}

void CGameApp::MainLoop() {
    for (;;) {
        platform::Sys().FrameBegin();
        if (!PumpOne()) break;
        RunFrame();
        platform::Sys().FrameEnd();
        platform::Sys().Sleep(1);
        if (quitRequested != 1) continue;
        if (exitConfirm == 2) {
            window.DestroyMainWindow();
            platform::Sys().PostQuitMessage(0);
        }
        quitRequested = 0;
    }
}

void CGameApp::Shutdown() {
    systemData->SaveSystemData();
    readRecord->SaveReadRecord();
    ErrorLog().Log("Shutdown: release the single-instance mutex");
    instanceMutex.reset();
}

int GameMain(std::string_view commandLine) {
    CGameApp app;
    if (app.TakeSingleInstance() && app.ReadInstallInfo()) {
        const bool dibMode = commandLine.find("/USEDIB") != std::string_view::npos ||
                             commandLine.find("-USEDIB") != std::string_view::npos;
        app.Create(800, 600, 0, dibMode, GameTitle());
    }
    return 0;
}
