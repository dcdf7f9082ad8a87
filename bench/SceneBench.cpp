// Composing a full scene (an 800 x 600 background and five 400 x 600 characters with alpha, 8888,
// MMX path) beside pixman composing the same pictures; drawing a page of 96 two-byte characters
// in style 4 with a shadow, with the glyph cache cold and warm.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "graphics/BlitTables.h"
#include "graphics/DirectDrawManager.h"
#include "graphics/SceneRenderer.h"
#include "graphics/TextRenderer.h"
#include "platform/FontRasterizer.h"
#include "res/Text.h"

namespace {

constexpr int kCharacters = 5;
constexpr int kCharWidth = 400;
constexpr int kHeight = 600;

// A character sprite: an opaque body inside a soft edge, transparent around it.
std::uint8_t SpriteAlpha(int x, int y) {
    // Normalised distance from an ellipse centred at (200, 330) with radii of 160 and 300 px.
    // Below 0.95 the pixel is opaque, above 1.0 it is transparent, and in between alpha ramps
    // linearly: d = 0.975 gives 0.025 / 0.05 × 255 = 127.
    const double dx = (x - kCharWidth / 2.0) / (kCharWidth * 0.4);
    const double dy = (y - kHeight * 0.55) / (kHeight * 0.5);
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d < 0.95) return 255;
    if (d > 1.0) return 0;
    return static_cast<std::uint8_t>((1.0 - d) / 0.05 * 255.0);
}

struct SceneSetup {
    // `renderer` is built from `headers`; this works because `headers` is declared first and so is
    // initialised first.
    SceneSetup() : renderer(headers) {
        // The loops below write each pixel as one 32-bit word, which holds only with the 8888
        // display format set before the pool's surfaces are made.
        DirectDrawManager().SetDisplay(0, 8888);
        renderer.Create();
        // A fixed seed, so every run fills the same colours.
        std::mt19937 rng(3);
        const int bg = renderer.pool.SolidColour(800, kHeight, 40, 80, 120);
        scene.layers[0].image = bg;
        scene.layers[0].visible = 1;
        scene.layers[0].rate = 100;
        for (int i = 0; i < kCharacters; ++i) {
            const int slot = renderer.pool.SolidColour(kCharWidth, kHeight, 0, 0, 0);
            CDirectDrawSurface& s = *renderer.pool.Surface(slot);
            // Rows sit at y × Pitch from the locked base. Colour goes in the low 24 bits and alpha
            // into the surface's separate alpha plane.
            std::uint8_t* p = s.Lock();
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kCharWidth; ++x) {
                    std::uint32_t* px = reinterpret_cast<std::uint32_t*>(p + y * s.Pitch()) + x;
                    *px = rng() & 0xFFFFFF;
                    s.alpha.Row(y)[x] = SpriteAlpha(x, y);
                }
            }
            scene::SceneLayer& layer = scene.layers[static_cast<std::size_t>(i + 1)];
            layer.image = slot;
            layer.visible = 1;
            layer.rate = 100;
            layer.blendMode = BlendAlpha;
            // Characters start at x = 0, 100, … 400, each 400 px wide, so they overlap and the
            // last one reaches x = 799.
            layer.x = i * 100;
        }
        // The draw order is derived from the layers, so it must be built after every layer is
        // filled in.
        scene::SortLayers(scene.layers, scene.drawOrder);
        BuildPixman();
    }
    // The pixel vectors are destroyed only after this body runs, so every image is released while
    // its buffer still exists.
    ~SceneSetup() {
        for (pixman_image_t* image : pixmanImages) pixman_image_unref(image);
    }

    // The same pictures for pixman: the background as x8r8g8b8, the characters premultiplied.
    void BuildPixman() {
        // The target is pixmanImages[0], an 800 × 600 x8r8g8b8 image drawing into pixmanTarget.
        pixmanTarget.resize(800 * kHeight);
        pixmanImages.push_back(
            pixman_image_create_bits(PIXMAN_x8r8g8b8, 800, kHeight, pixmanTarget.data(), 800 * 4));
        // Sized once before any image is made: pixman keeps pointers into each inner buffer, so
        // they must not be resized afterwards.
        pixmanPixels.resize(kCharacters + 1);
        for (int i = 0; i <= kCharacters; ++i) {
            CDirectDrawSurface& s = *renderer.pool.Surface(scene.layers[i].image);
            auto& pixels = pixmanPixels[static_cast<std::size_t>(i)];
            pixels.resize(static_cast<std::size_t>(s.Width()) * kHeight);
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < s.Width(); ++x) {
                    const std::uint32_t c =
                        reinterpret_cast<std::uint32_t*>(s.Lock() + y * s.Pitch())[x];
                    // The background counts as fully opaque; each character takes its alpha from
                    // its surface's alpha plane.
                    const std::uint32_t a = i == 0 ? 255 : s.alpha.Row(y)[x];
                    // Premultiplies one channel: a channel of 200 at alpha 128 becomes 200 × 128 /
                    // 255 = 100.
                    auto pm = [&](int shift) { return (((c >> shift) & 0xFF) * a / 255) << shift; };
                    pixels[static_cast<std::size_t>(y) * s.Width() + x] =
                        (a << 24) | pm(16) | pm(8) | pm(0);
                }
            }
            // pixmanImages[1] is the background and [2] to [6] are the characters.
            pixmanImages.push_back(
                pixman_image_create_bits(i == 0 ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, s.Width(),
                                         kHeight, pixels.data(), s.Width() * 4));
        }
    }

    scene::PoolHeaders headers{};
    scene::CSceneRenderer renderer;
    scene::SceneState scene;
    std::vector<std::uint32_t> pixmanTarget;
    std::vector<std::vector<std::uint32_t>> pixmanPixels;
    std::vector<pixman_image_t*> pixmanImages;  // target, background, characters
};

SceneSetup& Setup() {
    static SceneSetup setup;
    return setup;
}

void BM_ComposeScene(benchmark::State& state) {
    SceneSetup& s = Setup();
    // Argument 1 runs the MMX path and 0 the plain path; the flag stays set for whatever runs
    // next.
    mmxFlag = static_cast<int>(state.range(0));
    for (auto _ : state) {
        s.renderer.Compose(s.renderer.scenePicture, s.scene);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComposeScene)->Arg(1)->Arg(0)->ArgName("mmx")->Unit(benchmark::kMillisecond);

void BM_ComposeScenePixman(benchmark::State& state) {
    SceneSetup& s = Setup();
    pixman_image_t* target = s.pixmanImages[0];
    for (auto _ : state) {
        // SRC copies the background over the whole target, then OVER blends each character at x =
        // i × 100, matching the layers above.
        pixman_image_composite32(PIXMAN_OP_SRC, s.pixmanImages[1], nullptr, target, 0, 0, 0, 0, 0,
                                 0, 800, kHeight);
        for (int i = 0; i < kCharacters; ++i)
            pixman_image_composite32(PIXMAN_OP_OVER, s.pixmanImages[2 + i], nullptr, target, 0, 0,
                                     0, 0, i * 100, 0, kCharWidth, kHeight);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComposeScenePixman)->Unit(benchmark::kMillisecond);

// A page of 96 two-byte characters (three lines of 32) in style 4 with the shadow in style 2,
// as the message window draws it.
void DrawTextPage(CTextRenderer& text, CDirectDrawSurface& picture, const std::string& line) {
    for (int row = 0; row < 3; ++row) {
        text.SetColor(0, 0, 0);
        text.SetStyle(CTextRenderer::kStyleAntialias);
        text.SetPosition(2, 9 + row * 27 + 2);
        text.DrawString(picture, line);
        text.SetColor(255, 255, 255);
        text.SetStyle(CTextRenderer::kStyleEdgeAntialias);
        text.SetPosition(0, 9 + row * 27);
        text.DrawString(picture, line);
    }
}

void BM_TextPage(benchmark::State& state) {
    const bool warm = state.range(0) != 0;
    DirectDrawManager().SetDisplay(0, 8888);
    CDirectDrawSurface picture;
    picture.Create(800, 145);
    CTextRenderer text;
    text.SetSize(18, 18);
    std::u8string utf8;
    // Each kana is 3 bytes of UTF-8, so substr(i × 3, 3) takes the i-th character, which is then
    // converted to Shift JIS.
    const std::u8string_view kana =
        u8"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめも";
    std::string line;
    for (int i = 0; i < 32; ++i) {
        const std::u8string one(kana.substr(static_cast<std::size_t>(i) * 3, 3));
        line += res::Sjis(one);
    }
    // Drawn once before timing, so the warm case starts with the glyph cache already filled.
    DrawTextPage(text, picture, line);
    for (auto _ : state) {
        if (!warm) {
            // The cold case empties the glyph cache outside the timed part before every page.
            state.PauseTiming();
            platform::ClearGlyphCache();
            state.ResumeTiming();
        }
        DrawTextPage(text, picture, line);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TextPage)->Arg(0)->Arg(1)->ArgName("warm")->Unit(benchmark::kMillisecond);

}  // namespace
