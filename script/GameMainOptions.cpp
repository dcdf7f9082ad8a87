// The option dialog from the story: actions 1-4 open it on their pages, and the settings it
// gives back are taken at once.
#include "base/ErrorLog.h"
#include "script/GameMain.h"
#include "script/OptionDialogWindow.h"
#include "task/TaskHost.h"

namespace {

// Actions 1, 2, 3 and 4 ask for pages 1, 2, 4 and 3; the dialog shows only three pages, so the
// fourth (the window colour) opens on the first.
int PageOf(StoryAction action) {
    switch (action) {
        case StoryAction::OptionsMessage:
            return 2;
        case StoryAction::OptionsSound:
            return 4;
        case StoryAction::OptionsOther:
            return 3;
        default:
            return 1;
    }
}

}  // namespace

void CGameMain::OpenOptions(StoryAction action) {
    if (!options) {
        // Only a story run without the application (a test rig) has no dialog attached.
        ErrorLog().Log("CGameMain: no option dialog is attached; action %d ignored",
                       static_cast<int>(action));
        return;
    }
    options->Open(PageOf(action), this);
}

void CGameMain::TakeSettings(bool voiceSwitchChanged) {
    if (voiceSwitchChanged && voiceReplay) {
        for (std::size_t c = kFirstVoiceChannel; c < channels_.size(); ++c) {
            if (channels_[c].IsPlaying()) channels_[c].StopNow();
        }
        voiceReplay = false;
    }
    // The windows' pictures and texts are drawn again with the new font and colours.
    if (scene_ && InTaskList(*this)) rebuildRequest_ = true;
}

message::TextOptions CGameMain::TextOptions() const {
    message::TextOptions options = script::TextOptionsOf(settings_);
    if (settings_.readColourOn == 1 && engine_.State().readBefore != 0) {
        const auto& rgb = settings_.readColour;
        options.colour = rgb[0] | static_cast<std::uint32_t>(rgb[1]) << 8 |
                         static_cast<std::uint32_t>(rgb[2]) << 16;
    }
    return options;
}
