#pragma once
// The display object: owns the back buffer every screen draws into, presents its changed
// rectangle once per frame and then holds the frame rate.
#include <cstdint>
#include <vector>

#include "app/FrameTimer.h"
#include "app/Task.h"

struct DirtyRect {
    int left = 0;
    int top = 0;
    int right = 0;  // exclusive
    int bottom = 0;
    bool Empty() const { return left >= right || top >= bottom; }
    void Add(int l, int t, int r, int b);
};

class CDraw : public CTask, public CEventListener {
  public:
    CDraw();
    // 1 on success.
    int Initialize(WindowId window, int width, int height, bool dibMode);
    void SetFps(std::uint32_t n) { timer.SetFps(n); }

    // Present and frame wait: the task's phase-0 procedure.
    void Flip();
    // Presents the whole back buffer (paint messages).
    void PresentAll();
    std::int32_t WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                         std::int32_t lParam) override;

    CFrameTimer timer;
    WindowId window = 0;
    int width = 0;
    int height = 0;
    bool dibMode = false;
    std::int32_t movieActive = 0;
    std::vector<std::uint32_t> backBuffer;  // XRGB pixels, width x height
    DirtyRect dirty;

  private:
    void Present();
};
