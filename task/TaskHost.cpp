#include "task/TaskHost.h"

namespace {
CTaskHost* host = nullptr;
}  // namespace

CTaskHost* TaskHost() {
    return host;
}

void SetTaskHost(CTaskHost* frame) {
    host = frame;
}
