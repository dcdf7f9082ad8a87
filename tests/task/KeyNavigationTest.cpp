// Driving pointer screens with the arrow keys: targets found from a hit test, the next target in
// each direction, and the pointer moved there.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/headless/HeadlessSystem.h"
#include "task/KeyNavigation.h"
#include "task/Mouse.h"

namespace {

// A 3 x 3 grid of 100 x 80 cells 20 apart from (100, 100), codes 1 to 9 row by row, and a
// button (code 20) at the right edge beside the top row.
int GridHit(int x, int y) {
    if (x >= 700 && x < 770 && y >= 100 && y < 127) return 20;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const int left = 100 + column * 120;
            const int top = 100 + row * 100;
            if (x >= left && x < left + 100 && y >= top && y < top + 80)
                return 1 + row * 3 + column;
        }
    }
    return 0;
}

TEST(KeyNavigationTest, TargetsAreTheHitTestsAreasWithAPointInsideEach) {
    const std::vector<NavTarget> targets = FindTargets(GridHit, 800, 600, 0);
    ASSERT_EQ(10u, targets.size());
    std::vector<int> codes;
    for (const NavTarget& t : targets) {
        codes.push_back(t.code);
        EXPECT_EQ(t.code, GridHit(t.x, t.y)) << t.code;
        EXPECT_GE(t.x, t.left);
        EXPECT_LT(t.x, t.right);
    }
    // Row by row as first met: the button's row starts at y 100 with the grid's first row.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 20, 4, 5, 6, 7, 8, 9}), codes);
    // The middle cell's point lies near its middle.
    const NavTarget& middle = targets[5];
    EXPECT_NEAR(270, middle.x, 4);
    EXPECT_NEAR(240, middle.y, 4);
}

TEST(KeyNavigationTest, EachArrowLeadsToTheNearestTargetThatWay) {
    const std::vector<NavTarget> targets = FindTargets(GridHit, 800, 600, 0);
    auto next = [&](int from, NavDirection d) {
        const int index = NextTarget(targets, from, d);
        return index < 0 ? -1 : targets[index].code;
    };
    struct Case {
        int from;
        NavDirection direction;
        int to;
    };
    const Case cases[] = {
        {5, NavDirection::Up, 2},     {5, NavDirection::Down, 8},   {5, NavDirection::Left, 4},
        {5, NavDirection::Right, 6},  {1, NavDirection::Up, -1},    {1, NavDirection::Left, -1},
        {9, NavDirection::Down, -1},  {3, NavDirection::Right, 20}, {20, NavDirection::Left, 3},
        {20, NavDirection::Down, -1}, {6, NavDirection::Up, 3},     {0, NavDirection::Down, 1},
        {0, NavDirection::Up, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.to, next(c.from, c.direction))
            << "from " << c.from << " direction " << static_cast<int>(c.direction);
    }
    EXPECT_EQ(-1, NextTarget({}, 0, NavDirection::Down));
}

TEST(KeyNavigationTest, AnArrowWarpsThePointerAndOtherKeysLeaveIt) {
    platform::InstallSystem(
        std::make_unique<platform::HeadlessSystem>(platform::HeadlessOptions{}));
    platform::System& system = platform::Sys();
    const WindowId window = system.CreateMainWindow(
        "", [](WindowId, std::uint32_t, std::uint32_t, std::int32_t) { return 0; });
    Mouse() = MouseState{};
    Mouse().x = 150;  // on cell 1
    Mouse().y = 140;
    EXPECT_TRUE(MovePointerByKey(window, GridHit, 800, 600, 0, platform::VK_RIGHT));
    int x = 0;
    int y = 0;
    ASSERT_TRUE(system.PointerPosition(window, &x, &y));
    EXPECT_EQ(2, GridHit(x, y));
    platform::Message move;
    ASSERT_TRUE(system.PeekMessage(&move, true));
    EXPECT_EQ(platform::WM_MOUSEMOVE, move.message);
    EXPECT_EQ(platform::MakeLParam(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)),
              move.lParam);
    EXPECT_FALSE(MovePointerByKey(window, GridHit, 800, 600, 0, platform::VK_RETURN));
    EXPECT_FALSE(system.PeekMessage(&move, true));
    system.DestroyMainWindow(window);
    platform::RemoveSystem();
    Mouse() = MouseState{};
}

}  // namespace
