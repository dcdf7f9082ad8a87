/*
 * Starts, ends and chains application tasks: StartTask links the task and clears its wait, and
 * EndTask signals the token that WaitFor tied a waiter to.
 */
#include "task/AppTask.h"

#include "task/TaskHost.h"

void CAppTask::StartTask(std::uint32_t taskPriority) {
    TaskHost()->Dispatcher().Add(this, false);
    TaskHost()->Tasks().Add(this, taskPriority);
    token.SetWaiting(false);
}

void CAppTask::EndTask() {
    killed = true;
    removeRequested = true;
    token.SetWaiting(true);
    token.Signal();
}

void CAppTask::WaitFor(CAppTask& other) {
    other.token.SetNotify(&token);
    token.SetWaiting(true);
}
