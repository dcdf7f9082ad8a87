#pragma once
// The layer model's drawing: the layer operations over the picture pool, composing a scene into a
// full-screen picture (zoom, scroll, overlay, negative), committing the edited scene ("UpDate")
// with balanced pool references, and the interface objects drawn over the composed scene.
#include <string_view>

#include "graphics/DirectDrawSurface.h"
#include "graphics/ImagePool.h"
#include "graphics/SceneRecords.h"

namespace scene {

inline constexpr int kScreenWidth = 800;
inline constexpr int kScreenHeight = 600;

// Releases the layer's picture, empties its name, colour 255, 255, 255, no image.
void ClearLayer(ImagePool& pool, SceneLayer& layer);
// Clears the layer and shows the picture: kind 0, visible, rate 100, alpha blending when the
// picture came with an alpha plane, copy otherwise. A full pool leaves the layer without picture.
void SetLayerPicture(ImagePool& pool, SceneLayer& layer, std::string_view name,
                     const CArchive* archive);
// Clears the layer and shows a solid width x height picture of the colour whose alpha plane is
// filled with `alpha`; kind 0, visible, rate 100, alpha blending.
void SetLayerColour(ImagePool& pool, SceneLayer& layer, int width, int height, int r, int g, int b,
                    int alpha);

// The zoom factor of ZoomAlphaBlt for a rate in percent: rate x 10.24 with the factor taken in
// single precision and the product truncated (50 gives 511, 200 gives 2047).
int ZoomScale(int rate);

class CSceneRenderer {
  public:
    explicit CSceneRenderer(PoolHeaders& headers) : pool(headers) {}

    // The three full-screen pictures. 0 on success.
    int Create();

    // Black, then every drawn layer in drawing order, the overlay and the negative; sets
    // sceneChanged when the target is the scene picture.
    void Compose(CDirectDrawSurface& target, const SceneState& scene);
    // "UpDate": composes both scenes, moves the references from the current scene's layers to
    // the next scene's and copies the next scene over the current one.
    void Commit(SceneState& next, SceneState& current);

    // The objects over a picture: objects 0 to 5 (the message windows' frames and texts) only
    // while the windows are shown, object 6 never, the others when visible with kind 1, unscaled at
    // their position.
    void DrawObjects(CDirectDrawSurface& target, const ObjectLayers& objects, bool windowShown);
    // framePicture := scenePicture with the objects.
    void BuildFrame(const ObjectLayers& objects, bool windowShown);
    // BuildFrame, then framePicture copied to the back buffer; clears sceneChanged. Also when
    // only the windows changed: a full rebuild costs about what restoring their rectangles does,
    // and a moved window leaves nothing behind.
    void RebuildFrame(CDirectDrawSurface& backBuffer, const ObjectLayers& objects,
                      bool windowShown);

    ImagePool pool;
    CDirectDrawSurface scenePicture;
    CDirectDrawSurface previousPicture;
    CDirectDrawSurface framePicture;
    const CArchive* pictures = nullptr;  // the picture archive; null reads loose files
    std::int32_t sceneChanged = 0;

  private:
    void DrawLayer(CDirectDrawSurface& target, const SceneLayer& layer, int scrollX, int scrollY);
    bool ObjectDrawn(int index, const SceneLayer& object, bool windowShown);
    bool FirstLayerCovers(const CDirectDrawSurface& target, const SceneState& scene);
};

}  // namespace scene
