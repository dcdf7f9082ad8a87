// The title's menu and the movie players in this process, driven through the window's dispatcher
// on the headless backend: what reaches the mouse state, and what a chosen item records.
#include "task/Mouse.h"
#include "tests/app/GameWindowFixture.h"
#include "tests/screens/MovieFixture.h"
#include "tests/support/ToolRunner.h"

namespace {

std::int32_t At(int x, int y) {
    return platform::MakeLParam(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
}

// The middle of a menu item.
std::int32_t OnItem(int item) {
    return At(400, 270 + 43 * item + 20);
}

class TitleInputTest : public GameWindowTest {
  protected:
    // Runs frames a frame's time apart until the title's menu takes clicks; false when it never
    // does.
    bool RunToMenu() {
        for (int i = 0; i < 600 && App().title->state != TitleState::Menu; ++i) {
            Frame();
            Headless().Sleep(33);
        }
        return App().title->state == TitleState::Menu;
    }
};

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

TEST_F(TitleInputTest, OnlyTheFirstItemMarksANewStory) {
    Start();
    Frame();  // the title that start-up began leaves the task list
    App().movieSkip = 1;
    App().title->Start();
    ASSERT_TRUE(RunToMenu());
    // The gallery (not built yet) leads back to the menu.
    Send(platform::WM_LBUTTONUP, 0, OnItem(CTitleScreen::kItemGallery));
    Frame();
    EXPECT_EQ(0, App().systemData->newStory);
    ASSERT_TRUE(RunToMenu());
    Send(platform::WM_LBUTTONUP, 0, OnItem(CTitleScreen::kItemStart));
    Frame();
    EXPECT_EQ(1, App().systemData->newStory);
    EXPECT_EQ(TitleState::NewStory, App().title->state);
}

}  // namespace
