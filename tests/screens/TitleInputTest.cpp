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
        for (int i = 0; i < 600 && App().title->state != TitleState::Menu; ++i) RunFrames(1);
        return App().title->state == TitleState::Menu;
    }
    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            Frame();
            Headless().Sleep(33);
        }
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
    // The gallery opens; a right click there leads back to the menu.
    Send(platform::WM_LBUTTONUP, 0, OnItem(CTitleScreen::kItemGallery));
    RunFrames(30);
    EXPECT_EQ(0, App().systemData->newStory);
    EXPECT_TRUE(App().tasks.Contains(&App().modeCg));
    Send(platform::WM_RBUTTONUP, 0, At(400, 300));
    ASSERT_TRUE(RunToMenu());
    Send(platform::WM_LBUTTONUP, 0, OnItem(CTitleScreen::kItemStart));
    Frame();
    EXPECT_EQ(1, App().systemData->newStory);
    EXPECT_EQ(TitleState::NewStory, App().title->state);
}

// The menu is drawn whole when it comes back, then only where a highlight changes: an idle title
// presents nothing.
TEST_F(TitleInputTest, AnIdleMenuPresentsNothingAndAPointerMovePresentsOnlyTheItemsItChanges) {
    Start();
    Frame();
    // This game has no title pictures: blank ones of their sizes stand in.
    ASSERT_EQ(0, App().title->background.Create(800, 600));
    ASSERT_EQ(0, App().title->parts.Create(312, 252));
    App().movieSkip = 1;
    App().title->Start();
    ASSERT_TRUE(RunToMenu());
    Send(platform::WM_MOUSEMOVE, 0, At(10, 10));
    RunFrames(3);
    const auto presentedSince = [this](size_t seen) {
        const auto& all = Headless().Presents();
        return std::vector<platform::HeadlessSystem::PresentedRect>(
            all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
    };
    size_t seen = Headless().Presents().size();
    RunFrames(30);
    EXPECT_TRUE(presentedSince(seen).empty());

    // Onto "load", then onto the gallery below it: the items' click rectangles are 43 apart.
    const struct {
        int item;
        int top, bottom;  // what may be presented
    } moves[] = {{CTitleScreen::kItemLoad, 313, 355}, {CTitleScreen::kItemGallery, 313, 398}};
    for (const auto& move : moves) {
        seen = Headless().Presents().size();
        Send(platform::WM_MOUSEMOVE, 0, OnItem(move.item));
        RunFrames(3);
        const auto presented = presentedSince(seen);
        ASSERT_FALSE(presented.empty()) << move.item;
        for (const auto& rect : presented) {
            EXPECT_GE(rect.top, move.top) << move.item;
            EXPECT_LE(rect.bottom, move.bottom) << move.item;
        }
    }
}

// The arrows move the pointer over the menu items (the title lights the item under it), Enter
// takes it; in the gallery the arrows reach its page buttons and Escape leads back.
TEST_F(TitleInputTest, TheMenuAndTheGalleryAreDrivenByTheArrowsAndEnter) {
    Start();
    Frame();
    App().movieSkip = 1;
    App().title->Start();
    ASSERT_TRUE(RunToMenu());
    auto key = [this](std::uint32_t vk) {
        Send(platform::WM_KEYUP, vk);
        // The pointer's move the key made reaches the window.
        for (platform::Message m; Headless().PeekMessage(&m, true);) Headless().DispatchMessage(m);
    };
    Send(platform::WM_MOUSEMOVE, 0, At(10, 10));
    EXPECT_EQ(-1, App().title->hover);
    const int walk[] = {CTitleScreen::kItemStart,     CTitleScreen::kItemLoad,
                        CTitleScreen::kItemGallery,   CTitleScreen::kItemReplay,
                        CTitleScreen::kItemMusicRoom, CTitleScreen::kItemQuit,
                        CTitleScreen::kItemQuit};
    for (const int item : walk) {
        key(platform::VK_DOWN);
        EXPECT_EQ(item, App().title->hover);
    }
    for (const int item :
         {CTitleScreen::kItemMusicRoom, CTitleScreen::kItemReplay, CTitleScreen::kItemGallery}) {
        key(platform::VK_UP);
        EXPECT_EQ(item, App().title->hover);
    }
    key(platform::VK_LEFT);  // nothing lies beside the items
    EXPECT_EQ(CTitleScreen::kItemGallery, App().title->hover);
    key(platform::VK_RETURN);
    RunFrames(30);
    ASSERT_TRUE(App().tasks.Contains(&App().modeCg));
    // In the gallery the arrows go over the thumbnails, and Right from the top row to the page
    // buttons at the right edge.
    key(platform::VK_DOWN);
    EXPECT_GE(App().modeCg.hover, kHoverFirstItem);
    for (int i = 0; i < 3; ++i) key(platform::VK_UP);
    EXPECT_GE(App().modeCg.hover, kHoverFirstItem);
    EXPECT_LT(App().modeCg.hover, kHoverFirstItem + 3);
    for (int i = 0; i < 3; ++i) key(platform::VK_RIGHT);
    EXPECT_TRUE(App().modeCg.hover == kHoverNextPage || App().modeCg.hover == kHoverReturn ||
                App().modeCg.hover == kHoverPreviousPage)
        << App().modeCg.hover;
    key(platform::VK_ESCAPE);
    ASSERT_TRUE(RunToMenu());
}

}  // namespace
