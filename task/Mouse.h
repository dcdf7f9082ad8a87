#pragma once
// The process-wide mouse state, kept by one listener that sees every mouse message first.
#include <cstdint>

#include "task/Task.h"

struct MouseState {
    std::uint32_t x = 0;  // client coordinates of the last move, as unsigned 16-bit words
    std::uint32_t y = 0;
    std::uint32_t moveKeys = 0;  // MK_* flags of the last move
    bool leftDown = false;
    bool rightDown = false;
};

MouseState& Mouse();

class CMouse : public CEventListener {
  public:
    CMouse() { listenerName = "CMouse"; }
    // Always 0, so every other listener still sees the message.
    std::int32_t WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                         std::int32_t lParam) override;
    // x in the low half, y in the high half.
    static std::uint64_t GetPosition();
    // Takes the pointer's place from the platform, stored as a move would store it: for a screen
    // that starts taking input after moves no listener saw. Nothing when the platform cannot tell.
    static void Refresh(WindowId window);
};

CMouse& MouseListener();
