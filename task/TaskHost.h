#pragma once
// The application frame as tasks see it: the main window, its dispatcher and the task list tasks
// run in. The frame registers itself (base::Host<CTaskHost>) when it is made and leaves when it
// goes, so the task framework never reaches up into the application.
#include "base/Host.h"
#include "task/EventDispatcher.h"
#include "task/TaskList.h"

class CTaskHost {
  public:
    virtual ~CTaskHost() = default;
    virtual CTaskList& Tasks() = 0;
    virtual CEventDispatcher& Dispatcher() = 0;
    // The main window: the owner of message boxes; 0 before it exists.
    virtual WindowId Window() const = 0;
};

// The registered frame, or null while there is none.
inline CTaskHost* TaskHost() {
    return base::Host<CTaskHost>::Get();
}

// The main window, the owner of message boxes and notices; 0 without a frame or a window.
inline WindowId HostWindow() {
    return TaskHost() ? TaskHost()->Window() : 0;
}

// True when a frame is registered and its task list holds `task`.
bool InTaskList(const CTask& task);
