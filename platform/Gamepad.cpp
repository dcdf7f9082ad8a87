/*
 * Turns controller input into what the game already handles: buttons become virtual keys through a
 * fixed table, and stick deflection becomes whole-pixel pointer moves, faster the further it
 * leans, with the leftover fractions kept in the PadPointer between steps.
 */
#include "platform/Gamepad.h"

#include <algorithm>
#include <cstdlib>

#include "platform/WinDefs.h"

namespace platform {
namespace {

constexpr std::int64_t kAxisRange = 32767 - PadPointer::kDeadZone;
constexpr std::int64_t kUnit = kAxisRange * 1000;  // carry per pixel

// The deflection beyond the dead zone, 0 to kAxisRange, with its sign.
std::int64_t Beyond(int axis) {
    // As an int, abs(-32768) is 32768, so the clamp gives both extremes the same 24767 beyond the
    // dead zone.
    const int magnitude = std::min(std::abs(axis), 32767);
    if (magnitude <= PadPointer::kDeadZone) return 0;
    const std::int64_t beyond = magnitude - PadPointer::kDeadZone;
    return axis < 0 ? -beyond : beyond;
}

int Advance(int axis, std::uint32_t elapsedMs, std::int64_t* carry) {
    const std::int64_t beyond = Beyond(axis);
    if (beyond == 0) {
        *carry = 0;
        return 0;
    }
    *carry += beyond * PadPointer::kFullSpeed * elapsedMs;
    // Full deflection for 16 ms adds 24767 * 800 * 16 = 317017600; over kUnit 24767000 that is 12
    // pixels with 0.8 pixel left. Division truncates toward zero, so leftward moves keep a
    // negative carry the same way.
    const std::int64_t whole = *carry / kUnit;
    *carry -= whole * kUnit;
    return static_cast<int>(whole);
}

}  // namespace

std::uint32_t KeyForPadButton(PadButton button) {
    switch (button) {
        case PadButton::A:
            return VK_RETURN;
        case PadButton::B:
            return VK_ESCAPE;
        case PadButton::X:
            return 'A';
        case PadButton::Y:
            return VK_CONTROL;
        case PadButton::Start:
            return 'S';
        case PadButton::LeftShoulder:
            return VK_PRIOR;
        case PadButton::RightShoulder:
            return VK_NEXT;
        case PadButton::DpadUp:
            return VK_UP;
        case PadButton::DpadDown:
            return VK_DOWN;
        case PadButton::DpadLeft:
            return VK_LEFT;
        case PadButton::DpadRight:
            return VK_RIGHT;
        // Back, Guide and both stick clicks stand for no key.
        default:
            return 0;
    }
}

void PadPointer::Step(std::uint32_t elapsedMs, int* dx, int* dy) {
    *dx = Advance(axisX_, elapsedMs, &carryX_);
    *dy = Advance(axisY_, elapsedMs, &carryY_);
}

}  // namespace platform
