/*
 * Tests CTaskList, where tasks are linked with a priority, Run(n) sweeps phase n over the linked
 * tasks and EndFrame ends the frame. RecordingTask logs "label:phase" in a shared journal and runs
 * an optional hook, so a test can kill a task or add others mid-sweep. Owned tasks report their
 * destruction through a flag. A final case covers CWaitToken's one-shot signal from a worker to a
 * waiter.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "task/TaskList.h"

namespace {

// A task that records its runs in a shared journal and can act during a phase.
class RecordingTask : public CTask {
  public:
    // Phases 0 and 1 are bound to member functions. The optional `destroyed` flag lets a test see
    // when the list deletes an owned task.
    RecordingTask(std::string label, std::vector<std::string>* journal, bool* destroyed = nullptr)
        : label_(std::move(label)), journal_(journal), destroyed_(destroyed) {
        SetProc(0, &RecordingTask::Phase0);
        SetProc(1, &RecordingTask::Phase1);
    }
    ~RecordingTask() override {
        if (destroyed_) *destroyed_ = true;
    }
    std::function<void()> onPhase0;
    std::function<void()> onPhase1;

  private:
    void Phase0() {
        journal_->push_back(label_ + ":0");
        if (onPhase0) onPhase0();
    }
    void Phase1() {
        journal_->push_back(label_ + ":1");
        if (onPhase1) onPhase1();
    }
    std::string label_;
    std::vector<std::string>* journal_;
    bool* destroyed_;
};

// third, at PriorityTitle, runs ahead of the two PriorityNormal tasks. Between those two, second,
// added later, runs before first.
TEST(TaskListTest, RunsByPriorityAndNewestFirstAmongEquals) {
    std::vector<std::string> journal;
    RecordingTask first("first", &journal), second("second", &journal), third("third", &journal);
    CTaskList list;
    EXPECT_EQ(CTaskList::AddResult::Added, list.Add(&first, PriorityNormal));
    EXPECT_EQ(CTaskList::AddResult::Added, list.Add(&second, PriorityNormal));
    EXPECT_EQ(CTaskList::AddResult::Added, list.Add(&third, PriorityTitle));
    list.Run(0);
    EXPECT_EQ((std::vector<std::string>{"third:0", "second:0", "first:0"}), journal);
}

TEST(TaskListTest, AddRefusesTheSentinelPrioritiesAndLinkedTasks) {
    std::vector<std::string> journal;
    RecordingTask task("t", &journal);
    CTaskList list;
    // 0xFFFFFFFF and 0 are refused without linking the task. Adding a task that is already linked
    // returns AlreadyLinked and keeps its first priority.
    EXPECT_EQ(CTaskList::AddResult::Refused, list.Add(&task, 0xFFFFFFFF));
    EXPECT_EQ(CTaskList::AddResult::Refused, list.Add(&task, 0));
    EXPECT_FALSE(list.Contains(&task));
    EXPECT_EQ(CTaskList::AddResult::Added, list.Add(&task, PriorityNormal));
    EXPECT_EQ(CTaskList::AddResult::AlreadyLinked, list.Add(&task, PriorityTitle));
    EXPECT_EQ(PriorityNormal, task.priority);
    EXPECT_TRUE(list.Contains(&task));
}

TEST(TaskListTest, KilledInPhaseZeroSkipsPhaseOneAndIsUnlinked) {
    std::vector<std::string> journal;
    RecordingTask task("t", &journal);
    // Setting killed in phase 0 unlinks the task at once, so phase 1 never runs it. By the end
    // killed is back to 0, and the task can be added again.
    task.onPhase0 = [&] { task.killed = 1; };
    CTaskList list;
    list.Add(&task, PriorityNormal);
    list.Run(0);
    EXPECT_FALSE(list.Contains(&task));
    list.Run(1);
    list.EndFrame();
    EXPECT_EQ((std::vector<std::string>{"t:0"}), journal);
    EXPECT_EQ(0, task.killed);
    // An ended task can be started again.
    EXPECT_EQ(CTaskList::AddResult::Added, list.Add(&task, PriorityNormal));
}

TEST(TaskListTest, OwnedTaskIsDestroyedAtTheEndOfTheFrameUnlessTheLastSweepReleasedAnother) {
    std::vector<std::string> journal;
    bool firstGone = false;
    bool secondGone = false;
    auto first = std::make_unique<RecordingTask>("a", &journal, &firstGone);
    auto second = std::make_unique<RecordingTask>("b", &journal, &secondGone);
    RecordingTask* a = first.get();
    RecordingTask* b = second.get();
    // a is killed in phase 0 and b in phase 1 of the first frame. Per the test's name, b's release
    // in the last sweep holds off destruction, so neither is gone after the first EndFrame. Both
    // are destroyed at the second.
    a->onPhase0 = [a] { a->killed = 1; };
    b->onPhase1 = [b] { b->killed = 1; };
    CTaskList list;
    ASSERT_EQ(CTaskList::AddResult::Added, list.AddOwned(std::move(first), PriorityNormal));
    ASSERT_EQ(CTaskList::AddResult::Added, list.AddOwned(std::move(second), PriorityNormal));
    list.Run(0);
    list.Run(1);  // releases b, so nothing is destroyed this frame
    list.EndFrame();
    EXPECT_FALSE(firstGone);
    EXPECT_FALSE(secondGone);
    list.Run(0);
    list.Run(1);
    list.EndFrame();
    EXPECT_TRUE(firstGone);
    EXPECT_TRUE(secondGone);
}

TEST(TaskListTest, TaskAddedDuringASweepRunsInItWhenItLandsAfterTheRunningTask) {
    std::vector<std::string> journal;
    RecordingTask runner("runner", &journal), later("later", &journal),
        earlier("earlier", &journal);
    CTaskList list;
    // During runner's phase 0, later (Weather) and earlier (Title) are both added. Only later runs
    // in this sweep, because it lands after runner; earlier waits for the next Run.
    runner.onPhase0 = [&] {
        list.Add(&later, PriorityWeather);
        list.Add(&earlier, PriorityTitle);
    };
    list.Add(&runner, PriorityNormal);
    list.Run(0);
    EXPECT_EQ((std::vector<std::string>{"runner:0", "later:0"}), journal);
}

TEST(TaskListTest, PausedTasksAndClear) {
    std::vector<std::string> journal;
    RecordingTask title("title", &journal), game("game", &journal), weather("weather", &journal);
    CTaskList list;
    list.Add(&title, PriorityTitle);
    list.Add(&game, PriorityNormal);
    list.Add(&weather, PriorityWeather);
    // Pausing the Normal to Weather range with 1 leaves only title running. Clear then unlinks
    // everything, so the next Run records nothing.
    list.SetPausedByPriority(PriorityNormal, PriorityWeather, 1);
    list.Run(0);
    EXPECT_EQ((std::vector<std::string>{"title:0"}), journal);
    list.Clear();
    EXPECT_FALSE(list.Contains(&title));
    EXPECT_FALSE(list.Contains(&weather));
    journal.clear();
    list.Run(0);
    EXPECT_TRUE(journal.empty());
}

TEST(WaitTokenTest, SignalReachesTheWaitingTokenOnce) {
    CWaitToken waiter;
    CWaitToken worker;
    // The worker tells the waiter once: Signal clears notify and ends the waiting. A second Signal
    // has a null notify and leaves the waiter waiting.
    worker.SetNotify(&waiter);
    waiter.SetWaiting(true);
    EXPECT_TRUE(waiter.StillWaiting());
    worker.Signal();
    EXPECT_EQ(nullptr, worker.notify);
    EXPECT_FALSE(waiter.StillWaiting());
    EXPECT_FALSE(waiter.IsSignalled());
    // A second signal has nobody to tell.
    waiter.SetWaiting(true);
    worker.Signal();
    EXPECT_TRUE(waiter.StillWaiting());
}

}  // namespace
