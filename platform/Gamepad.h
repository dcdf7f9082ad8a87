#pragma once
// What a game controller does in the game: each button stands for a key the game already knows
// (A Enter, B Escape, X auto, Y skip, the shoulders the backlog's Page Up and Page Down, Start
// the save screen, the D-pad the arrows), and the left stick moves the pointer.
#include <cstdint>

namespace platform {

enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
};

// The virtual key a button stands for; 0 when it stands for none.
std::uint32_t KeyForPadButton(PadButton button);

// The left stick as a pointer: deflection beyond a dead zone moves it, faster the further the
// stick leans, by whole pixels with the fractions carried to the next step.
class PadPointer {
  public:
    // Stick axes as SDL gives them: -32768 to 32767, positive right and down.
    void SetAxes(int x, int y) {
        axisX_ = x;
        axisY_ = y;
    }
    // The move for `elapsedMs` of time at the current deflection.
    void Step(std::uint32_t elapsedMs, int* dx, int* dy);

    static constexpr int kDeadZone = 8000;
    static constexpr int kFullSpeed = 800;  // pixels a second at full deflection

  private:
    int axisX_ = 0;
    int axisY_ = 0;
    std::int64_t carryX_ = 0;  // fractions of a pixel carried, in 1/(32767 * 1000) pixel
    std::int64_t carryY_ = 0;
};

}  // namespace platform
