#pragma once
// The game's application: reads the installation, owns every subsystem, runs start-up, the main
// loop and shutdown.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/TKSApp.h"
#include "persist/ReadRecord.h"
#include "persist/SystemData.h"
#include "platform/NamedMutex.h"
#include "resource/GameData.h"

struct InstallInfo {
    std::string installPath;  // ends with a separator; file names are appended to it
    std::string pictArc;
    std::string scriptArc;
    std::string bgmArc;
    std::string voiceArc;
    std::string seArc;
    std::uint32_t installType = 0;
    std::string mediaType;
};

// The registry key the installer writes.
inline constexpr std::string_view kRegistryKey = "Software\\ORI\\VESPERINE";
inline constexpr std::string_view kAppMutexName = "VESPERINE_app";
inline constexpr std::string_view kLauncherMutexName = "VESPERINE_menu";

// Menu command ids.
inline constexpr std::uint32_t kCommandExit = 40047;

class CGameApp : public CTKSApp {
  public:
    CGameApp();
    ~CGameApp() override;

    std::int32_t WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                         std::int32_t lParam) override;
    int Run() override;

    // Single-instance check: false (after the launcher's message, if it runs) when the game must
    // end.
    bool TakeSingleInstance();
    // Install check: false (after the message) when the registry lacks the key or a value.
    bool ReadInstallInfo();

    // Quit confirmation, acted on by the main loop at the end of the next frame.
    void RequestExit();
    // OK/Cancel question; stores 2 in exitConfirm for OK, 1 otherwise. Always 1.
    int Confirm(const char* textSjis);

    InstallInfo install;
    std::unique_ptr<platform::NamedMutex> instanceMutex;
    std::int32_t movieSkip = 0;
    std::int32_t quitRequested = 0;
    std::int32_t exitConfirm = 0;
    GameArchives archives;
    StartupTables tables;
    std::unique_ptr<persist::CSystemData> systemData;
    std::unique_ptr<persist::CReadRecord> readRecord;

  private:
    // Reads "system.dat" (its defaults take the speakers of "name.csv") and "kidoku.dat" from the
    // install directory's "sys\".
    void LoadPlayerData();
    void MainLoop();
    void Shutdown();
};

CGameApp* GameApp();

// The program's entry point: the whole run. Always 0.
int GameMain(std::string_view commandLine);
