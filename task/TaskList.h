#pragma once
// The priority-ordered list of tasks run twice per frame. It owns a task only once it has moved
// an auto-delete task to `released`; those are destroyed at the end of a frame.
#include <memory>
#include <vector>

#include "task/Task.h"

class CTaskList {
  public:
    CTaskList();
    ~CTaskList();
    CTaskList(const CTaskList&) = delete;
    CTaskList& operator=(const CTaskList&) = delete;

    enum class AddResult { Added, Refused, AlreadyLinked };

    // Refused for priority 0 or 0xFFFFFFFF.
    AddResult Add(CTask* task, std::uint32_t taskPriority);
    AddResult AddOwned(CTask* task, std::uint32_t taskPriority, bool autoDelete);
    AddResult AddOwned(std::unique_ptr<CTask> task, std::uint32_t taskPriority);
    bool Contains(const CTask* task) const;
    void Run(int phase);
    void EndFrame();
    void Clear();
    void SetPausedByPriority(std::uint32_t low, std::uint32_t high, bool value);

    const CTask* Head() const { return &head_; }
    CTask* Head() { return &head_; }

  private:
    void Unlink(CTask* task);
    void DestroyReleased();

    CTask head_;
    CTask tail_;
    std::vector<CTask*> released_;
    bool releasedThisSweep_ = false;
};
