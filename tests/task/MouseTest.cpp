/*
 * Tests CMouse, which writes pointer and button state into the shared Mouse() record, captures the
 * pointer while the left button is down and never answers a message.
 */
#include <gtest/gtest.h>

#include "task/Mouse.h"
#include "tests/support/HeadlessFixture.h"

namespace {

using MouseTest = HeadlessTest;

TEST_F(MouseTest, CapturedButtonUpOutsideTheWindowClearsTheButton) {
    CMouse mouse;
    // The shared record outlives every CMouse, so it is reset before the test.
    Mouse() = MouseState{};
    mouse.WndProc(1, platform::WM_LBUTTONDOWN, platform::MK_LBUTTON,
                  platform::MakeLParam(100, 100));
    EXPECT_EQ(1, Mouse().leftDown);
    EXPECT_TRUE(Headless().MouseCaptured());
    // Dragged out to the left and above: the words wrap above 32767.
    mouse.WndProc(
        1, platform::WM_MOUSEMOVE, platform::MK_LBUTTON,
        platform::MakeLParam(static_cast<std::uint32_t>(-5), static_cast<std::uint32_t>(-3)));
    // Each lParam word is read as unsigned 16 bits: -5 becomes 65531 and -3 becomes 65533.
    EXPECT_EQ(65531u, Mouse().x);
    EXPECT_EQ(65533u, Mouse().y);
    EXPECT_EQ(platform::MK_LBUTTON, Mouse().moveKeys);
    mouse.WndProc(1, platform::WM_LBUTTONUP, 0,
                  platform::MakeLParam(static_cast<std::uint32_t>(-5), 0));
    EXPECT_EQ(0, Mouse().leftDown);
    EXPECT_FALSE(Headless().MouseCaptured());
    // GetPosition packs y into the high 32 bits and x into the low 32 bits.
    EXPECT_EQ((std::uint64_t{65533} << 32) | 65531u, CMouse::GetPosition());
}

// A return of 0 lets the dispatcher offer every message on to later listeners.
TEST_F(MouseTest, NeverAnswersSoOthersSeeEveryMessage) {
    CMouse mouse;
    for (std::uint32_t message :
         {platform::WM_MOUSEMOVE, platform::WM_RBUTTONDOWN, platform::WM_RBUTTONUP,
          platform::WM_LBUTTONDBLCLK, platform::WM_KEYUP}) {
        EXPECT_EQ(0, mouse.WndProc(1, message, 0, 0));
    }
    EXPECT_EQ(0, Mouse().rightDown);
}

}  // namespace
