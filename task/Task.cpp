#include "task/Task.h"

CTask::CTask() {
    procs.fill(&CTask::EmptyProc);
}

void CTask::Exec(int phase) {
    if (killed == 0 && paused == 0) (this->*procs[phase])();
}

void CWaitToken::Signal() {
    if (!notify) return;
    notify->signalled = 1;
    notify = nullptr;
}

bool CWaitToken::StillWaiting() {
    if (signalled == 1) {
        waiting = 0;
        signalled = 0;
    }
    return waiting == 1;
}
