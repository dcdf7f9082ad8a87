/*
 * Looks a task up in the registered frame's list; false without a frame.
 */
#include "task/TaskHost.h"

bool InTaskList(const CTask& task) {
    return TaskHost() && TaskHost()->Tasks().Contains(&task);
}
