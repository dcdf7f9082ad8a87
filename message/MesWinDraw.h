#pragma once
// The message-window drawer task: each frame, while the window-display switch is on or a redraw
// was asked for, it lays the windows' objects (frames, text pictures and the name plate) over the
// back buffer again, each on its own rectangle restored from the scene picture first.
#include "graphics/SceneRecords.h"
#include "task/Task.h"

class CDirectDrawSurface;

namespace scene {
class CSceneRenderer;
}

namespace message {

class CMesWinDraw : public CTask {
  public:
    CMesWinDraw();

    void Attach(scene::CSceneRenderer* renderer, const scene::ObjectLayers* objects,
                CDirectDrawSurface* backBuffer);
    void RequestRedraw() { redraw = 1; }
    void EventProc();
    // The window objects in drawing order over the back buffer.
    void Redraw();

    std::int32_t redraw = 0;         // one-shot request
    std::int32_t windowDisplay = 0;  // "WinDisplay"
    std::int32_t windowShown = 1;    // the menu option and the player's hide switch

  private:
    scene::CSceneRenderer* renderer_ = nullptr;
    const scene::ObjectLayers* objects_ = nullptr;
    CDirectDrawSurface* backBuffer_ = nullptr;
};

}  // namespace message
