#pragma once
// The application frame as tasks see it: the task list they run in and the dispatcher of the
// main window. The frame registers itself when it is made and leaves when it goes, so the task
// framework never reaches up into the application.
#include "task/EventDispatcher.h"
#include "task/TaskList.h"

class CTaskHost {
  public:
    virtual ~CTaskHost() = default;
    virtual CTaskList& Tasks() = 0;
    virtual CEventDispatcher& Dispatcher() = 0;
};

// The registered frame, or null while there is none.
CTaskHost* TaskHost();
void SetTaskHost(CTaskHost* host);
