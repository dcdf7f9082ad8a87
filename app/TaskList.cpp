/*
 * Keeps tasks in a doubly linked list between two sentinel nodes, sorted by rising priority: the
 * head has 0 and the tail 0xFFFFFFFF. Run executes every node in order, sentinels included, then
 * unlinks the nodes marked killed. Owned tasks go onto a released list. They are deleted by
 * EndFrame after a sweep that released nothing, or by Clear.
 */
#include "app/TaskList.h"

CTaskList::CTaskList() {
    head_.name = "HeadTask";
    head_.priority = 0;
    tail_.name = "TailTask";
    tail_.priority = 0xFFFFFFFF;
    head_.next = &tail_;
    tail_.prev = &head_;
}

CTaskList::~CTaskList() {
    Clear();
}

int CTaskList::Add(CTask* task, std::uint32_t priority) {
    // Priority 0 would have no node to follow; the head's own priority is refused like the tail's.
    if (priority == 0xFFFFFFFF || priority == 0) return 1;
    if (Contains(task)) return 2;
    CTask* after = &head_;
    // The scan keeps the last node with a lower priority, so a new task goes after any of equal
    // priority. Adding 5 to the list 3, 5, 7 places it between the old 5 and the 7.
    for (CTask* node = &head_; node; node = node->next) {
        if (node->priority < priority) after = node;
    }
    task->priority = priority;
    task->prev = after;
    task->next = after->next;
    after->next->prev = task;
    after->next = task;
    return 0;
}

int CTaskList::AddOwned(CTask* task, std::uint32_t priority, std::int32_t autoDelete) {
    int result = Add(task, priority);
    if (result == 0) task->autoDelete = autoDelete;
    return result;
}

int CTaskList::AddOwned(std::unique_ptr<CTask> task, std::uint32_t priority) {
    int result = AddOwned(task.get(), priority, 1);
    // The list destroys it once it has ended.
    if (result == 0) task.release();  // NOLINT(bugprone-unused-return-value): the list owns it
    return result;
}

bool CTaskList::Contains(const CTask* task) const {
    for (const CTask* node = &head_; node; node = node->next) {
        if (node == task) return true;
    }
    return false;
}

void CTaskList::Run(int phase) {
    releasedThisSweep_ = false;
    for (CTask* node = &head_; node;) {
        node->Exec(phase);
        node = node->next;
    }
    for (CTask* node = head_.next; node && node != &tail_;) {
        CTask* following = node->next;
        if (node->killed != 0) {
            node->killed = 0;
            node->paused = 0;
            Unlink(node);
        }
        node = following;
    }
}

// Returns 2 without a next link and 1 without a previous one. It returns 0 when the task was
// unlinked and kept, and 3 when it was unlinked and handed over for deletion.
int CTaskList::Unlink(CTask* task) {
    if (!task->next) return 2;
    if (!task->prev) return 1;
    task->prev->next = task->next;
    task->next->prev = task->prev;
    if (task->autoDelete == 0) return 0;
    task->autoDelete = 0;
    released_.push_back(task);
    releasedThisSweep_ = true;
    return 3;
}

void CTaskList::EndFrame() {
    // The flag reflects only the last Run. A task released in phase 0 is still deleted this frame
    // when phase 1 releases nothing. A release in phase 1 holds back everything waiting until a
    // later frame.
    if (!releasedThisSweep_) DestroyReleased();
}

void CTaskList::Clear() {
    for (CTask* node = &head_; node;) {
        CTask* following = node->next;
        node->killed = 0;
        if (node->prev && node->next) Unlink(node);
        node = following;
    }
    DestroyReleased();
}

void CTaskList::DestroyReleased() {
    std::vector<CTask*> doomed;
    doomed.swap(released_);
    for (CTask* task : doomed) delete task;  // the list took ownership when it released the task
}

void CTaskList::SetPausedByPriority(std::uint32_t low, std::uint32_t high, std::int32_t value) {
    for (CTask* node = &head_; node; node = node->next) {
        if (node->priority >= low && node->priority <= high) node->paused = value;
    }
}
