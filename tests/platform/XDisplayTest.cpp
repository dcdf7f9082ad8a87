// The player's backend on a real X display (Xvfb, with the openbox window manager and with none):
// where the window and its picture land on the screen in a window, full screen and back, and
// which window is in front at start-up. Skipped where Xvfb or ImageMagick's import is missing.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Signals.h"
#include "platform/sdl/SdlSystem.h"
#include "res/Menu.h"
#include "tests/support/ToolRunner.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
// The game's picture is one colour, so its place on the screen can be found.
constexpr std::uint32_t kPictureXrgb = 0x0030C060;

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// A program the test started, with this process's environment and `extraEnvironment`; it is
// ended when the test ends.
class Child {
  public:
    explicit Child(std::vector<std::string> argv, std::vector<std::string> extraEnvironment = {}) {
        for (char** e = environ; *e; ++e) extraEnvironment.emplace_back(*e);
        std::vector<char*> args = Pointers(argv);
        std::vector<char*> env = Pointers(extraEnvironment);
        if (posix_spawnp(&pid_, args[0], nullptr, nullptr, args.data(), env.data()) != 0) pid_ = 0;
    }
    ~Child() {
        if (pid_ == 0) return;
        kill(pid_, SIGTERM);
        if (Ended(std::chrono::seconds(10))) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    bool Started() const { return pid_ != 0; }
    // Waits up to `limit` for the program to end: true when it has.
    bool Ended(std::chrono::seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (pid_ != 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        pid_ = 0;
        return true;
    }

  private:
    static std::vector<char*> Pointers(std::vector<std::string>& strings) {
        std::vector<char*> pointers;
        for (std::string& s : strings) pointers.push_back(s.data());
        pointers.push_back(nullptr);
        return pointers;
    }

    pid_t pid_ = 0;
};

// Xvfb on a free display, made this process's DISPLAY (a white root window, so what the game
// covers shows); null when it does not start.
std::unique_ptr<Child> StartXvfb() {
    int ready[2];
    if (pipe(ready) != 0) return nullptr;
    const std::string size = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight);
    auto server = std::make_unique<Child>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0",
                                 size + "x24", "-wr", "-nolisten", "tcp"});
    close(ready[1]);
    // The server writes its display number and a line end once it takes connections.
    std::string number;
    char c = 0;
    while (server->Started() && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (number.empty() || c != '\n') return nullptr;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return server;
}

// The screen as ImageMagick's import grabs it: rows of R, G, B bytes.
struct Screen {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    std::uint32_t At(int x, int y) const {
        const std::uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
};

Screen Grab() {
    Screen screen;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(
        popen("import -window root -depth 8 ppm:- 2>/dev/null", "r"), &pclose);
    if (!pipe) return screen;
    std::string data;
    char buffer[65536];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) data.append(buffer, n);
    std::istringstream header(data);
    std::string magic;
    int maxValue = 0;
    header >> magic >> screen.width >> screen.height >> maxValue;
    const auto start = static_cast<size_t>(header.tellg()) + 1;
    const size_t size = static_cast<size_t>(screen.width) * screen.height * 3;
    if (magic != "P6" || maxValue != 255 || data.size() < start + size) return Screen{};
    screen.rgb.assign(data.begin() + static_cast<std::ptrdiff_t>(start),
                      data.begin() + static_cast<std::ptrdiff_t>(start + size));
    return screen;
}

// The rectangle the game's picture covers on the screen; empty when it is nowhere.
SDL_Rect PictureOn(const Screen& screen) {
    int left = screen.width, top = screen.height, right = -1, bottom = -1;
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            if (screen.At(x, y) != kPictureXrgb) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return SDL_Rect{0, 0, 0, 0};
    return SDL_Rect{left, top, right - left + 1, bottom - top + 1};
}

std::int32_t IgnoreMessages(platform::WindowId, std::uint32_t, std::uint32_t, std::int32_t) {
    return 0;
}

class XDisplayTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        if (!OnPath("Xvfb") || !OnPath("import")) GTEST_SKIP() << "needs Xvfb and import";
        if (WithWindowManager() && !OnPath("openbox")) GTEST_SKIP() << "needs openbox";
        dir_ =
            fs::temp_directory_path() / ("vesperine-x-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        server_ = StartXvfb();
        ASSERT_TRUE(server_);
        if (WithWindowManager()) {
            ASSERT_TRUE(StartWindowManager());
        }
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_VIDEODRIVER");
        // The presenter's look for a graphics card leaves no shader cache behind.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        system_ = platform::CreateSdlSystem();
        ASSERT_TRUE(system_);
        picture_.assign(800 * 600, kPictureXrgb);
    }
    void TearDown() override {
        system_.reset();
        windowManager_.reset();
        server_.reset();
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    bool WithWindowManager() const { return GetParam(); }

    // openbox, waited for until it manages the screen (it runs its start-up command then).
    bool StartWindowManager() {
        const fs::path ready = dir_ / "ready";
        windowManager_ =
            std::make_unique<Child>(std::vector<std::string>{"openbox", "--sm-disable", "--startup",
                                                             "touch " + ready.string()},
                                    std::vector<std::string>{"XDG_CONFIG_HOME=" + dir_.string(),
                                                             "XDG_CACHE_HOME=" + dir_.string()});
        for (int i = 0; i < 500 && !fs::exists(ready); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return fs::exists(ready);
    }

    // The game's window as start-up makes it: the menu attached, shown.
    void ShowGameWindow() {
        window_ = system_->CreateMainWindow("test", &IgnoreMessages);
        ASSERT_NE(0u, window_);
        system_->SetClientSize(window_, 800, 600);
        system_->ShowMainWindow(window_);
        system_->SetMenu(window_, &menu_);
    }

    // Frames until the picture stands at the same place on two grabs running.
    SDL_Rect SettledPicture() {
        SDL_Rect last{0, 0, 0, 0};
        for (int i = 0; i < 100; ++i) {
            for (int frame = 0; frame < 3; ++frame) {
                system_->FrameBegin();
                system_->Present(Picture(), 0, 0, 800, 600);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            screen_ = Grab();
            const SDL_Rect now = PictureOn(screen_);
            if (now.w > 0 && SDL_RectEquals(&now, &last)) return now;
            last = now;
        }
        return last;
    }

    platform::Picture Picture() const {
        return {reinterpret_cast<const std::uint8_t*>(picture_.data()), 800, 600, 800 * 4,
                platform::kPixels8888};
    }

    std::unique_ptr<platform::System> system_;
    platform::WindowId window_ = 0;
    Screen screen_;  // the last grab

  private:
    fs::path dir_;
    std::unique_ptr<Child> server_;
    std::unique_ptr<Child> windowManager_;
    std::vector<std::uint32_t> picture_;
    const platform::Menu menu_ = res::MenuResource(kMainMenuResource);
};

std::string Describe(const SDL_Rect& r) {
    return std::to_string(r.w) + "x" + std::to_string(r.h) + " at " + std::to_string(r.x) + "," +
           std::to_string(r.y);
}

TEST_P(XDisplayTest, FullScreenFillsTheScreenLetterboxedAndTheWindowComesBackWhereItStood) {
    ShowGameWindow();
    const SDL_Rect windowed = SettledPicture();
    EXPECT_EQ(800, windowed.w);
    EXPECT_EQ(600, windowed.h);

    // 800 x 600 scaled by 1.6 fills the width; black bands above and below.
    system_->SetFullScreen(window_, true);
    const SDL_Rect full = SettledPicture();
    const SDL_Rect expected{0, 32, 1280, 960};
    EXPECT_TRUE(SDL_RectEquals(&expected, &full)) << Describe(full);
    ASSERT_EQ(kScreenWidth, screen_.width);
    for (int y : {0, 31, 992, 1023}) EXPECT_EQ(0u, screen_.At(640, y)) << y;

    system_->SetFullScreen(window_, false);
    const SDL_Rect back = SettledPicture();
    EXPECT_TRUE(SDL_RectEquals(&windowed, &back))
        << "before " << Describe(windowed) << ", after " << Describe(back);
}

TEST_P(XDisplayTest, StartUpBringsTheWindowToTheFrontWithTheKeyboard) {
    // Another program's window covers the screen and has the keyboard.
    const std::unique_ptr<SDL_Window, void (*)(SDL_Window*)> window(
        SDL_CreateWindow("other", 0, 0, kScreenWidth, kScreenHeight, 0), &SDL_DestroyWindow);
    SDL_Window* const other = window.get();
    ASSERT_TRUE(other);
    SDL_Surface* surface = SDL_GetWindowSurface(other);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 0, 0));
    SDL_UpdateWindowSurface(other);
    for (int i = 0; i < 100 && SDL_GetKeyboardFocus() != other; ++i) {
        SDL_RaiseWindow(other);
        SDL_SetWindowInputFocus(other);
        SDL_PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(other, SDL_GetKeyboardFocus());

    ShowGameWindow();
    const SDL_Rect shown = SettledPicture();
    EXPECT_EQ(800, shown.w);
    EXPECT_EQ(600, shown.h);
    EXPECT_NE(other, SDL_GetKeyboardFocus());
    EXPECT_NE(nullptr, SDL_GetKeyboardFocus());
}

TEST_P(XDisplayTest, ATerminationSignalClosesAnOpenMessageBoxAsEscapeWould) {
    ShowGameWindow();
    SettledPicture();
    platform::CatchTerminationSignals();
    std::raise(SIGTERM);
    // Should the box stay open, Escape closes it after a while, and the test says so.
    std::mutex mutex;
    std::condition_variable answered;
    bool closed = false, escapePressed = false;
    std::thread escape([&] {
        std::unique_lock lock(mutex);
        if (answered.wait_for(lock, std::chrono::seconds(20), [&] { return closed; })) return;
        escapePressed = true;
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_ESCAPE;
        SDL_PushEvent(&key);
    });
    const int question = system_->MessageBox(window_, "?", "Q", platform::MB_OKCANCEL);
    {
        std::lock_guard lock(mutex);
        closed = true;
    }
    answered.notify_one();
    escape.join();
    EXPECT_FALSE(escapePressed) << "the box waited for a key";
    EXPECT_EQ(platform::IDCANCEL, question);
    EXPECT_EQ(platform::IDOK,
              system_->MessageBox(window_, "!", "ERROR", platform::MB_OK | platform::MB_ICONERROR));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, XDisplayTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "Openbox" : "NoWindowManager";
                         });

// The game on a display that goes away under it (a logout, a server that died): the game ends,
// with the player's progress written, instead of waiting for ever on the lost connection.
TEST(LostDisplayTest, TheGameEndsAndKeepsTheProgressWhenItsDisplayGoesAway) {
    // The game is built beside the tool.
    const char* tool = std::getenv("VESPERINE_TOOL");
    const fs::path game = tool ? fs::path(tool).parent_path() / "vesperine" : fs::path();
    if (!OnPath("Xvfb") || !fs::exists(game)) GTEST_SKIP() << "needs Xvfb and the game";
    ToolSandbox box;
    ASSERT_EQ(0, box.InstallSampleGame("game").exitCode);
    ASSERT_EQ(0, box.Run({"setup", "game"}).exitCode);
    std::unique_ptr<Child> server = StartXvfb();
    ASSERT_TRUE(server);
    box.EnterEnvironment();
    // The display's library ends the process from inside: what the window held is left to the
    // system, which a leak check would report.
    Child player({game.string()}, {"SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_TRUE(player.Started());
    // Start-up writes the read flags; the system data only the shutdown writes.
    const fs::path sys = box.Dir() / "game" / "sys";
    for (int i = 0; i < 600 && !fs::exists(sys / "kidoku.dat"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(sys / "kidoku.dat"));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_FALSE(fs::exists(sys / "system.dat"));

    server.reset();
    EXPECT_TRUE(player.Ended(std::chrono::seconds(30))) << "the game hangs on the lost display";
    EXPECT_TRUE(fs::exists(sys / "system.dat"));
}

}  // namespace
