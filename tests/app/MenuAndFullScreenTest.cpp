// The main window's menu, shortcut keys and full-screen switching, driven through the window's
// dispatcher on the headless backend.
#include "task/Mouse.h"
#include "tests/app/GameWindowFixture.h"

namespace {

using platform::IDCANCEL;
using platform::IDOK;

class MenuAndFullScreenTest : public GameWindowTest {
  protected:
    // The display's real state, with the Screen submenu's check marks agreeing with it.
    bool FullScreen() {
        const bool full = App().draw.IsFullScreen() != 0;
        EXPECT_EQ(full, Headless().IsFullScreen());
        EXPECT_EQ(full, Checked(kCommandFullScreen));
        EXPECT_EQ(!full, Checked(kCommandWindow));
        return full;
    }
    // Alt+Enter is sent as a system key-up of Return.
    void AltEnter() { Send(platform::WM_SYSKEYUP, platform::VK_RETURN); }
};

TEST_F(MenuAndFullScreenTest, AltEnterTwiceReturnsToTheStartingModeAndSetting) {
    // Start and TearDown run once per setting; the fixture's own TearDown afterwards finds nothing
    // left to undo.
    for (std::int32_t setting : {0, 1}) {
        SCOPED_TRACE(setting);
        Start(Options([setting](WindowOptions& o) { o.fullScreenSetting = setting; }));
        EXPECT_EQ(setting == 1, FullScreen());
        AltEnter();
        EXPECT_EQ(setting == 0, FullScreen());
        // 1 - setting flips the saved setting, so 0 becomes 1 and 1 becomes 0.
        EXPECT_EQ(1 - setting, App().settings().fullScreen);
        AltEnter();
        EXPECT_EQ(setting == 1, FullScreen());
        EXPECT_EQ(setting, App().settings().fullScreen);
        TearDown();
    }
}

TEST_F(MenuAndFullScreenTest, SwitchingAwayDropsToTheWindowButKeepsTheSetting) {
    Start(Options([](WindowOptions& o) { o.fullScreenSetting = 1; }));
    ASSERT_TRUE(FullScreen());
    // wParam 0 tells the app it lost activation: the display drops to the window while the saved
    // setting stays 1.
    Send(platform::WM_ACTIVATEAPP, 0);
    EXPECT_FALSE(FullScreen());
    EXPECT_EQ(1, App().settings().fullScreen);
    // Coming back changes nothing; Alt+Enter then leaves the game in the window.
    Send(platform::WM_ACTIVATEAPP, 1);
    EXPECT_FALSE(FullScreen());
    // From the window, Alt+Enter flips the setting from 1 to 0, which matches the window already
    // shown, so the mode does not change.
    AltEnter();
    EXPECT_FALSE(FullScreen());
    EXPECT_EQ(0, App().settings().fullScreen);
}

TEST_F(MenuAndFullScreenTest, ScreenCommandsSetTheModeAndANarrowDesktopStaysFullScreen) {
    Start();
    Send(platform::WM_COMMAND, kCommandFullScreen);
    EXPECT_TRUE(FullScreen());
    EXPECT_EQ(1, App().settings().fullScreen);
    Send(platform::WM_COMMAND, kCommandWindow);
    EXPECT_FALSE(FullScreen());
    EXPECT_EQ(0, App().settings().fullScreen);
    TearDown();

    // A desktop as wide as the game cannot hold the window.
    Start(Options([](WindowOptions& o) {
        o.desktopWidth = 800;
        o.fullScreenSetting = 1;
    }));
    ASSERT_TRUE(FullScreen());
    Send(platform::WM_COMMAND, kCommandWindow);
    // The setting follows the command even though the display stays full screen.
    EXPECT_TRUE(FullScreen());
    EXPECT_EQ(0, App().settings().fullScreen);
}

TEST_F(MenuAndFullScreenTest, OptionCommandsToggleTheirSettingAndCheckMark) {
    Start();
    struct Toggle {
        std::uint32_t id;
        // A pointer to the setting's field in the system data, read through App().settings().
        std::int32_t persist::SystemData::*setting;
    };
    const Toggle toggles[] = {
        {kCommandSkipEffects, &persist::SystemData::skipEffects},
        {kCommandSkipUnread, &persist::SystemData::skipUnread},
        {kCommandChoiceMouseFollow, &persist::SystemData::choiceMouseFollow},
        {kCommandLowerMusicDuringVoice, &persist::SystemData::lowerMusicDuringVoice},
        {kCommandShowMessageWindow, &persist::SystemData::messageWindowVisible},
    };
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(t.id);
        const std::int32_t before = App().settings().*t.setting;
        EXPECT_EQ(before == 1, Checked(t.id));
        Send(platform::WM_COMMAND, t.id);
        EXPECT_EQ(1 - before, App().settings().*t.setting);
        EXPECT_EQ(before == 0, Checked(t.id));
        // The second command restores the value, so each toggle leaves the settings as it found
        // them.
        Send(platform::WM_COMMAND, t.id);
        EXPECT_EQ(before, App().settings().*t.setting);
    }
}

TEST_F(MenuAndFullScreenTest, LoadKeyActsOnlyWhileTheLoadItemIsEnabled) {
    Start();
    RecordingScreen& title = title_;
    App().screens.title = &title;
    // No screen runs yet: the command has nowhere to go.
    Send(platform::WM_KEYUP, 'L');
    title.StartTask(PriorityTitle);
    // Graying the Load item blocks its shortcut key as well, which the empty command list below
    // checks.
    App().MenuEnable(kCommandLoad, 0);
    EXPECT_EQ(platform::MF_GRAYED, MenuState(kCommandLoad) & platform::MF_GRAYED);
    Send(platform::WM_KEYUP, 'L');
    EXPECT_TRUE(title.commands.empty());
    App().MenuEnable(kCommandLoad, 1);
    // Once the item is enabled again, 'L' delivers kCommandLoad to the title screen.
    Send(platform::WM_KEYUP, 'L');
    EXPECT_EQ(std::vector<std::uint32_t>{kCommandLoad}, title.commands);
    // A screen waiting for another cannot open the load screen.
    title.WaitFor(saveLoad_);
    Send(platform::WM_COMMAND, kCommandLoad);
    EXPECT_EQ(1u, title.commands.size());
    EXPECT_FALSE(App().CanOpenMenuScreen());
    title.EndTask();
    Frame();
}

TEST_F(MenuAndFullScreenTest, ReturnToTitleAsksOnceAndCancelChangesNothing) {
    // The first message box is answered Cancel and the second OK.
    Start({.answers = {IDCANCEL, IDOK}});
    // Nothing that can return to the title runs: no question.
    Send(platform::WM_KEYUP, 'T');
    // Without a running screen that can return to the title, 'T' shows no message box.
    EXPECT_TRUE(LogLines("msgbox").empty());
    RecordingScreen& game = game_;
    RecordingScreen& saveLoad = saveLoad_;
    App().screens.gameMain = &game;
    App().screens.saveLoad = &saveLoad;
    game.StartTask(PriorityNormal);
    saveLoad.StartTask(PriorityNormal);
    const persist::SystemData before = App().settings();
    Send(platform::WM_COMMAND, kCommandReturnToTitle);
    const std::string question = "msgbox\tヴェスペリン物語\tタイトルに戻ります、宜しいですか？\t";
    EXPECT_EQ(std::vector<std::string>{question + "CANCEL"}, LogLines("msgbox"));
    // Cancel leaves both screens without commands, makes no quit request and keeps the settings
    // unchanged.
    EXPECT_TRUE(game.commands.empty());
    EXPECT_TRUE(saveLoad.commands.empty());
    EXPECT_FALSE(App().quitRequested);
    EXPECT_EQ(before.fullScreen, App().settings().fullScreen);
    // 'T' asks again, and the OK answer sends kCommandReturnToTitle to both running screens.
    Send(platform::WM_KEYUP, 'T');
    EXPECT_EQ(2u, LogLines("msgbox").size());
    EXPECT_EQ(std::vector<std::uint32_t>{kCommandReturnToTitle}, game.commands);
    EXPECT_EQ(std::vector<std::uint32_t>{kCommandReturnToTitle}, saveLoad.commands);
    game.EndTask();
    saveLoad.EndTask();
    Frame();
}

TEST_F(MenuAndFullScreenTest, GameCommandsReachOnlyARunningGame) {
    Start();
    RecordingScreen& game = game_;
    App().screens.gameMain = &game;
    for (std::uint32_t id : {kCommandSave, kCommandMessageSkip, kCommandAutoMode}) {
        Send(platform::WM_COMMAND, id);
    }
    // Before StartTask the game screen receives none of the commands.
    EXPECT_TRUE(game.commands.empty());
    game.StartTask(PriorityNormal);
    for (std::uint32_t id : {kCommandSave, kCommandMessageSkip, kCommandAutoMode}) {
        Send(platform::WM_COMMAND, id);
    }
    // The 'C' key reaches the game as kCommandOtherSettings.
    Send(platform::WM_KEYUP, 'C');
    EXPECT_EQ((std::vector<std::uint32_t>{kCommandSave, kCommandMessageSkip, kCommandAutoMode,
                                          kCommandOtherSettings}),
              game.commands);
    game.EndTask();
    Frame();
}

TEST_F(MenuAndFullScreenTest, AboutBoxShowsTheNameAndVersion) {
    Start();
    Send(platform::WM_COMMAND, kCommandAbout);
    ASSERT_EQ(1u, LogLines("about").size());
    // The about line carries the name as its title, and its text begins with the name and a space.
    EXPECT_TRUE(LogLines("about")[0].starts_with("about\tヴェスペリン物語\tヴェスペリン物語 "));
    EXPECT_EQ(64, Headless().IconWidth());
}

TEST_F(MenuAndFullScreenTest, FullScreenMenuBarSlidesInAtTheTopAndOutBelowIt) {
    Start(Options([](WindowOptions& o) { o.fullScreenSetting = 1; }));
    // m is the headless menu bar's height in rows, so y from 0 to m - 1 lies on the bar.
    const int m = platform::kHeadlessMenuBarHeight;
    auto move = [&](int y, std::uint32_t buttons = 0) {
        Send(platform::WM_MOUSEMOVE, buttons,
             platform::MakeLParam(400, static_cast<std::uint32_t>(y)));
    };
    // At y = m, one row below the bar, the bar stays hidden.
    move(m);
    EXPECT_FALSE(Headless().FullScreenMenuShown());
    move(0, platform::MK_LBUTTON);  // a drag does not open it
    EXPECT_FALSE(Headless().FullScreenMenuShown());
    // Without buttons held, a pointer on the bar's last row slides the bar in and shifts drawing
    // down by m.
    move(m - 1);
    EXPECT_TRUE(Headless().FullScreenMenuShown());
    EXPECT_EQ(m, App().draw.menuOffset);
    EXPECT_EQ(0, MenuHidden());
    // While it shows, the rows under it stay hidden and the rest is presented every frame.
    const size_t before = Headless().Presents().size();
    Frame();
    Frame();
    // Each frame presents once and covers rows m to 600, leaving the rows under the bar alone.
    ASSERT_EQ(before + 2, Headless().Presents().size());
    EXPECT_EQ(m, Headless().Presents().back().top);
    EXPECT_EQ(600, Headless().Presents().back().bottom);
    // Moving back to y = m hides the bar and restores offset 0.
    move(m);
    EXPECT_FALSE(Headless().FullScreenMenuShown());
    EXPECT_EQ(0, App().draw.menuOffset);
    EXPECT_EQ(1, MenuHidden());
    // In the window the bar is always there; the pointer does not move it.
    Send(platform::WM_COMMAND, kCommandWindow);
    // In the window even y = 0 leaves the offset at 0.
    move(0);
    EXPECT_EQ(0, App().draw.menuOffset);
}

TEST_F(MenuAndFullScreenTest, CapturedButtonUpOutsideTheWindowClearsTheButton) {
    Start();
    // Mouse() is process-wide, so state left by earlier tests is cleared first.
    Mouse() = MouseState{};
    Send(platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, platform::MakeLParam(10, 10));
    EXPECT_EQ(1, Mouse().leftDown);
    EXPECT_TRUE(Headless().MouseCaptured());
    Send(platform::WM_MOUSEMOVE, platform::MK_LBUTTON,
         platform::MakeLParam(static_cast<std::uint32_t>(-20), static_cast<std::uint32_t>(-4)));
    // The capture sends this release here even though the pointer is outside the client area; the
    // release clears leftDown and ends the capture.
    Send(platform::WM_LBUTTONUP, 0,
         platform::MakeLParam(static_cast<std::uint32_t>(-20), static_cast<std::uint32_t>(-4)));
    EXPECT_EQ(0, Mouse().leftDown);
    EXPECT_FALSE(Headless().MouseCaptured());
    // The position stays as the wrapped word from the last move, not as a negative number.
    EXPECT_EQ(65532u, Mouse().y);
}

}  // namespace
