#pragma once
// A task of the application: a task, a listener and a wait token, started and ended the way
// every screen and effect is.
#include "task/Task.h"

class CAppTask : public CTask, public CEventListener {
  public:
    // Registers the listener, links the task at `priority` and clears the wait.
    void StartTask(std::uint32_t taskPriority);
    // Marks the task killed, leaves the dispatcher, and signals whoever waits for it.
    void EndTask();
    // Makes this task wait until `other` ends.
    void WaitFor(CAppTask& other);
    // A menu command or shortcut the application hands to this screen while it runs (the
    // command ids of the main menu); a screen acts on those it serves and ignores the rest.
    virtual void MenuCommand(std::uint32_t) {}

    CWaitToken token;
};
