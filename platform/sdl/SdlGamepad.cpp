/*
 * Turns SDL game controller events into the engine's key messages and into pointer movement.
 * Handle opens a controller on its device-added event and closes it on removal, keeping each open
 * handle under its joystick instance id. Button events go through PadButtonFromSdl and
 * KeyForPadButton to the post callback, and left-stick motion sets PadPointer's axes. PointerMove
 * is then called with the current time to collect the stick's movement since its previous call.
 */
#include "platform/sdl/SdlGamepad.h"

#include <algorithm>

#include "platform/WinDefs.h"

namespace platform {

// Any SDL button number not listed gives nullopt, and Handle then posts nothing for it.
std::optional<PadButton> PadButtonFromSdl(std::uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return PadButton::Guide;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return PadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return PadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::DpadRight;
        default:
            return std::nullopt;
    }
}

SdlGamepad::SdlGamepad(std::function<void(std::uint32_t message, std::uint32_t key)> post)
    : post_(std::move(post)) {
    // Controllers plugged in before start-up come as device events too.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Every controller still in the map is closed before the subsystem that owns them is shut down.
SdlGamepad::~SdlGamepad() {
    for (const auto& [instance, controller] : controllers_) SDL_GameControllerClose(controller);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGamepad::Open(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    const SDL_JoystickID instance =
        SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // A controller already held, added a second time, keeps its first handle and the new one is
    // closed, so the map holds one handle per instance id.
    if (!controllers_.emplace(instance, controller).second) SDL_GameControllerClose(controller);
}

void SdlGamepad::Close(SDL_JoystickID instance) {
    const auto it = controllers_.find(instance);
    if (it == controllers_.end()) return;
    SDL_GameControllerClose(it->second);
    controllers_.erase(it);
    // Stops the pointer from moving on with the removed stick's last deflection.
    pointer_.SetAxes(0, 0);
}

bool SdlGamepad::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For an added event `which` is a device index, while for a removed one it is the
            // joystick instance id, hence the two different keys.
            Open(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            Close(event.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            // A release marked by IgnoreRelease is swallowed once and its mark removed; the
            // button's next release is posted again. The check runs before the mapping, so it
            // applies to any button number.
            if (event.type == SDL_CONTROLLERBUTTONUP &&
                ignoredReleases_.erase(event.cbutton.button))
                return true;
            const std::optional<PadButton> button = PadButtonFromSdl(event.cbutton.button);
            // Key 0 means the button has no key: nothing is posted, but the event still counts as
            // handled.
            const std::uint32_t key = button ? KeyForPadButton(*button) : 0;
            if (key) post_(event.type == SDL_CONTROLLERBUTTONDOWN ? WM_KEYDOWN : WM_KEYUP, key);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION:
            // All controllers feed the same two values, so the latest stick event from any of them
            // sets the pointer's direction.
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) axisX_ = event.caxis.value;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) axisY_ = event.caxis.value;
            pointer_.SetAxes(axisX_, axisY_);
            return true;
        default:
            return false;
    }
}

void SdlGamepad::PointerMove(std::uint32_t now, int* dx, int* dy) {
    // A long pause (a modal box) moves no further than one frame's worth.
    constexpr std::uint32_t kLongestStep = 50;
    // The first call has no earlier time and moves nothing. Unsigned subtraction keeps the
    // difference right across a clock wrap. For example, lastStep_ 1000 and now 1500 give min(500,
    // 50) = 50 ms of movement.
    const std::uint32_t elapsed = lastStep_ == 0 ? 0 : std::min(now - lastStep_, kLongestStep);
    lastStep_ = now;
    pointer_.Step(elapsed, dx, dy);
}

}  // namespace platform
