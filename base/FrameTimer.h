#pragma once
// The frame limiter: holds the frame rate by sleeping after each present.
#include <cstdint>

// The millisecond clock every timed behaviour uses.
std::uint32_t Now();

class CFrameTimer {
  public:
    // 0 switches pacing off.
    void SetFps(std::uint32_t n);
    void WaitFrame();

    std::uint32_t fps = 60;
    std::uint32_t interval = 65536000 / 60;  // frame length in ms, 16.16 fixed point
    std::uint32_t base = 0;
    std::uint32_t fraction = 0;
    // The last WaitFrame slept: the main loop's turn has yielded the processor already.
    bool slept = false;
};
