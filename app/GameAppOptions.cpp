// The option dialog in the application: made with the story's task, opened by the menu and key C,
// and what its "更新" gives back applied at once.
#include "app/GameApp.h"
#include "persist/SoundSettings.h"

void CGameApp::CreateOptionDialog(const SpeakerTable& speakers) {
    optionDialog = std::make_unique<COptionDialogWindow>(&draw, settings());
    optionDialog->dialog.SetSpeakers(speakers);
    optionDialog->onUpdate = std::bind_front(&CGameApp::ApplyOptionSettings, this);
    screens.optionDialog = optionDialog.get();
}

// The first page, over the screen that runs, which waits for it; a running story opens it itself
// (its action 1).
void CGameApp::OpenOptionDialog() {
    if (!CanOpenMenuScreen() || !optionDialog) return;
    if (IsRunning(screens.gameMain) && !screens.gameMain->token.IsWaiting()) {
        TellIfRunning(screens.gameMain, kCommandOtherSettings);
        return;
    }
    for (CAppTask* screen : {screens.saveLoad, screens.title}) {
        if (IsRunning(screen) && !screen->token.IsWaiting()) {
            optionDialog->Open(1, screen);
            return;
        }
    }
}

void CGameApp::ApplyOptionSettings(bool voiceSwitchChanged) {
    SetMenuChecksFromSettings();
    if ((settings().fullScreen != 0) != draw.IsFullScreen()) {
        draw.SetFullScreen(settings().fullScreen != 0);
        UpdateScreenMarks();
    }
    persist::ApplySoundSettings(settings(), channels);
    if (gameMain) gameMain->TakeSettings(voiceSwitchChanged);
}
