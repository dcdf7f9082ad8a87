// Quick save (F5) and quick load (F9, after one question), and the automatic save kept when the
// game closes during a story: save files of the slots' format beside the numbered slots, so a
// loaded one comes back as a slot's does.
#include "base/ErrorLog.h"
#include "persist/SaveFile.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "res/Text.h"
#include "script/GameMain.h"
#include "task/TaskHost.h"

namespace {

// F5 and F9 have nothing on screen to answer them: a notice tells the player what they did.
void Notify(const char8_t* text) {
    platform::Sys().ShowNotice(HostWindow(), reinterpret_cast<const char*>(text),
                               platform::kNoticeMs);
}

}  // namespace

bool CGameMain::QuickSave() {
    // A failure says so in a message box of its own.
    if (!SaveGameAt(persist::QuickSavePath(DataDirectory()))) return false;
    ErrorLog().Log("CGameMain: quick save written");
    Notify(u8"クイックセーブしました");
    return true;
}

bool CGameMain::QuickLoad() {
    const std::string path = persist::QuickSavePath(DataDirectory());
    if (!platform::FileExists(path)) {
        ErrorLog().Log("CGameMain: there is no quick save to load");
        Notify(u8"クイックセーブはまだありません");
        return false;
    }
    const int answer = platform::Sys().MessageBox(
        HostWindow(), res::Sjis(u8"クイックセーブをロードしますか？"), res::StringResource(1),
        platform::MB_OKCANCEL | platform::MB_ICONQUESTION);
    return answer == platform::IDOK && LoadGameAt(path);
}

bool CGameMain::SaveAutomatically() {
    if (!SaveGameAt(persist::AutoSavePath(DataDirectory()))) return false;
    ErrorLog().Log("CGameMain: automatic save written");
    return true;
}

bool CGameMain::HasAutoSave() const {
    return platform::FileExists(persist::AutoSavePath(DataDirectory()));
}

bool CGameMain::LoadAutoSave() {
    return LoadGameAt(persist::AutoSavePath(DataDirectory()));
}
