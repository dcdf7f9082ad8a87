/*
 * Brings a real game application up on the headless backend inside a fresh temporary directory and
 * takes it down again. Start writes the fixture game, saves system data carrying the requested
 * full-screen setting and points the install registry key at that directory. It then installs the
 * headless system, and only after that creates, opens and starts the application. TearDown
 * destroys the application before removing the system and the directory. Send, LogLines and
 * MenuState reach the main window through the installed system.
 */
#include "tests/app/GameWindowFixture.h"

#include <fstream>

#include "base/ErrorLog.h"
#include "persist/SystemData.h"
#include "platform/Registry.h"
#include "res/Text.h"
#include "tests/support/FixtureGame.h"
#include "tools/InstallKey.h"

void GameWindowTest::Start(const WindowOptions& options) {
    const std::filesystem::path& dir = dir_.emplace().Dir();
    FixtureGame{}.Write(dir / "game");
    // The full-screen setting reaches start-up through the player's system data.
    persist::CSystemData saved;
    saved.SetDataDirectory((dir / "game").string() + "/");
    saved.ResetSystemData(0);
    saved.record.fullScreen = options.fullScreenSetting;
    std::filesystem::create_directories(dir / "game" / "sys");
    // A failed save stops Start here, since the chosen setting could not reach start-up.
    ASSERT_EQ(1, saved.SaveSystemData());
    InstallChoices choices;
    choices.directory = (dir / "game").string();
    platform::OverrideRegistryKey(kRegistryKey, BuildInstallKey(choices));

    platform::HeadlessOptions headless;
    headless.keepPresents = true;
    headless.pixelFormat = options.pixelFormat;
    headless.desktopWidth = options.desktopWidth;
    // A 4:3 desktop: width 1280 gives height 960, and width 800 gives 600.
    headless.desktopHeight = options.desktopWidth * 3 / 4;
    headless.events.answers.assign(options.answers.begin(), options.answers.end());
    headless.logPath = (dir / "log.txt").string();
    auto system = std::make_unique<platform::HeadlessSystem>(std::move(headless));
    headless_ = system.get();
    platform::InstallSystem(std::move(system));
    ErrorLog().SetMode(CErrorLog::kDebugOutput);

    app_ = std::make_unique<CGameApp>();
    ASSERT_TRUE(app_->ReadInstallInfo());
    ASSERT_TRUE(app_->Open(800, 600, 0, options.dibSwitch, res::StringResource(1)));
    ASSERT_TRUE(app_->StartUp());
    // The tests draw into the back buffer themselves: the title screen that start-up began
    // leaves before its first frame.
    app_->title->EndTask();
}

void GameWindowTest::TearDown() {
    app_.reset();
    ErrorLog().SetMode(CErrorLog::kDiscard);
    // Only a Start that got as far as installing the system removes it, so calling TearDown again
    // does nothing further.
    if (headless_) platform::RemoveSystem();
    headless_ = nullptr;
    dir_.reset();
}

std::int32_t GameWindowTest::Send(std::uint32_t message, std::uint32_t wParam,
                                  std::int32_t lParam) {
    return platform::Sys().DispatchMessage(
        platform::Message{app_->window.window, message, wParam, lParam});
}

std::vector<std::string> GameWindowTest::LogLines(const std::string& kind) const {
    std::vector<std::string> lines;
    std::ifstream in(dir_->Dir() / "log.txt");
    for (std::string line; std::getline(in, line);) {
        // The kind must be followed by a tab, so "log" does not pick up lines of a longer kind.
        if (line.starts_with(kind + "\t")) lines.push_back(line);
    }
    return lines;
}

int GameWindowTest::MenuState(std::uint32_t id) const {
    return platform::Sys().GetMenuState(app_->window.window, id);
}
