#pragma once
// The game started in this process on the headless backend, on a small installed game, up to the
// main loop: tests send window messages through the window's dispatcher and run frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "platform/headless/HeadlessSystem.h"
#include "tests/support/ScopedTempDir.h"

struct WindowOptions {
    int pixelFormat = platform::kPixels8888;
    bool dibSwitch = false;
    int desktopWidth = 1280;
    std::vector<int> answers;  // IDOK / IDCANCEL for the coming message boxes
    std::int32_t fullScreenSetting = 0;
};

// Options changed from their defaults by `set`.
template <class Set>
WindowOptions Options(Set set) {
    WindowOptions options;
    set(options);
    return options;
}

// A screen the menu reaches: records the commands handed to it.
class RecordingScreen : public CAppTask {
  public:
    void MenuCommand(std::uint32_t id) override { commands.push_back(id); }
    std::int32_t WndProc(WindowId, std::uint32_t, std::uint32_t, std::int32_t) override {
        return 0;
    }
    std::vector<std::uint32_t> commands;
};

class GameWindowTest : public ::testing::Test {
  protected:
    void TearDown() override;
    // Starts the game; the settings are those the system data would hold.
    void Start(const WindowOptions& options = {});
    std::int32_t Send(std::uint32_t message, std::uint32_t wParam = 0, std::int32_t lParam = 0);
    void Frame() { app_->RunFrame(); }
    // The headless log lines of one kind ("msgbox", "about", "log").
    std::vector<std::string> LogLines(const std::string& kind) const;
    // MF_CHECKED / MF_GRAYED of a menu item.
    int MenuState(std::uint32_t id) const;
    bool Checked(std::uint32_t id) const { return (MenuState(id) & platform::MF_CHECKED) != 0; }

    CGameApp& App() { return *app_; }
    platform::HeadlessSystem& Headless() { return *headless_; }

    // Screens a test starts; they outlive the application, which may still hold them.
    RecordingScreen game_;
    RecordingScreen title_;
    RecordingScreen saveLoad_;

  private:
    std::optional<ScopedTempDir> dir_;  // from Start to TearDown
    std::unique_ptr<CGameApp> app_;
    platform::HeadlessSystem* headless_ = nullptr;
};
