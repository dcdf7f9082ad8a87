/*
 * Paints the layer records into full-screen pictures through the shared ImagePool. Compose draws
 * one scene's layers in draw order with scroll, zoom, overlay and negative. Commit composes the
 * edited next scene into scenePicture and the current one into previousPicture, then hands pool
 * references over and copies next into current. BuildFrame copies scenePicture into framePicture
 * and draws the interface objects over it; sceneChanged is set by composing scenePicture and
 * cleared by RebuildFrame.
 */
#include "graphics/SceneRenderer.h"

namespace scene {

void ClearLayer(ImagePool& pool, SceneLayer& layer) {
    // Only a set image has a reference to give back; kind, visible, position, priority and rate
    // are left as they were.
    if (layer.image != kNoImage) pool.ReleaseReference(layer.image);
    layer.fileName.Clear();
    layer.red = layer.green = layer.blue = 255;
    layer.image = kNoImage;
}

void SetLayerPicture(ImagePool& pool, SceneLayer& layer, std::string_view name,
                     const CArchive* archive) {
    // Clearing first gives back the old picture's reference; position and priority survive, so the
    // new picture appears where the old one stood.
    ClearLayer(pool, layer);
    layer.fileName.Assign(name);
    layer.image = pool.Load(name, archive);
    layer.kind = 0;
    layer.visible = 1;
    layer.rate = 100;
    // A null surface (no slot found) leaves copy mode, and DrawLayer then skips the layer.
    const CDirectDrawSurface* picture = pool.Surface(layer.image);
    layer.blendMode = picture && picture->hasAlpha ? BlendAlpha : BlendCopy;
}

void SetLayerColour(ImagePool& pool, SceneLayer& layer, int width, int height, int r, int g, int b,
                    int alpha) {
    ClearLayer(pool, layer);
    layer.red = static_cast<std::uint8_t>(r);
    layer.green = static_cast<std::uint8_t>(g);
    layer.blue = static_cast<std::uint8_t>(b);
    layer.image = pool.SolidColour(width, height, r, g, b);
    if (CDirectDrawSurface* picture = pool.Surface(layer.image))
        picture->alpha.Fill(static_cast<std::uint8_t>(alpha));
    layer.kind = 0;
    layer.visible = 1;
    layer.rate = 100;
    layer.blendMode = BlendAlpha;
}

// DrawLayer sends rate 100 to the plain Blt, so this is reached only for scaled alpha layers; 100
// would give 1023 here.
int ZoomScale(int rate) {
    // The product is formed in double precision from the single-precision factor, as the
    // processor's floating-point unit forms it before truncating.
    return static_cast<int>(static_cast<double>(rate) * static_cast<double>(10.24f));
}

int CSceneRenderer::Create() {
    for (CDirectDrawSurface* s : {&scenePicture, &previousPicture, &framePicture}) {
        if (!s->HasPixels() && s->Create(kScreenWidth, kScreenHeight) != 0) return 1;
    }
    return 0;
}

void CSceneRenderer::DrawLayer(CDirectDrawSurface& target, const SceneLayer& layer, int scrollX,
                               int scrollY) {
    if (layer.visible != 1 || layer.priority == kNotDrawn) return;
    CDirectDrawSurface* picture = pool.Surface(layer.image);
    if (!picture || !picture->HasPixels()) return;
    // Positions are in scene coordinates and the scroll moves every layer alike: x 100 with
    // scrollX 40 is drawn at 60.
    const int x = layer.x - scrollX;
    const int y = layer.y - scrollY;
    const int w = picture->Width();
    const int h = picture->Height();
    // Only at rate 100 does a layer go through the plain Blt with its own blend mode; scaled copy
    // layers use RotateZoomBlt with angle 0 and the untruncated float factor (rate 50 gives about
    // 512), other scaled layers ZoomAlphaBlt with ZoomScale (511).
    if (layer.rate == 100) {
        target.Blt(x, y, w, h, *picture, 0, 0, layer.blendMode);
    } else if (layer.blendMode == BlendCopy) {
        target.RotateZoomBlt(x, y, w, h, *picture, 0,
                             static_cast<float>(layer.rate * static_cast<double>(10.24f)));
    } else {
        target.ZoomAlphaBlt(x, y, *picture, ZoomScale(layer.rate));
    }
}

// True when the first layer drawn is an unscaled copy that covers the whole target, so the black
// fill under it would be overwritten pixel for pixel.
bool CSceneRenderer::FirstLayerCovers(const CDirectDrawSurface& target, const SceneState& scene) {
    // The first layer DrawLayer would actually paint, with the same skips, alone decides: an 800 x
    // 600 background at (0, 0) covers with scroll 0, but with scrollX 10 it ends at x 790 and the
    // black fill is kept.
    for (std::int32_t index : scene.drawOrder) {
        if (index < 0 || index >= kSceneLayers) continue;
        const SceneLayer& layer = scene.layers[static_cast<std::size_t>(index)];
        if (layer.visible != 1 || layer.priority == kNotDrawn) continue;
        const CDirectDrawSurface* picture = pool.Surface(layer.image);
        if (!picture || !picture->HasPixels()) continue;
        const int x = layer.x - scene.scrollX;
        const int y = layer.y - scene.scrollY;
        return layer.rate == 100 && layer.blendMode == BlendCopy && x <= 0 && y <= 0 &&
               x + picture->Width() >= target.Width() && y + picture->Height() >= target.Height();
    }
    return false;
}

void CSceneRenderer::Compose(CDirectDrawSurface& target, const SceneState& scene) {
    if (!FirstLayerCovers(target, scene))
        target.FillRect(0, 0, target.Width(), target.Height(), 0, 0, 0);
    for (std::int32_t index : scene.drawOrder) {
        if (index < 0 || index >= kSceneLayers) continue;
        DrawLayer(target, scene.layers[static_cast<std::size_t>(index)], scene.scrollX,
                  scene.scrollY);
    }
    if (scene.overlayOn == 1) {
        // The overlay is read from the picture archive on each compose and dropped afterwards; if
        // it cannot be read the scene is drawn without it.
        CDirectDrawSurface overlay;
        if (overlay.CreateFromFile(scene.overlayName.View(), pictures) == 0 && overlay.HasPixels())
            target.ScreenBlt(0, 0, target.Width(), target.Height(), overlay, 0, 0);
    }
    // The negative comes last, so it inverts the overlay too.
    if (scene.negative == 1) target.Negate();
    if (&target == &scenePicture) sceneChanged = 1;
}

void CSceneRenderer::Commit(SceneState& next, SceneState& current) {
    // Both pictures are composed before current is overwritten, so previousPicture shows the scene
    // as it was.
    Compose(scenePicture, next);
    Compose(previousPicture, current);
    // Within each slot the next image gains its reference before the current image loses one, so
    // an image kept in the same slot is not released first; empty slots on either side are
    // skipped.
    for (int i = 0; i < kSceneLayers; ++i) {
        const std::int32_t added = next.layers[static_cast<std::size_t>(i)].image;
        const std::int32_t released = current.layers[static_cast<std::size_t>(i)].image;
        if (added != kNoImage) pool.AddReference(added);
        if (released != kNoImage) pool.ReleaseReference(released);
    }
    current = next;
}

bool CSceneRenderer::ObjectDrawn(int index, const SceneLayer& object, bool windowShown) {
    if (index <= 5 && !windowShown) return false;  // the windows' frames and texts
    if (index == 6) return false;
    return object.visible == 1 && object.kind == 1 && pool.Surface(object.image) != nullptr;
}

void CSceneRenderer::DrawObjects(CDirectDrawSurface& target, const ObjectLayers& objects,
                                 bool windowShown) {
    for (std::int32_t index : objects.drawOrder) {
        if (index < 0 || index >= kObjectLayers) continue;
        const SceneLayer& object = objects.layers[static_cast<std::size_t>(index)];
        if (!ObjectDrawn(index, object, windowShown)) continue;
        // ObjectDrawn has already required a surface from the pool; objects ignore the scene's
        // scroll and rate.
        CDirectDrawSurface& picture = *pool.Surface(object.image);
        target.Blt(object.x, object.y, picture.Width(), picture.Height(), picture, 0, 0,
                   object.blendMode);
    }
}

void CSceneRenderer::BuildFrame(const ObjectLayers& objects, bool windowShown) {
    // Copying the whole scene first means objects hidden since the last frame leave nothing
    // behind.
    framePicture.Blt(0, 0, kScreenWidth, kScreenHeight, scenePicture, 0, 0, BlendCopy);
    DrawObjects(framePicture, objects, windowShown);
}

void CSceneRenderer::RebuildFrame(CDirectDrawSurface& backBuffer, const ObjectLayers& objects,
                                  bool windowShown) {
    BuildFrame(objects, windowShown);
    backBuffer.Blt(0, 0, kScreenWidth, kScreenHeight, framePicture, 0, 0, BlendCopy);
    sceneChanged = 0;
}

}  // namespace scene
