// The services the extra modes ask of the application, and the way back from a replayed scene.
#include "app/GameApp.h"
#include "res/Text.h"
#include "resource/Archive.h"
#include "sound/SoundChannels.h"

// A name the variable table does not know gives no value, so a missing variable is told apart from
// one that holds 0.
std::optional<std::int32_t> CGameApp::VariableValue(std::string_view name) {
    const script::CVariableTable& variables = scriptEngine->Variables();
    if (variables.Find(name) < 0) return std::nullopt;
    return variables.GetVariable(name);
}

bool CGameApp::HasScript(std::string_view file) {
    return archives.script.Position(file) >= 0;
}

bool CGameApp::ConfirmReturnToTitle() {
    return Confirm(res::Sjis(u8"タイトルに戻ります、宜しいですか？")) == ConfirmAnswer::Confirmed;
}

void CGameApp::PlayMusic(std::string_view name, bool loop, bool restart) {
    CSoundChannel& music = channels[0];
    // Unless a restart is asked for, the same piece already playing on channel 0 goes on. Names
    // are compared after lowering ASCII letters, so "Title.ogg" matches "title.OGG".
    if (!restart && music.IsPlaying() && LowerAscii(music.fileName) == LowerAscii(name)) return;
    SndPlay(music, name, loop ? 1 : 0, false, 0);
}

void CGameApp::StopMusic() {
    channels[0].StopNow();
}

bool CGameApp::StartSceneReplay(std::string_view script) {
    if (!gameMain->StartStory(script)) return false;
    // The flag is set only once the story has started; a failed start leaves it as it was.
    gameMain->sceneReplay = true;
    return true;
}

CAppTask& CGameApp::StartExtraMode(int item, CDirectDrawSurface& picture) {
    StopMusic();
    if (item == CTitleScreen::kItemGallery) {
        modeCg.Start(picture, 1);
        return modeCg;
    }
    if (item == CTitleScreen::kItemReplay) {
        modeScene.Start(picture, 1);
        return modeScene;
    }
    // Any item other than the gallery and the replay opens the music mode.
    modeBgm.Start(picture, 1);
    return modeBgm;
}

void CGameApp::AfterStory() {
    if (comforts) comforts->StoryLeft();
    // A replayed scene that ends without asking for the title goes back to the scene mode.
    // Otherwise the replay flag is cleared and the title starts again.
    if (gameMain->sceneReplay && !gameMain->flags.titleReturn) {
        modeScene.Resume(draw.backBuffer, 0);
        return;
    }
    gameMain->sceneReplay = false;
    title->Restart();
}
