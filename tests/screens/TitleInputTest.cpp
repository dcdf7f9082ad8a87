// The title's menu and the movie players in this process, driven through the window's dispatcher
// on the headless backend: what reaches the mouse state.
#include "task/Mouse.h"
#include "tests/display/GameWindowFixture.h"
#include "tests/screens/MovieFixture.h"
#include "tests/support/ToolRunner.h"

namespace {

std::int32_t At(int x, int y) {
    return platform::MakeLParam(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
}

using TitleInputTest = GameWindowTest;

TEST_F(TitleInputTest, PointerMovesDuringTheMovieReachNoListener) {
    const ToolSandbox box;
    ASSERT_TRUE(WriteFixtureMovie(box.Path("op.mpg"), kFixtureMovieFrames));
    Start();
    Send(platform::WM_MOUSEMOVE, 0, At(10, 20));
    ASSERT_TRUE(App().movieDxShow.Open(box.Path("op.mpg")));
    Send(platform::WM_MOUSEMOVE, 0, At(400, 290));
    EXPECT_EQ(10u, Mouse().x);
    EXPECT_EQ(20u, Mouse().y);
    App().movieDxShow.End();
    Send(platform::WM_MOUSEMOVE, 0, At(400, 290));
    EXPECT_EQ(400u, Mouse().x);
    EXPECT_EQ(290u, Mouse().y);
}

}  // namespace
