// The date window of "Date": its dissolves and its second on screen, what ends it sooner, and what
// it draws.
#include <gtest/gtest.h>

#include "screens/DateWindow.h"
#include "tests/screens/StoryScreenFixture.h"

namespace {

// Each test gets a new window built from the fixture's services; the cases inside one test reuse
// it, so each case resets the waiter and lets the window close before the next one opens.
class DateWindowTest : public StoryScreenTest {
  protected:
    void SetUp() override {
        StoryScreenTest::SetUp();
        window = std::make_unique<CDateWindow>(Services());
    }
    void TearDown() override {
        // The task list can hold the window itself, as the first test checks, so it is emptied
        // before the window is destroyed.
        app->tasks.Clear();
        window.reset();
        StoryScreenTest::TearDown();
    }
    void Open(bool white = false) {
        // The date is the one the drawing test looks for, " 8月24日" and "火曜日"; Open must leave the
        // waiter waiting until the window closes.
        ASSERT_TRUE(window->Open({.date = {8, 24, 2}, .white = white}, waiter));
        ASSERT_TRUE(waiter.IsWaiting());
    }
    int UntilClosed() {
        // RunUntil's result is read as milliseconds below, and as a failure when negative.
        return RunUntil([&] { return waiter.IsSignalled(); });
    }
    int UntilShown() {
        return RunUntil([&] { return window->state == DateState::Shown; });
    }

    std::unique_ptr<CDateWindow> window;
};

// Either skipping setting alone makes the whole showing quick, under 200 in all.
TEST_F(DateWindowTest, stays_a_second_between_its_dissolves_unless_effects_are_skipped) {
    struct Case {
        int skipEffects;
        bool skipMode;
        bool quick;
    } cases[] = {{0, false, false}, {1, false, true}, {0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "skipEffects " << c.skipEffects << ", skip mode " << c.skipMode);
        settings.skipEffects = c.skipEffects;
        skipMode = c.skipMode;
        // A fresh waiter per case, so the previous case's signal cannot end this one.
        waiter = {};
        Open();
        const int in = UntilShown();
        ASSERT_GE(in, 0);
        // The time the window stays shown, from reaching Shown to leaving it.
        const int shown = RunUntil([&] { return window->state != DateState::Shown; });
        const int out = UntilClosed();
        ASSERT_GE(out, 0);
        if (c.quick) {
            EXPECT_LT(in + shown + out, 200);
        } else {
            // A second between the dissolves, each most of a second.
            EXPECT_GE(shown, 1000);
            EXPECT_LT(shown, 1100);
            EXPECT_GE(in, 700);
            EXPECT_GE(out, 700);
        }
        // The screen is back to what it showed before.
        EXPECT_EQ(Pixel(400, 300), kScene);
        // This box, x 200 to 600 and y 150 to 300, covers both lines of text.
        EXPECT_EQ(CountOtherThan(kScene, 200, 150, 400, 150), 0);
        Frame();
        // One more frame lets the closed window leave the task list.
        EXPECT_FALSE(app->tasks.Contains(window.get()));
    }
}

// The result shows whether the message was taken: every key release and left click is taken (1),
// even Space or A, which do not end the window, while a key press and a right click are not (0).
TEST_F(DateWindowTest, only_enter_or_a_click_ends_it_early_once_it_is_shown) {
    struct Case {
        const char* what;
        std::uint32_t message;
        std::uint32_t key;
        std::int32_t result;
        bool endsEarly;
    } cases[] = {
        {"Enter released", platform::WM_KEYUP, platform::VK_RETURN, 1, true},
        {"click", platform::WM_LBUTTONUP, 0, 1, true},
        {"Space released", platform::WM_KEYUP, 0x20, 1, false},
        {"A released", platform::WM_KEYUP, 'A', 1, false},
        {"Enter pressed", platform::WM_KEYDOWN, platform::VK_RETURN, 0, false},
        {"right click", platform::WM_RBUTTONUP, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        waiter = {};
        Open();
        ASSERT_GE(UntilShown(), 0);
        EXPECT_EQ(Send(c.message, c.key), c.result);
        Frame();
        EXPECT_EQ(window->state != DateState::Shown, c.endsEarly);
        // Cases that do not end early still close after their second.
        ASSERT_GE(UntilClosed(), 0);
        Frame();
    }
}

TEST_F(DateWindowTest, a_click_before_it_is_shown_does_not_shorten_its_second) {
    Open();
    EXPECT_EQ(Send(platform::WM_LBUTTONUP), 1);  // the first frame, before the dissolve
    Frame();
    // The dissolve takes the next click itself and ends at once.
    Send(platform::WM_LBUTTONUP);
    ASSERT_GE(UntilShown(), 0);
    // Neither click shortens the second, since both came before the window was shown.
    EXPECT_GE(RunUntil([&] { return window->state != DateState::Shown; }), 1000);
    ASSERT_GE(UntilClosed(), 0);
}

TEST_F(DateWindowTest, draws_the_date_and_weekday_on_a_plain_screen) {
    struct Case {
        bool white;
        std::uint32_t paper, ink;
    } cases[] = {{false, 0x000000, 0xFFFFFF}, {true, 0xFFFFFF, 0x000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.white ? "white" : "black");
        waiter = {};
        Open(c.white);
        ASSERT_GE(UntilShown(), 0);
        EXPECT_EQ(Pixel(5, 5), c.paper);
        EXPECT_EQ(Pixel(795, 595), c.paper);
        // " 8月24日" from (240, 180) and "火曜日" from (264, 230), 48 pixels high; nothing else.
        EXPECT_GT(CountOtherThan(c.paper, 240, 180, 288, 48), 500);
        EXPECT_GT(CountOtherThan(c.paper, 264, 230, 144, 48), 500);
        EXPECT_EQ(CountOtherThan(c.paper, 0, 0, 800, 175), 0);
        // The bands above and below the text, y 0 to 175 and 285 to 600, stay plain.
        EXPECT_EQ(CountOtherThan(c.paper, 0, 285, 800, 315), 0);
        // The ink is drawn at full strength inside the characters.
        int inked = 0;
        // Row 204 is half-way down the first line (180 + 24).
        for (int x = 240; x < 528; ++x) inked += Pixel(x, 204) == c.ink;
        EXPECT_GT(inked, 10);
        Send(platform::WM_LBUTTONUP);
        ASSERT_GE(UntilClosed(), 0);
        Frame();
    }
}

}  // namespace
