/*
 * Tests how CEventDispatcher offers one message to its listeners, in order, through Receiver
 * objects. Each Receiver records "label:message" in a shared journal and returns a fixed answer.
 * An optional hook runs inside the handler, so a test can change the dispatcher's state
 * mid-dispatch, for example by requesting removal or dispatching again. The journal's order and
 * contents are what each test checks against Dispatch's result and Count.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "task/EventDispatcher.h"
#include "tests/support/HeadlessFixture.h"

namespace {

// An answer of 0 lets the message go on to the next listener; any other answer stops the offer, as
// the first test shows.
class Receiver : public CEventListener {
  public:
    Receiver(std::string label, std::vector<std::string>* journal, std::int32_t answer = 0)
        : label_(std::move(label)), journal_(journal), answer_(answer) {}
    // Records only the message number; the window and both parameters are ignored. The hook runs
    // after the record is made and before the answer is returned.
    std::int32_t WndProc(WindowId, std::uint32_t message, std::uint32_t, std::int32_t) override {
        journal_->push_back(label_ + ":" + std::to_string(message));
        if (onMessage) onMessage();
        return answer_;
    }
    std::function<void()> onMessage;

  private:
    std::string label_;
    std::vector<std::string>* journal_;
    std::int32_t answer_;
};

using EventDispatcherTest = HeadlessTest;

TEST_F(EventDispatcherTest, OffersInRegistrationOrderUntilOneAnswers) {
    std::vector<std::string> journal;
    // Because b answers 7, c never sees message 5, and 7 becomes Dispatch's result.
    Receiver a("a", &journal), b("b", &journal, 7), c("c", &journal);
    CEventDispatcher dispatcher;
    dispatcher.Add(&a, 0);
    dispatcher.Add(&b, 0);
    dispatcher.Add(&c, 0);
    EXPECT_EQ(7, dispatcher.Dispatch(1, 5, 0, 0));
    EXPECT_EQ((std::vector<std::string>{"a:5", "b:5"}), journal);
}

TEST_F(EventDispatcherTest, ListenerThatAsksForRemovalKeepsItsAnswerAndHearsNoMore) {
    std::vector<std::string> journal;
    Receiver a("a", &journal, 3), b("b", &journal);
    // a asks for removal while handling message 1. Its answer 3 is still returned, b never sees
    // message 1, and a is gone before message 2.
    a.onMessage = [&] { a.removeRequested = 1; };
    CEventDispatcher dispatcher;
    dispatcher.Add(&a, 0);
    dispatcher.Add(&b, 0);
    EXPECT_EQ(3, dispatcher.Dispatch(1, 1, 0, 0));
    EXPECT_EQ(1, dispatcher.Count());
    EXPECT_EQ(0, dispatcher.Dispatch(1, 2, 0, 0));
    EXPECT_EQ((std::vector<std::string>{"a:1", "b:2"}), journal);
}

TEST_F(EventDispatcherTest, AddingAgainCancelsAPendingRemoval) {
    std::vector<std::string> journal;
    Receiver a("a", &journal);
    CEventDispatcher dispatcher;
    dispatcher.Add(&a, 0);
    a.removeRequested = 1;
    // Add returns 1 here. The single "a:9" and the count of 1 show that the listener was neither
    // dropped nor linked twice.
    EXPECT_EQ(1, dispatcher.Add(&a, 0));
    dispatcher.Dispatch(1, 9, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"a:9"}), journal);
    EXPECT_EQ(1, dispatcher.Count());
}

TEST_F(EventDispatcherTest, HoldsAtMost256Listeners) {
    std::vector<std::string> journal;
    std::vector<std::unique_ptr<Receiver>> receivers;
    CEventDispatcher dispatcher;
    for (int i = 0; i < 257; ++i) {
        receivers.push_back(std::make_unique<Receiver>(std::to_string(i), &journal));
        // Indices 0 to 255 are accepted and the 257th Add (i = 256) returns 0. A single dispatch
        // then reaches exactly 256 listeners, the last one labelled "255".
        EXPECT_EQ(i < 256 ? 1 : 0, dispatcher.Add(receivers.back().get(), 0)) << i;
    }
    dispatcher.Dispatch(1, 4, 0, 0);
    EXPECT_EQ(256u, journal.size());
    EXPECT_EQ("255:4", journal.back());
}

TEST_F(EventDispatcherTest, GroupDisablingSparesPersistentListeners) {
    std::vector<std::string> journal;
    Receiver screen("screen", &journal), frame("frame", &journal);
    CEventDispatcher dispatcher;
    dispatcher.Add(&screen, 0);
    dispatcher.Add(&frame, 1);
    // While the group is disabled, the listener added with 0 is skipped and the one added with 1
    // still hears message 6. Once re-enabled, both hear message 8 in registration order.
    dispatcher.SetDisabledByGroup(0x80000000, 0x80000000, 1);
    dispatcher.Dispatch(1, 6, 0, 0);
    dispatcher.SetDisabledByGroup(0x80000000, 0x80000000, 0);
    dispatcher.Dispatch(1, 8, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"frame:6", "screen:8", "frame:8"}), journal);
}

TEST_F(EventDispatcherTest, NestedDispatchDuringAHandlerIsSafe) {
    std::vector<std::string> journal;
    CEventDispatcher dispatcher;
    Receiver outer("outer", &journal), inner("inner", &journal);
    // On its first message (the journal holds only its own record), outer requests removal and
    // dispatches message 2 inside its handler. That nested dispatch already skips outer, and the
    // outer dispatch then carries message 1 on to inner.
    outer.onMessage = [&] {
        if (journal.size() == 1) {
            outer.removeRequested = 1;
            dispatcher.Dispatch(1, 2, 0, 0);  // a message box's messages while handling
        }
    };
    dispatcher.Add(&outer, 0);
    dispatcher.Add(&inner, 0);
    dispatcher.Dispatch(1, 1, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"outer:1", "inner:2", "inner:1"}), journal);
    EXPECT_EQ(1, dispatcher.Count());
}

}  // namespace
