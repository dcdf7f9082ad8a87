/*
 * Drives the scene renderer and its image pool, once per pixel mode, over flat-coloured pictures
 * written to a temporary directory. The pool keeps one header per slot in the fixture's headers
 * array, so the tests read reference counts, names and sizes there and can overwrite them before a
 * rebuild. A picture goes into the lowest free slot and is freed when its count reaches zero.
 * Layers refer to slots, and Compose paints them into scenePicture in drawOrder. Commit moves a
 * next scene into the current one while keeping the counts balanced, and RebuildFrame paints
 * object layers over the composed scene.
 */
#include <gtest/gtest.h>

#include <memory>

#include "graphics/SceneRenderer.h"
#include "res/Text.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/SceneFixture.h"

namespace scene {
namespace {

class SceneRendererTest : public ::testing::TestWithParam<gt::Mode> {
  protected:
    void SetUp() override {
        gt::UseMode(GetParam());
        renderer = std::make_unique<CSceneRenderer>(headers);
        ASSERT_EQ(renderer->Create(), 0);
        // Flat colours let the tests check results by value: bg is 10,20,30 everywhere, red is
        // 200,0,0 and blue is 0,0,200, as the later checks against Colour show.
        bg = dir.WritePicture("bg.bmp", 800, 600, 10, 20, 30);
        red = dir.WritePicture("red.bmp", 100, 100, 200, 0, 0, 255);
        blue = dir.WritePicture("blue.bmp", 100, 100, 0, 0, 200, 255);
        half = dir.WritePicture("half.bmp", 100, 100, 0, 250, 0, 128);
    }
    std::uint32_t Colour(int r, int g, int b) const {
        return gt::PackColour(gt::ChannelsOf(GetParam().format), r, g, b);
    }
    std::uint32_t At(int x, int y) { return gt::GetPixel(renderer->scenePicture, x, y); }
    // Sorting first keeps drawOrder in step with any priorities changed since the last call,
    // because the renderer paints in that stored order.
    void Compose(SceneState& s) {
        SortLayers(s.layers, s.drawOrder);
        renderer->Compose(renderer->scenePicture, s);
    }
    int TotalReferences() const {
        int n = 0;
        for (const ImagePoolEntry& e : headers) n += e.refCount;
        return n;
    }

    scenetest::TestDirectory dir;
    PoolHeaders headers{};
    std::unique_ptr<CSceneRenderer> renderer;
    std::string bg, red, blue, half;
};

TEST_P(SceneRendererTest, PoolSlotsAreTakenLowestFirstAndFreedAtZero) {
    ImagePool& pool = renderer->pool;
    // Load gives the new slot one reference. Adding and then releasing a reference keeps the
    // surface, and the next release takes the count to zero, which frees the surface and empties
    // the name.
    EXPECT_EQ(pool.Load(red, nullptr), 0);
    EXPECT_EQ(pool.SolidColour(4, 3, 1, 2, 3), 1);
    EXPECT_EQ(headers[0].width, 100);
    EXPECT_EQ(headers[1].name.View(), res::Sjis(u8"指定無し"));
    EXPECT_EQ(headers[1].green, 2);
    pool.AddReference(0);
    pool.ReleaseReference(0);
    EXPECT_NE(pool.Surface(0), nullptr);
    pool.ReleaseReference(0);
    EXPECT_EQ(pool.Surface(0), nullptr);
    EXPECT_EQ(headers[0].refCount, 0);
    EXPECT_TRUE(headers[0].name.Empty());
    EXPECT_EQ(pool.Load(blue, nullptr), 0);  // the freed slot is reused
    // A missing picture still takes its slot and draws nothing.
    EXPECT_EQ(pool.Load("missing.bmp", nullptr), 2);
    EXPECT_FALSE(pool.Surface(2)->HasPixels());
    // Indices out of range are "no picture" and change nothing.
    for (int bad : {-1, -7, 100, 5000}) {
        EXPECT_EQ(pool.Surface(bad), nullptr);
        pool.AddReference(bad);
        pool.ReleaseReference(bad);
    }
    // Slots 0 to 2 are taken, so each solid colour takes the next index up to the last slot. After
    // that, Load reports -1.
    for (int i = 3; i < kPoolSlots; ++i) EXPECT_EQ(pool.SolidColour(1, 1, 0, 0, 0), i);
    EXPECT_EQ(pool.Load(red, nullptr), -1);
    SceneLayer layer;
    SetLayerPicture(pool, layer, red, nullptr);  // the pool is full
    EXPECT_EQ(layer.image, kNoImage);
    pool.ClearAll();
    EXPECT_EQ(TotalReferences(), 0);
}

// Slot 0 holds red from a file and slot 1 holds a 20 by 10 solid colour of 1,2,3. Rebuild
// recreates surfaces from the restored headers alone: file pictures are loaded again by name,
// solid colours are made from their stored size and colour, and an unreadable name gets a surface
// without pixels.
TEST_P(SceneRendererTest, ALoadedPoolIsRebuiltFromItsHeaders) {
    SceneState s;
    SetLayerPicture(renderer->pool, s.layers[0], red, nullptr);
    SetLayerColour(renderer->pool, s.layers[1], 20, 10, 1, 2, 3, 255);
    const PoolHeaders saved = headers;
    renderer->pool.ClearAll();
    EXPECT_EQ(renderer->pool.Surface(0), nullptr);
    headers = saved;          // as a loaded game brings them back
    headers[7].refCount = 1;  // a damaged entry naming nothing readable
    headers[7].name.Assign("gone.bmp");
    renderer->pool.Rebuild(nullptr);
    EXPECT_EQ(gt::GetPixel(*renderer->pool.Surface(0), 5, 5), Colour(200, 0, 0));
    EXPECT_EQ(renderer->pool.Surface(1)->Width(), 20);
    EXPECT_EQ(gt::GetPixel(*renderer->pool.Surface(1), 19, 9), Colour(1, 2, 3));
    EXPECT_FALSE(renderer->pool.Surface(7)->HasPixels());
    Compose(s);  // draws what it can
    // Layer 1's solid colour is painted over layer 0's red at (5, 5).
    EXPECT_EQ(At(5, 5), Colour(1, 2, 3));
}

TEST_P(SceneRendererTest, DrawingOrderFollowsPriorities) {
    SceneState s;
    SetLayerPicture(renderer->pool, s.layers[0], bg, nullptr);
    SetLayerPicture(renderer->pool, s.layers[1], red, nullptr);   // slot 0
    SetLayerPicture(renderer->pool, s.layers[3], blue, nullptr);  // slot 2
    // In these calls SetLayerPicture gave the character layer alpha blending and layer 0 plain
    // copying.
    EXPECT_EQ(s.layers[1].blendMode, BlendAlpha);
    EXPECT_EQ(s.layers[0].blendMode, BlendCopy);
    s.layers[1].x = 50;
    s.layers[3].x = 100;
    // Equal priorities: the higher slot is in front.
    Compose(s);
    // Red spans x 50 to 149 and blue spans x 100 to 199. So x 120 is covered by both and shows
    // blue, x 60 is covered only by red, and x 10 shows only the background.
    EXPECT_EQ(At(10, 10), Colour(10, 20, 30));
    EXPECT_EQ(At(120, 10), Colour(0, 0, 200));
    EXPECT_EQ(At(60, 10), Colour(200, 0, 0));
    EXPECT_EQ(renderer->sceneChanged, 1);
    // "ChrSetPry" 2, 0: slot 2 priority 1 (front), slot 0 priority 2, the rest hidden.
    for (int i = 1; i <= 5; ++i) s.layers[i].priority = kNotDrawn;
    s.layers[3].priority = 1;
    s.layers[1].priority = 2;
    Compose(s);
    EXPECT_EQ(At(120, 10), Colour(0, 0, 200));
    s.layers[3].priority = 2;
    s.layers[1].priority = 1;
    Compose(s);
    EXPECT_EQ(At(120, 10), Colour(200, 0, 0));
    // A layer at kNotDrawn is left out, so x 60 falls back to the background.
    s.layers[1].priority = kNotDrawn;
    Compose(s);
    EXPECT_EQ(At(60, 10), Colour(10, 20, 30));
}

TEST_P(SceneRendererTest, ZoomScrollOverlayAndNegative) {
    // Rates are percentages turned into 1024ths one below the exact value: 50 gives 511 rather
    // than 512, and 200 gives 2047 rather than 2048.
    EXPECT_EQ(ZoomScale(50), 511);
    EXPECT_EQ(ZoomScale(200), 2047);
    SceneState s;
    SetLayerPicture(renderer->pool, s.layers[1], half, nullptr);
    s.layers[1].x = 200;
    s.layers[1].y = 100;
    s.layers[1].rate = 50;
    Compose(s);
    // The same as ZoomAlphaBlt at 511/1024 onto black from the top-left position.
    CDirectDrawSurface expected;
    ASSERT_EQ(expected.Create(800, 600), 0);
    // No background layer is set, so the scene starts black like this fresh surface. The half
    // picture at rate 50 must match a direct zoomed alpha blit at its top-left position.
    expected.ZoomAlphaBlt(200, 100, *renderer->pool.Surface(s.layers[1].image), 511);
    EXPECT_EQ(gt::Snapshot(renderer->scenePicture), gt::Snapshot(expected));
    EXPECT_NE(At(210, 110), Colour(0, 0, 0));
    EXPECT_EQ(At(260, 110), Colour(0, 0, 0));  // 100 * 511 / 1024 = 49 pixels wide

    // Scroll (100, 0) moves every layer 100 pixels left.
    s.layers[1].rate = 100;
    // At rate 100 the half picture spans 200 to 299 across and 100 to 199 down, and red spans 400
    // to 499. So (450, 50) and (250, 150) each sample only one layer over black.
    SetLayerPicture(renderer->pool, s.layers[2], red, nullptr);
    s.layers[2].x = 400;
    Compose(s);
    const std::uint32_t character = At(450, 50);
    const std::uint32_t blended = At(250, 150);
    s.scrollX = 100;
    Compose(s);
    EXPECT_EQ(At(350, 50), character);
    EXPECT_EQ(At(150, 150), blended);
    // After the scroll, red ends at x 399, which leaves x 450 black.
    EXPECT_EQ(At(450, 50), Colour(0, 0, 0));

    // A copy-mode background at rate 200 is drawn at twice its size.
    SceneState zoomed;
    SetLayerPicture(renderer->pool, zoomed.layers[0], blue, nullptr);
    zoomed.layers[0].blendMode = BlendCopy;
    zoomed.layers[0].rate = 200;
    Compose(zoomed);
    int covered = 0;
    for (int x = 0; x < 120; ++x) covered += At(x, 50) == Colour(0, 0, 200);
    EXPECT_EQ(covered, 100);  // clipped to the picture's own rectangle, filled by the zoom

    // The overlay brightens; the negative inverts.
    SceneState plain;
    SetLayerPicture(renderer->pool, plain.layers[0], bg, nullptr);
    plain.overlayOn = 1;
    plain.overlayName.Assign(red);
    plain.negative = 1;
    // Clearing the pictures pointer matches the null source with which the reference below loads
    // the overlay.
    renderer->pictures = nullptr;
    Compose(plain);
    CDirectDrawSurface reference;
    ASSERT_EQ(reference.Create(800, 600), 0);
    CDirectDrawSurface over;
    ASSERT_EQ(over.CreateFromFile(red, nullptr), 0);
    // The expected order is the layers first, then the overlay screen-blended over the whole
    // picture, then the negative.
    reference.FillRect(0, 0, 800, 600, 10, 20, 30);
    reference.ScreenBlt(0, 0, 800, 600, over, 0, 0);
    reference.Negate();
    EXPECT_EQ(gt::Snapshot(renderer->scenePicture), gt::Snapshot(reference));
}

TEST_P(SceneRendererTest, CommitKeepsReferencesBalanced) {
    SceneState next, current;
    SetLayerPicture(renderer->pool, next.layers[0], bg, nullptr);
    SetLayerPicture(renderer->pool, next.layers[1], red, nullptr);
    renderer->Commit(next, current);
    // SetLayerPicture gave each picture one reference for the next scene, and Commit adds one for
    // the current scene. The previous picture is still black because nothing was committed before.
    EXPECT_EQ(headers[0].refCount, 2);  // one reference per scene
    EXPECT_EQ(headers[1].refCount, 2);
    EXPECT_EQ(gt::GetPixel(renderer->previousPicture, 5, 5), Colour(0, 0, 0));
    EXPECT_EQ(gt::GetPixel(renderer->scenePicture, 5, 5), Colour(200, 0, 0));
    // An unchanged scene committed again stays balanced.
    renderer->Commit(next, current);
    EXPECT_EQ(headers[0].refCount, 2);
    EXPECT_EQ(TotalReferences(), 4);
    EXPECT_EQ(gt::Snapshot(renderer->previousPicture), gt::Snapshot(renderer->scenePicture));
    // A replaced character is freed when its last reference goes.
    ClearLayer(renderer->pool, next.layers[1]);
    // ClearLayer drops next's reference at once and resets the layer's fields, as red returning to
    // 255 shows. The current scene's reference goes at the following Commit, which frees slot 1.
    EXPECT_EQ(headers[1].refCount, 1);
    EXPECT_EQ(next.layers[1].red, 255);
    renderer->Commit(next, current);
    EXPECT_EQ(headers[1].refCount, 0);
    EXPECT_EQ(renderer->pool.Surface(1), nullptr);
    // Clearing a layer that shows nothing leaves the pool untouched.
    const PoolHeaders before = headers;
    ClearLayer(renderer->pool, next.layers[4]);
    for (int i = 0; i < kPoolSlots; ++i) EXPECT_EQ(headers[i].refCount, before[i].refCount);
}

TEST_P(SceneRendererTest, ObjectsAreDrawnOverTheFrame) {
    SceneState s;
    SetLayerPicture(renderer->pool, s.layers[0], bg, nullptr);
    renderer->Compose(renderer->scenePicture, s);
    ObjectLayers objects;
    for (int i : {0, 3, 6, 7}) {
        // Each object is a 10 by 10 square of red 100 + i at x = 20 * i, so objects 0, 3, 6 and 7
        // sit at x 0, 60, 120 and 140.
        SetLayerColour(renderer->pool, objects.layers[i], 10, 10, 100 + i, 0, 0, 255);
        objects.layers[i].kind = 1;
        objects.layers[i].x = 20 * i;
    }
    SortLayers(objects.layers, objects.drawOrder);
    CDirectDrawSurface back;
    ASSERT_EQ(back.Create(800, 600), 0);
    // RebuildFrame clears sceneChanged, which the earlier Compose had set.
    renderer->RebuildFrame(back, objects, false);
    EXPECT_EQ(renderer->sceneChanged, 0);
    EXPECT_EQ(gt::GetPixel(back, 1, 1), Colour(10, 20, 30));    // window frame hidden
    EXPECT_EQ(gt::GetPixel(back, 61, 1), Colour(10, 20, 30));   // window text hidden
    EXPECT_EQ(gt::GetPixel(back, 121, 1), Colour(10, 20, 30));  // object 6 never
    EXPECT_EQ(gt::GetPixel(back, 141, 1), Colour(107, 0, 0));   // others always
    renderer->RebuildFrame(back, objects, true);
    EXPECT_EQ(gt::GetPixel(back, 1, 1), Colour(100, 0, 0));
    EXPECT_EQ(gt::GetPixel(back, 61, 1), Colour(103, 0, 0));
    // A rebuild after an object is hidden and another moved leaves the scene behind them.
    objects.layers[3].visible = 0;
    objects.layers[0].x = 200;
    // The old places of objects 0 and 3 show the background again. So the frame is rebuilt from
    // the scene picture rather than drawn over what back held before.
    renderer->RebuildFrame(back, objects, true);
    EXPECT_EQ(gt::GetPixel(back, 1, 1), Colour(10, 20, 30));
    EXPECT_EQ(gt::GetPixel(back, 61, 1), Colour(10, 20, 30));
    EXPECT_EQ(gt::GetPixel(back, 201, 1), Colour(100, 0, 0));
}

std::string ModeName(const testing::TestParamInfo<gt::Mode>& mode) {
    return mode.param.Name();
}
INSTANTIATE_TEST_SUITE_P(Formats, SceneRendererTest, ::testing::ValuesIn(gt::kModes), ModeName);

}  // namespace
}  // namespace scene
