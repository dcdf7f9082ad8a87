// Game controllers without hardware: a virtual controller plugged in and out while the game
// runs, its buttons, and the left stick as a pointer.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/sdl/SdlGamepad.h"

namespace {

class SdlGamepadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The dummy video driver is set before SDL_Init so no display is needed, and only the
        // events subsystem is started.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(0, SDL_Init(SDL_INIT_EVENTS));
        // The callback records every message and key the controller code posts, for the tests to
        // compare.
        gamepad_ = std::make_unique<platform::SdlGamepad>(
            [this](std::uint32_t message, std::uint32_t key) {
                posted_.emplace_back(message, key);
            });
    }
    void TearDown() override {
        // The gamepad is destroyed before SDL_Quit, so whatever it holds is released while SDL
        // still runs.
        gamepad_.reset();
        SDL_Quit();
    }
    // Hands every queued event to the controller code.
    void Pump() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) gamepad_->Handle(event);
    }

    std::unique_ptr<platform::SdlGamepad> gamepad_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> posted_;
};

TEST_F(SdlGamepadTest, AControllerPluggedInWhileRunningIsTakenAndLetGo) {
    // A virtual game controller with six axes, every standard button and no hats.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    // The controller is counted only once its added event has been handled.
    Pump();
    ASSERT_EQ(1, gamepad_->Connected());
    // The device index and the instance ID differ, so the joystick is looked up by its instance
    // ID.
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(nullptr, joystick);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, 1);
    // The virtual button state becomes an event only after SDL_GameControllerUpdate.
    SDL_GameControllerUpdate();
    Pump();
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, 0);
    SDL_GameControllerUpdate();
    Pump();
    // Start is posted as the 'S' key, down and then up.
    EXPECT_EQ((std::vector<std::pair<std::uint32_t, std::uint32_t>>{{platform::WM_KEYDOWN, 'S'},
                                                                    {platform::WM_KEYUP, 'S'}}),
              posted_);
    // Detaching the controller and pumping its removal event brings the count back to 0.
    ASSERT_EQ(0, SDL_JoystickDetachVirtual(device));
    Pump();
    EXPECT_EQ(0, gamepad_->Connected());
}

TEST(PadPointerTest, TheStickMovesThePointerBeyondItsDeadZoneAtItsDeflectionsSpeed) {
    struct Case {
        int x;
        int y;
        std::uint32_t ms;
        int dx;
        int dy;
    };
    constexpr int kFull = 32767;
    constexpr int kDead = platform::PadPointer::kDeadZone;
    // The dead zone is inclusive, so a stick at exactly kDead on both axes moves nothing. Full
    // deflection moves 800 pixels a second, so half a second gives 400 on each axis. Half-way,
    // 12383 of 24767 past the dead zone, comes to 399.98 and moves 399.
    const Case cases[] = {
        {0, 0, 1000, 0, 0},
        {kDead, -kDead, 1000, 0, 0},
        {kFull, 0, 1000, 800, 0},
        {-32768, kFull, 500, -400, 400},
        {kDead + (kFull - kDead) / 2, 0, 1000, 399, 0},
    };
    for (const Case& c : cases) {
        platform::PadPointer pointer;
        pointer.SetAxes(c.x, c.y);
        int dx = 0;
        int dy = 0;
        pointer.Step(c.ms, &dx, &dy);
        EXPECT_EQ(c.dx, dx) << c.x << "," << c.y;
        EXPECT_EQ(c.dy, dy) << c.x << "," << c.y;
    }
    // Small steps carry their fractions: a hundred 10 ms steps go as far as one of a second.
    platform::PadPointer pointer;
    // At 1000 past the dead zone, each 10 ms step is worth about 0.32 pixels, so the total relies
    // on the carried fractions.
    pointer.SetAxes(kDead + 1000, -(kDead + 1000));
    int sumX = 0;
    int sumY = 0;
    for (int i = 0; i < 100; ++i) {
        int dx = 0;
        int dy = 0;
        pointer.Step(10, &dx, &dy);
        sumX += dx;
        sumY += dy;
    }
    EXPECT_EQ(32, sumX);  // 1000 / 24767 of 800 pixels
    EXPECT_EQ(-32, sumY);
}

}  // namespace
