// The player's backend on SDL's offscreen video driver: which keys and clicks become the game's
// window messages while the menu bar, its menus and the boxes are there.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/sdl/SdlSystem.h"
#include "res/Menu.h"

namespace {

using platform::Message;

std::int32_t IgnoreMessages(platform::WindowId, std::uint32_t, std::uint32_t, std::int32_t) {
    return 0;
}

// A key as SDL reports it: `mod` is the modifier state at that moment.
struct Key {
    Uint32 type;
    SDL_Keycode sym;
    Uint16 mod = KMOD_NONE;
};

class SdlInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        system_ = platform::CreateSdlSystem();
        ASSERT_TRUE(system_);
        window_ = system_->CreateMainWindow("test", &IgnoreMessages);
        ASSERT_NE(0u, window_);
        system_->SetMenu(window_, &menu_);
        system_->SetClientSize(window_, 800, 600);
        system_->ShowMainWindow(window_);
        Taken();
    }
    void TearDown() override { system_.reset(); }

    static void Push(const Key& key) {
        SDL_Event e{};
        e.type = key.type;
        e.key.type = key.type;
        e.key.state = key.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key.sym;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key.sym);
        e.key.keysym.mod = key.mod;
        SDL_PushEvent(&e);
    }
    static void Press(SDL_Keycode sym) {
        Push({SDL_KEYDOWN, sym});
        Push({SDL_KEYUP, sym});
    }
    // Window pixels: the menu bar is on top, the client area under it.
    static void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    // Runs a frame of the backend over the pushed events; returns the messages it posted.
    std::vector<Message> Taken() {
        system_->FrameBegin();
        std::vector<Message> messages;
        for (Message m; system_->PeekMessage(&m, true);) messages.push_back(m);
        return messages;
    }
    // Opens the first menu of the bar with a click on its title.
    void OpenFirstMenu() {
        Mouse(SDL_MOUSEMOTION, kTitleX, kTitleY);
        Taken();
        Mouse(SDL_MOUSEBUTTONDOWN, kTitleX, kTitleY);
        Taken();
        Mouse(SDL_MOUSEBUTTONUP, kTitleX, kTitleY);
        Taken();
    }
    // The messages of one pointer move over the middle of the client area.
    std::vector<Message> MoveOverThePicture() {
        Mouse(SDL_MOUSEMOTION, 400, 300);
        return Taken();
    }

    static constexpr int kTitleX = 16;
    static constexpr int kTitleY = 8;
    const platform::Menu menu_ = res::MenuResource(kMainMenuResource);
    std::unique_ptr<platform::System> system_;
    platform::WindowId window_ = 0;
};

bool Posted(const std::vector<Message>& messages, std::uint32_t message, std::uint32_t key) {
    for (const Message& m : messages) {
        if (m.message == message && m.wParam == key) return true;
    }
    return false;
}

TEST_F(SdlInputTest, AnEnterPressedWithAltIsTheSystemKeyHoweverQuicklyAltGoesUp) {
    struct Order {
        const char* name;
        std::vector<Key> keys;
        std::uint32_t enterUp;
    };
    const Order orders[] = {
        {"Alt released last",
         {{SDL_KEYDOWN, SDLK_LALT, KMOD_LALT},
          {SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT},
          {SDL_KEYUP, SDLK_RETURN, KMOD_LALT},
          {SDL_KEYUP, SDLK_LALT}},
         platform::WM_SYSKEYUP},
        {"Alt released first",
         {{SDL_KEYDOWN, SDLK_LALT, KMOD_LALT},
          {SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT},
          {SDL_KEYUP, SDLK_LALT},
          {SDL_KEYUP, SDLK_RETURN}},
         platform::WM_SYSKEYUP},
        {"Alt pressed while Enter is held",
         {{SDL_KEYDOWN, SDLK_RETURN},
          {SDL_KEYDOWN, SDLK_LALT, KMOD_LALT},
          {SDL_KEYUP, SDLK_RETURN, KMOD_LALT},
          {SDL_KEYUP, SDLK_LALT}},
         platform::WM_SYSKEYUP},
        {"Enter alone", {{SDL_KEYDOWN, SDLK_RETURN}, {SDL_KEYUP, SDLK_RETURN}}, platform::WM_KEYUP},
    };
    for (const Order& order : orders) {
        SCOPED_TRACE(order.name);
        for (const Key& key : order.keys) Push(key);
        const std::vector<Message> messages = Taken();
        const std::uint32_t other =
            order.enterUp == platform::WM_KEYUP ? platform::WM_SYSKEYUP : platform::WM_KEYUP;
        EXPECT_TRUE(Posted(messages, order.enterUp, platform::VK_RETURN));
        EXPECT_FALSE(Posted(messages, other, platform::VK_RETURN));
    }
}

TEST_F(SdlInputTest, TheKeyThatAnswersABoxNeverReachesTheGame) {
    struct Box {
        const char* name;
        SDL_Keycode key;
        std::uint32_t vk;
        int answer;  // 0: the About box, which gives none
    };
    const Box boxes[] = {
        {"Escape cancels the question", SDLK_ESCAPE, platform::VK_ESCAPE, platform::IDCANCEL},
        {"Enter confirms the question", SDLK_RETURN, platform::VK_RETURN, platform::IDOK},
        {"Escape closes the About box", SDLK_ESCAPE, platform::VK_ESCAPE, 0},
    };
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.name);
        // The box answers the press; the release comes after it closed.
        Push({SDL_KEYDOWN, box.key});
        if (box.answer != 0) {
            EXPECT_EQ(box.answer,
                      system_->MessageBox(window_, "Quit?", "test", platform::MB_OKCANCEL));
        } else {
            system_->ShowAboutBox(window_, "test", "version 1");
        }
        Push({SDL_KEYUP, box.key});
        const std::vector<Message> messages = Taken();
        EXPECT_FALSE(Posted(messages, platform::WM_KEYDOWN, box.vk));
        EXPECT_FALSE(Posted(messages, platform::WM_KEYUP, box.vk));
        // The next press is the game's again.
        Press(box.key);
        EXPECT_TRUE(Posted(Taken(), platform::WM_KEYUP, box.vk));
    }
}

TEST_F(SdlInputTest, AnOpenMenuTakesEveryKeyAndClickAndEscapeClosesIt) {
    ASSERT_TRUE(Posted(MoveOverThePicture(), platform::WM_MOUSEMOVE, 0));
    OpenFirstMenu();
    // The pointer over the picture does not reach the game while the menu is open.
    EXPECT_TRUE(MoveOverThePicture().empty());
    Press(SDLK_a);
    EXPECT_TRUE(Taken().empty());
    Press(SDLK_ESCAPE);
    EXPECT_TRUE(Taken().empty());
    // Escape closed the menu: the game has the keys and the pointer again.
    EXPECT_TRUE(Posted(MoveOverThePicture(), platform::WM_MOUSEMOVE, 0));
    Press(SDLK_ESCAPE);
    EXPECT_TRUE(Posted(Taken(), platform::WM_KEYUP, platform::VK_ESCAPE));
}

TEST_F(SdlInputTest, AClickOnThePictureClosesAnOpenMenuWithoutReachingTheGame) {
    OpenFirstMenu();
    Mouse(SDL_MOUSEMOTION, 400, 300);
    Mouse(SDL_MOUSEBUTTONDOWN, 400, 300);
    Mouse(SDL_MOUSEBUTTONUP, 400, 300);
    const std::vector<Message> messages = Taken();
    EXPECT_FALSE(Posted(messages, platform::WM_LBUTTONDOWN, platform::MK_LBUTTON));
    for (const Message& m : messages) EXPECT_NE(platform::WM_LBUTTONUP, m.message);
    // The menu closed on that click: the next one is the game's.
    Taken();
    Mouse(SDL_MOUSEBUTTONDOWN, 400, 300);
    Mouse(SDL_MOUSEBUTTONUP, 400, 300);
    const std::vector<Message> next = Taken();
    EXPECT_TRUE(Posted(next, platform::WM_LBUTTONDOWN, platform::MK_LBUTTON));
}

// A controller's button as SDL reports it.
void PushButton(Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.type = type;
    e.cbutton.button = button;
    e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

TEST_F(SdlInputTest, ControllerButtonsBecomeTheKeysTheyStandFor) {
    struct Case {
        Uint8 button;
        std::uint32_t key;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, platform::VK_RETURN},
        {SDL_CONTROLLER_BUTTON_B, platform::VK_ESCAPE},
        {SDL_CONTROLLER_BUTTON_X, 'A'},
        {SDL_CONTROLLER_BUTTON_Y, platform::VK_CONTROL},
        {SDL_CONTROLLER_BUTTON_START, 'S'},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, platform::VK_PRIOR},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, platform::VK_NEXT},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, platform::VK_UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, platform::VK_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, platform::VK_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, platform::VK_RIGHT},
    };
    for (const Case& c : cases) {
        PushButton(SDL_CONTROLLERBUTTONDOWN, c.button);
        const std::vector<Message> down = Taken();
        ASSERT_EQ(1u, down.size()) << int{c.button};
        EXPECT_EQ(platform::WM_KEYDOWN, down[0].message);
        EXPECT_EQ(c.key, down[0].wParam) << int{c.button};
        PushButton(SDL_CONTROLLERBUTTONUP, c.button);
        EXPECT_TRUE(Posted(Taken(), platform::WM_KEYUP, c.key)) << int{c.button};
    }
    // Buttons that stand for nothing give nothing.
    PushButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_GUIDE);
    PushButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_TRUE(Taken().empty());
}

TEST_F(SdlInputTest, AControllerAnswersABoxAndItsReleaseNeverReachesTheGame) {
    struct Case {
        Uint8 button;
        std::uint32_t key;
        int answer;
    };
    const Case cases[] = {{SDL_CONTROLLER_BUTTON_A, platform::VK_RETURN, platform::IDOK},
                          {SDL_CONTROLLER_BUTTON_B, platform::VK_ESCAPE, platform::IDCANCEL}};
    for (const Case& c : cases) {
        PushButton(SDL_CONTROLLERBUTTONDOWN, c.button);
        EXPECT_EQ(c.answer, system_->MessageBox(window_, "Quit?", "test", platform::MB_OKCANCEL));
        PushButton(SDL_CONTROLLERBUTTONUP, c.button);
        EXPECT_FALSE(Posted(Taken(), platform::WM_KEYUP, c.key));
        PushButton(SDL_CONTROLLERBUTTONUP, c.button);  // the next release is the game's again
        EXPECT_TRUE(Posted(Taken(), platform::WM_KEYUP, c.key));
    }
}

// Window pixels to the client point a click there gives, at each window size.
TEST_F(SdlInputTest, ClicksOnAScaledPictureLandOnThePixelTheyShow) {
    const int bar = system_->MenuBarHeight();
    struct Case {
        platform::Presentation presentation;
        int windowX;
        int windowY;  // below the bar
        int clientX;
        int clientY;
    };
    const Case cases[] = {
        {{1, 0, 0, false, false}, 10, 20, 10, 20},
        {{2, 0, 0, false, false}, 0, 0, 0, 0},
        {{2, 0, 0, false, false}, 21, 41, 10, 20},
        {{2, 0, 0, false, false}, 1599, 1199, 799, 599},
        // 1001 x 777: the picture 1001 x 751, 13 rows of band above it.
        {{0, 1001, 777, false, false}, 500, 13, 399, 0},
        {{0, 1001, 777, false, false}, 1000, 763, 799, 599},
        {{0, 1001, 777, false, false}, 125, 13 + 376, 99, 300},
        // Whole factors only: 1600 x 1000 shows the picture at 1x in the middle.
        {{0, 1600, 1000, true, false}, 400 + 5, 200 + 7, 5, 7},
    };
    for (const Case& c : cases) {
        system_->SetPresentation(window_, c.presentation);
        Taken();
        Mouse(SDL_MOUSEMOTION, c.windowX, bar + c.windowY);
        Mouse(SDL_MOUSEBUTTONDOWN, c.windowX, bar + c.windowY);
        Mouse(SDL_MOUSEBUTTONUP, c.windowX, bar + c.windowY);
        const std::vector<Message> messages = Taken();
        const std::int32_t at = platform::MakeLParam(static_cast<std::uint32_t>(c.clientX),
                                                     static_cast<std::uint32_t>(c.clientY));
        bool down = false;
        for (const Message& m : messages)
            down = down || (m.message == platform::WM_LBUTTONDOWN && m.lParam == at);
        EXPECT_TRUE(down) << c.windowX << "," << c.windowY;
        // The window's client area is as wide as the presentation asks.
        int width = 0;
        int height = 0;
        system_->WindowedClientSize(window_, &width, &height);
        EXPECT_EQ(c.presentation.scale == 2   ? 1600
                  : c.presentation.scale == 1 ? 800
                                              : c.presentation.fitWidth,
                  width);
    }
    // A click on the band beside the picture is no click on it.
    system_->SetPresentation(window_, {0, 1600, 1000, false, false});
    Taken();
    Mouse(SDL_MOUSEMOTION, 50, bar + 500);
    Mouse(SDL_MOUSEBUTTONDOWN, 50, bar + 500);
    EXPECT_FALSE(Posted(Taken(), platform::WM_LBUTTONDOWN, platform::MK_LBUTTON));
}

}  // namespace
