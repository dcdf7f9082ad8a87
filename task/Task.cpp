/*
 * Runs a task's per-phase procedures and passes a one-shot completion signal from an ended task to
 * the task waiting for it.
 */
#include "task/Task.h"

CTask::CTask() {
    procs.fill(&CTask::EmptyProc);
}

void CTask::Exec(int phase) {
    if (!killed && !paused) (this->*procs[phase])();
}

void CWaitToken::Signal() {
    if (!notify) return;
    notify->signalled = true;
    notify = nullptr;
}

bool CWaitToken::StillWaiting() {
    if (signalled) {
        waiting = false;
        signalled = false;
    }
    return waiting;
}
