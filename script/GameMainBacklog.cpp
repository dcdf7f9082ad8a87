// The story's backlog: the main task leaves the task list while it is open and comes back when it
// closes; the menu's screens are disabled meanwhile.
#include "persist/SystemDataRecord.h"
#include "platform/System.h"
#include "res/Menu.h"
#include "script/GameMain.h"
#include "task/TaskHost.h"

void CGameMain::SetUpBacklog() {
    history_.onFrame = [this] {
        // The player's system actions still apply; another backlog request is moot.
        const StoryAction action = pendingAction;
        pendingAction = StoryAction::None;
        if (action != StoryAction::None && action != StoryAction::Backlog) CarryOutAction(action);
    };
    history_.onClose = [this] {
        EnableMenuItems(true);
        flags.redrawWindow = true;
        StartTask(PriorityNormal);
    };
}

void CGameMain::OpenBacklog() {
    EnableMenuItems(false);
    history_.SetScreen(BackBuffer(), &systemSheet_, channels_[kFirstVoiceChannel].source);
    const message::HistoryLook look{
        .tint = WindowColours(), .text = TextOptions(), .voiceLoop = settings_.voiceSwitch != 0};
    if (!history_.OpenBacklog(look)) {
        EnableMenuItems(true);
        return;
    }
    // The game screen is inactive until the backlog closes.
    drawer_.windowShown = 0;
    killed = 1;
    removeRequested = 1;
}

void CGameMain::EnableMenuItems(bool on) {
    if (!TaskHost()) return;
    for (std::uint32_t id :
         {kCommandReturnToTitle, kCommandSave, kCommandLoad, kCommandOtherSettings})
        platform::Sys().EnableMenuItem(TaskHost()->Window(), id, on);
}
