/*
 * Keeps tasks in a doubly linked list between two sentinel tasks, ordered by ascending priority.
 * It runs every node's procedure for a phase and unlinks tasks that ended during the pass only
 * afterwards. Unlinked auto-delete tasks are queued in released_ and deleted by EndFrame or Clear.
 */
#include "task/TaskList.h"

CTaskList::CTaskList() {
    head_.name = "HeadTask";
    // The sentinels take the two priorities Add refuses, so every added task lands strictly
    // between them.
    head_.priority = 0;
    tail_.name = "TailTask";
    tail_.priority = 0xFFFFFFFF;
    head_.next = &tail_;
    tail_.prev = &head_;
}

CTaskList::~CTaskList() {
    Clear();
}

CTaskList::AddResult CTaskList::Add(CTask* task, std::uint32_t priority) {
    // Priority 0 would have no node to follow; the head's own priority is refused like the tail's.
    if (priority == 0xFFFFFFFF || priority == 0) return AddResult::Refused;
    if (Contains(task)) return AddResult::AlreadyLinked;
    CTask* after = &head_;
    for (CTask* node = &head_; node; node = node->next) {
        // after ends as the last node with a lower priority, so a new task goes ahead of those
        // with an equal one: adding C at 0x80000000 to head, A(0x80000000), tail puts C between
        // head and A.
        if (node->priority < priority) after = node;
    }
    task->priority = priority;
    task->prev = after;
    task->next = after->next;
    after->next->prev = task;
    after->next = task;
    return AddResult::Added;
}

CTaskList::AddResult CTaskList::AddOwned(CTask* task, std::uint32_t priority, bool autoDelete) {
    const AddResult result = Add(task, priority);
    if (result == AddResult::Added) task->autoDelete = autoDelete;
    return result;
}

CTaskList::AddResult CTaskList::AddOwned(std::unique_ptr<CTask> task, std::uint32_t priority) {
    const AddResult result = AddOwned(task.get(), priority, true);
    // The list destroys it once it has ended.
    if (result == AddResult::Added) task.release();  // NOLINT(bugprone-unused-return-value)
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
        // next is read after Exec, and killed tasks stay linked until the second pass, so this
        // walk never follows a removed node.
        node = node->next;
    }
    for (CTask* node = head_.next; node && node != &tail_;) {
        CTask* following = node->next;
        if (node->killed) {
            // Clearing the flags lets the same task object be added again later.
            node->killed = false;
            node->paused = false;
            Unlink(node);
        }
        node = following;
    }
}

void CTaskList::Unlink(CTask* task) {
    // Each sentinel lacks one link, so neither is ever unlinked.
    if (!task->next || !task->prev) return;
    task->prev->next = task->next;
    task->next->prev = task->prev;
    if (!task->autoDelete) return;
    task->autoDelete = false;
    released_.push_back(task);
    releasedThisSweep_ = true;
}

void CTaskList::EndFrame() {
    // Tasks released during the latest Run are kept until an EndFrame that follows a Run which
    // released nothing.
    if (!releasedThisSweep_) DestroyReleased();
}

void CTaskList::Clear() {
    for (CTask* node = &head_; node;) {
        CTask* following = node->next;
        node->killed = false;
        if (node->prev && node->next) Unlink(node);
        node = following;
    }
    DestroyReleased();
}

void CTaskList::DestroyReleased() {
    std::vector<CTask*> doomed;
    // Swapping first leaves released_ empty before any destructor runs.
    doomed.swap(released_);
    for (CTask* task : doomed) delete task;  // the list took ownership when it released the task
}

void CTaskList::SetPausedByPriority(std::uint32_t low, std::uint32_t high, bool value) {
    for (CTask* node = &head_; node; node = node->next) {
        if (node->priority >= low && node->priority <= high) node->paused = value;
    }
}
