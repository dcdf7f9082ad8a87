/*
 * Opens the game's five archives from the install information and then loads the start-up tables
 * from the script archive. It stops at the first fatal failure, after a message box. The archives
 * open in a fixed order, each with the game key, and the tables load only once all five are open.
 */
#include "resource/GameData.h"

#include <cstdio>

#include "platform/Files.h"
#include "platform/System.h"
#include "res/Text.h"

namespace {

void ShowError(const char* textSjis) {
    platform::Sys().MessageBox(0, textSjis, "ERROR", platform::MB_OK);
}

bool OpenArchives(const InstallInfo& install, GameArchives* archives) {
    // Only the script archive is checked for on disk up front; any other archive fails only when
    // its Open does.
    if (!platform::FileExists(install.installPath + "Script.arc")) {
        char text[512];
        std::snprintf(text, sizeof text, res::Sjis(u8"%sファイルがありません"), "Script.arc");
        ShowError(text);
        return false;
    }
    struct ArchiveToOpen {
        CArchive* archive;
        const std::string* path;
        const char8_t* missing;
    };
    const ArchiveToOpen order[] = {
        {&archives->script, &install.scriptArc, u8"スクリプトのアーカイブがありません"},
        {&archives->pict, &install.pictArc, u8"画像のアーカイブがありません"},
        {&archives->bgm, &install.bgmArc, u8"ＢＧＭのアーカイブがありません"},
        {&archives->se, &install.seArc, u8"ＳＥのアーカイブがありません"},
        {&archives->voice, &install.voiceArc, u8"ＶＯＩＣＥのアーカイブがありません"},
    };
    for (const auto& item : order) {
        // The key is set on each archive before its Open.
        item.archive->SetKey(CArchive::kGameKey);
        if (!item.archive->Open(*item.path)) {
            ShowError(res::Sjis(item.missing));
            return false;
        }
    }
    return true;
}

bool LoadTables(const CArchive& script, StartupTables* tables) {
    // The table loaders show their own message box on failure, so a failed table gives two
    // messages.
    if (!LoadVariableTable(script, &tables->variables)) {
        ShowError(res::Sjis(u8"変数データの読み込みに失敗しました"));
        return false;
    }
    if (!LoadIconTable(script, &tables->icons)) {
        ShowError(res::Sjis(u8"アイコンリストの読み込みに失敗しました"));
        return false;
    }
    // Highlights and name plates are not required: their failure shows the message and start-up
    // goes on.
    if (!LoadHighlightTable(script, &tables->highlights)) {
        ShowError(res::Sjis(u8"マスクCSVデータの読み込みに失敗しました"));
    }
    if (!LoadNamePlateTable(script, &tables->namePlates)) {
        ShowError(res::Sjis(u8"名前プレートデータの読み込みに失敗しました"));
    }
    // The result is the extras' own, and that loader has already named the file that failed.
    return tables->extras.Load(script);
}

}  // namespace

bool OpenGameData(const InstallInfo& install, GameArchives* archives, StartupTables* tables) {
    return OpenArchives(install, archives) && LoadTables(archives->script, tables);
}
