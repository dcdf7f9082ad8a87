/*
 * Paces frames with a 16.16 fixed-point millisecond interval, so fractional frame times add up.
 */
#include "base/FrameTimer.h"

#include "platform/System.h"

std::uint32_t Now() {
    return platform::Sys().Now();
}

void CFrameTimer::SetFps(std::uint32_t n) {
    base = Now();
    fps = n;
    if (n != 0) {
        fraction = 0;
        // At 60 fps, 65536000 / 60 = 1092266, about 16.67 ms, so frames alternate between 16 and
        // 17 ms.
        interval = 65536000 / n;
    }
}

void CFrameTimer::WaitFrame() {
    const std::uint32_t now = Now();
    slept = false;
    if (fps == 0) return;
    fraction = (fraction & 0xFFFF) + interval;
    const std::uint32_t frameMs = fraction >> 16;
    const std::uint32_t elapsed = now - base;
    if (elapsed < frameMs) {
        platform::Sys().Sleep(frameMs - elapsed);
        slept = true;
        base += frameMs;
        return;
    }
    const std::uint32_t over = elapsed - frameMs;
    // Lateness under 250 ms keeps the schedule so the following frames catch up; a longer stall
    // starts again from now.
    base = over < 250 ? now - over : now;
}
