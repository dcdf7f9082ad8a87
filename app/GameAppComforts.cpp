// What the program adds to the game: the player's files kept apart when the game directory
// cannot be written, the "表示" menu (page text, speech), quick save and load, and the automatic
// save kept when the game closes during a story.
#include "app/GameApp.h"
#include "base/ErrorLog.h"
#include "persist/DataDirectory.h"
#include "platform/Files.h"
#include "platform/Sjis.h"
#include "platform/Speech.h"
#include "platform/System.h"
#include "platform/UserDirs.h"
#include "res/Text.h"

void CGameApp::ChooseDataDirectory() {
    const bool writable =
        !StoryOptions().readOnlyInstall && platform::CanWriteIn(install.installPath);
    const std::string playerData = platform::PlayerDataDirectory();
    const persist::DataDirectoryChoice choice = persist::ChooseDataDirectory(
        install.installPath, writable, platform::Utf8ToSjis(playerData).value_or(playerData));
    dataDirectory = choice.path;
    if (!choice.redirected) return;
    const std::string shown = platform::NativePath(choice.path);
    ErrorLog().Log("CGameApp: the game directory cannot be written; the player's files go to %s",
                   shown.c_str());
    if (!choice.created) return;
    const std::u8string notice =
        u8"ゲームのフォルダに書き込めないため、セーブデータと設定は"
        u8"次のフォルダに保存します。\n" +
        std::u8string(shown.begin(), shown.end());
    platform::Sys().MessageBox(window.window, res::Sjis(notice), res::StringResource(1),
                               platform::MB_OK | platform::MB_ICONINFORMATION);
}

void CGameApp::StartComforts(platform::Menu& menu) {
    CPlayerComforts::AddMenuItems(menu);
    comforts = std::make_unique<CPlayerComforts>(persist::PlayerSettings::DefaultPath(),
                                                 platform::ConnectSpeechDispatcher);
    comforts->Load();
}

std::function<void(std::uint32_t, bool)> CGameApp::MenuChecker() {
    return [this](std::uint32_t id, bool on) { MenuCheck(id, on); };
}

bool CGameApp::CommandEnabled(std::uint32_t id) {
    const int state = platform::Sys().GetMenuState(window.window, id);
    return state >= 0 && (state & (platform::MF_GRAYED | platform::MF_DISABLED)) == 0;
}

// F5 and F9 act where the menu's save and load would: during a story that waits for nothing.
void CGameApp::QuickSaveOrLoad(StoryAction action, std::uint32_t command) {
    if (!IsRunning(screens.gameMain) || gameMain->token.IsWaiting() || !CommandEnabled(command))
        return;
    gameMain->RequestAction(action);
}

void CGameApp::KeepAutoSave() {
    if (!IsRunning(screens.gameMain) || gameMain->sceneReplay || !CommandEnabled(kCommandSave))
        return;
    gameMain->SaveAutomatically();
}
