// Saved games of the in-game main task: the slot file written from the play state, the
// variables, the scene's thumbnail and the window's text; and a loaded file carried on from,
// with the script read again at its line, the screen rebuilt and the looping sounds restarted.
#include <memory>
#include <string_view>
#include <vector>

#include "base/ErrorLog.h"
#include "graphics/SceneRenderer.h"
#include "persist/ReadRecord.h"
#include "persist/SoundSettings.h"
#include "platform/LocalTime.h"
#include "platform/PixelRows.h"
#include "platform/Sjis.h"
#include "platform/System.h"
#include "res/Text.h"
#include "script/GameMain.h"
#include "script/SaveState.h"
#include "task/TaskHost.h"

namespace {

constexpr std::uint32_t kNormalFps = 30;

void ShowError(std::u8string_view utf8Text) {
    platform::Sys().MessageBox(HostWindow(), res::Sjis(utf8Text), "ERROR",
                               platform::MB_OK | platform::MB_ICONERROR);
}

}  // namespace

std::string CGameMain::SaveFilePath(int slot) const {
    return persist::SavePath(services_.dataDirectory, slot);
}

// The current window's text: its stored lines, every line break written as CR LF.
std::string CGameMain::WindowComment() const {
    const script::PlayState& s = engine_.State();
    const message::Page& page = s.windows[static_cast<std::size_t>(s.currentWindow)].page;
    std::string text;
    for (int i = 0; i < page.count; ++i) {
        const message::PageChar& c = page.chars[static_cast<std::size_t>(i)];
        text += c.IsLineFeed() ? std::string_view("\r\n") : c.Text();
    }
    return text;
}

// The scene on screen composed at 800 x 600, made into the file's thumbnail.
std::array<std::uint8_t, persist::kThumbnailSize> CGameMain::Thumbnail() {
    if (!scene_) return {};
    CDirectDrawSurface picture;
    if (picture.Create(scene::kScreenWidth, scene::kScreenHeight) != 0) return {};
    scene_->Compose(picture, engine_.State().currentScene);
    const platform::Picture view{picture.Lock(), picture.Width(), picture.Height(), picture.Pitch(),
                                 picture.pixelFormat};
    if (!view.bits) return {};
    std::vector<std::uint32_t> xrgb(static_cast<std::size_t>(view.width * view.height));
    for (int y = 0; y < view.height; ++y)
        platform::ConvertToXrgb(
            view, 0, y, view.width,
            &xrgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(view.width)]);
    return persist::MakeThumbnail(xrgb);
}

bool CGameMain::SaveGame(int slot) {
    return SaveGameAt(SaveFilePath(slot));
}

bool CGameMain::LoadGame(int slot) {
    return LoadGameAt(SaveFilePath(slot));
}

bool CGameMain::SaveGameAt(const std::string& path) {
    const script::PlayState& s = engine_.State();
    persist::SaveHead head;
    const platform::LocalDateTime now = platform::LocalNow();
    persist::SetSaveTime(head.header, {now.year, now.month, now.day, now.hour, now.minute});
    head.header.sceneName.Assign(s.sceneName.View());
    head.header.comment.Assign(WindowComment());
    head.thumbnail = Thumbnail();
    std::vector<std::uint8_t> block(persist::kSaveStateSize);
    const auto state = std::span(block).first<persist::kSaveStateSize>();
    script::WriteSaveState(s, engine_.Variables(), state);
    if (!persist::WriteSaveFile(path, head, state)) {
        ShowError(u8"保存に失敗しました");
        return false;
    }
    if (readRecord_ && readRecord_->IsLoaded()) readRecord_->SaveReadRecord();
    return true;
}

bool CGameMain::LoadGameAt(const std::string& path) {
    persist::SaveReadError error = persist::SaveReadError::None;
    const auto image = persist::ReadSaveFile(path, &error);
    if (error == persist::SaveReadError::Missing) return false;
    const auto refuse = [&path] {
        ErrorLog().Log("CGameMain: %s is damaged and is not loaded",
                       platform::SjisToUtf8(path).c_str());
        ShowError(u8"セーブデータが壊れているため、ロードできません。");
        return false;
    };
    if (!image) return refuse();
    const auto block = std::span<const std::uint8_t>(image->state).first<persist::kSaveStateSize>();
    auto saved = std::make_unique<script::PlayState>();
    if (!script::ReadSaveState(block, saved.get())) return refuse();
    script::RestoreGameVariables(block, engine_.Variables());
    return ResumeLoadedStory(*saved);
}

bool CGameMain::ResumeLoadedStory(const script::PlayState& saved) {
    script::PlayState& s = engine_.State();
    s = saved;
    if (!engine_.LoadScript(saved.scriptName.View())) return false;
    s.lineIndex = saved.lineIndex;
    ResetTaskState();
    CreateScene();
    // The loaded page waits for the player as it did when it was saved, shown whole; a running
    // choice is offered again.
    waiting = true;
    shown_ = PageCharacters();
    select_.highlighted = -1;
    AttachScreen();
    RebuildScreen();
    RestartLoopingSounds();
    SetFps(kNormalFps);
    if (!InTaskList(*this)) StartTask(PriorityNormal);
    ErrorLog().Log("CGameMain: loaded %s at line %d",
                   platform::SjisToUtf8(s.scriptName.View()).c_str(), s.lineIndex);
    return true;
}

// Every channel stops; the sounds the records mark as looping start again at their group's
// volume.
void CGameMain::RestartLoopingSounds() {
    const auto levels = persist::ChannelSoundSettings(settings_);
    const script::PlayState& s = engine_.State();
    for (std::size_t c = 0; c < channels_.size(); ++c) {
        channels_[c].StopNow();
        const script::ChannelRecord& record = s.channels[c];
        if (record.playing == 0 || record.loop == 0 || record.file.Empty()) continue;
        SndPlay(channels_[c], record.file.View(), 1, false, 0);
        SetChannelVolume(channels_[c], levels[c].volume);
    }
}
