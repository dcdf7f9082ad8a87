/*
 * Redraws the message windows over the back buffer as a task. EventProc runs Redraw on each call
 * while windowDisplay is set, or once after RequestRedraw. Redraw makes two passes over the draw
 * order. The first copies each drawn part's rectangle back from the scene picture, and the second
 * blends the part's own picture onto that rectangle. Attach must supply the renderer, the object
 * layers and the back buffer first; until then Redraw returns at once.
 */
#include "message/MesWinDraw.h"

#include <algorithm>

#include "graphics/SceneRenderer.h"
#include "message/MessageWindow.h"

namespace message {

CMesWinDraw::CMesWinDraw() {
    name = "CMesWinDraw::EventProc";
    priority = PriorityMessageWindow;
    SetProc(0, &CMesWinDraw::EventProc);
}

void CMesWinDraw::Attach(scene::CSceneRenderer* renderer, const scene::ObjectLayers* objects,
                         CDirectDrawSurface* backBuffer) {
    renderer_ = renderer;
    objects_ = objects;
    backBuffer_ = backBuffer;
}

void CMesWinDraw::EventProc() {
    // The one-shot flag is cleared only when a redraw actually runs, so a request made while
    // nothing is shown waits for the next call.
    if (!redraw && !windowDisplay) return;
    redraw = 0;
    Redraw();
}

void CMesWinDraw::Redraw() {
    if (!renderer_ || !objects_ || !backBuffer_ || !windowShown) return;
    // Every rectangle is restored before any part is drawn, so parts overlapping each other
    // (the text over its frame) are blended once.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::int32_t index : objects_->drawOrder) {
            // All frame and text objects of every window must lie between these two indices; the
            // name plate is the one part outside that range.
            const bool windowPart =
                (index >= FrameObject(0) && index <= TextObject(kWindows - 1)) ||
                index == kNamePlateObject;
            if (!windowPart) continue;
            const scene::SceneLayer& object = objects_->layers[static_cast<std::size_t>(index)];
            CDirectDrawSurface* picture = renderer_->pool.Surface(object.image);
            if (object.visible != 1 || object.kind != 1 || !picture) continue;
            int w = picture->Width();
            int h = picture->Height();
            if (index == kNamePlateObject) {
                // A plate picture larger than the plate area is cut to that area so it cannot
                // spill further over the window.
                w = std::min(w, kNamePlateWidth);
                h = std::min(h, kNamePlateHeight);
            }
            if (pass == 0) {
                // Copying the scene picture back first undoes the previous frame's blend, so
                // translucent parts do not darken with each redraw.
                backBuffer_->Blt(object.x, object.y, w, h, renderer_->scenePicture, object.x,
                                 object.y, BlendCopy);
            } else {
                backBuffer_->Blt(object.x, object.y, w, h, *picture, 0, 0, object.blendMode);
            }
        }
    }
}

}  // namespace message
