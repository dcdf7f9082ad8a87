/*
 * Registers a task to run, ends it by flagging removal and signalling its token, or parks it until
 * another task's token notifies it.
 */
#include "app/AppTask.h"

#include "app/TKSApp.h"

void CAppTask::StartTask(std::uint32_t taskPriority) {
    theApp->window.dispatcher.Add(this, 0);
    theApp->tasks.Add(this, taskPriority);
    token.SetWaiting(false);
}

void CAppTask::EndTask() {
    killed = 1;
    removeRequested = 1;
    token.SetWaiting(true);
    token.Signal();
}

void CAppTask::WaitFor(CAppTask& other) {
    other.token.SetNotify(&token);
    token.SetWaiting(true);
}
