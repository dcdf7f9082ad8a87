#include "graphics/Draw.h"

#include <algorithm>

#include "platform/System.h"

void DirtyRect::Add(int l, int t, int r, int b) {
    if (l >= r || t >= b) return;
    if (Empty()) {
        *this = DirtyRect{l, t, r, b};
        return;
    }
    left = std::min(left, l);
    top = std::min(top, t);
    right = std::max(right, r);
    bottom = std::max(bottom, b);
}

CDraw::CDraw() {
    name = "CDraw::Flip";
    listenerName = "CDraw";
    SetProc(0, &CDraw::Flip);
}

int CDraw::Initialize(WindowId w, int wide, int high, bool dib) {
    window = w;
    width = wide;
    height = high;
    dibMode = dib;
    backBuffer.assign(static_cast<size_t>(width) * height, 0);
    dirty = DirtyRect{};
    timer.SetFps(30);
    return 1;
}

void CDraw::Present() {
    if (dirty.Empty() || backBuffer.empty()) return;
    platform::Sys().Present(platform::Picture{backBuffer.data(), width, height, width}, dirty.left,
                            dirty.top, dirty.right, dirty.bottom);
    dirty = DirtyRect{};
}

void CDraw::Flip() {
    if (movieActive == 0) Present();
    timer.WaitFrame();
}

void CDraw::PresentAll() {
    dirty = DirtyRect{0, 0, width, height};
    Present();
}

std::int32_t CDraw::WndProc(WindowId, std::uint32_t message, std::uint32_t, std::int32_t) {
    if (message == platform::WM_PAINT) PresentAll();
    return 0;
}
