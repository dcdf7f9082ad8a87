// A whole scene as the game shows it: a background, two characters with alpha at rates 100 and
// 50, the message window with a speaker's name plate and a page of text in style 4 with a shadow
// and a ruby annotation, composed into the back buffer. Pixels are checked exactly where the
// arithmetic is fixed and by their properties where the glyph shapes decide.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/BlitTables.h"
#include "graphics/SceneRenderer.h"
#include "graphics/TextRenderer.h"
#include "message/MesWinDraw.h"
#include "platform/PngWriter.h"
#include "res/Text.h"
#include "script/SceneExecutor.h"
#include "script/ScriptEngine.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/script/SjisFixture.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/StoryRig.h"

namespace {

struct Rgb {
    int r, g, b;
};

class FixtureSceneTest : public ::testing::Test, public StoryRig {
  protected:
    void SetUp() override {
        gt::UseMode({0, 8888});
        ASSERT_TRUE(Create());
        ASSERT_EQ(back.Create(800, 600), 0);
        message::ResetWindowObjects(renderer->pool, engine.State().objects, {0, 0, 0, 160});
        persist::SetFieldText(settings.fontName, res::Sjis(u8"ＭＳ ゴシック"));
        settings.antialias = 1;
        settings.outline = 1;
        settings.shadow = 1;
        dir.WritePicture("fbg.bmp", 800, 600, 60, 90, 120);
        dir.WritePicture("fa.bmp", 100, 200, 200, 40, 40, 128);
        dir.WritePicture("fb.bmp", 200, 200, 40, 40, 200, 255);
    }
    Rgb At(int x, int y) {
        const std::uint32_t p = gt::GetPixel(back, x, y);
        return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                static_cast<int>(p & 0xFF)};
    }
    // The per-byte alpha rule of the active path for a uniform alpha that is neither 0 nor 255.
    static int Blend(int d, int s, int a) {
        return mmxFlag ? (d * (255 - a) + s * a) / 256 : gt::TableBlend(d, s, a);
    }

    scenetest::TestDirectory dir;
    CDirectDrawSurface back;
};

TEST_F(FixtureSceneTest, SceneWindowAndTextInTheBackBuffer) {
    RunScript(
        "<BgSet fbg.bmp>\n<ChrSet 0,fa.bmp>\n<ChrSetXY 0,50,100,100>\n<ChrSet 1,fb.bmp>\n"
        "<ChrSetXY 1,400,100,50>\n<UpDate>\n<WinFrame ON>\n【葵】\n"
        "ようこそ、<WinRubi 世界,せかい>へ。\n<KW>");
    script::PlayState& s = engine.State();
    ASSERT_EQ(s.CurrentWindow().page.count, 9);

    // The main task's frame step and the window drawer, as each frame runs them.
    renderer->RebuildFrame(back, s.objects, true);
    scene::SceneLayer& textObject = s.objects.layers[message::TextObject(0)];
    CDirectDrawSurface& textPicture = *renderer->pool.Surface(textObject.image);
    message::DrawPage(textPicture, s.CurrentWindow().page, text, script::TextOptionsOf(settings),
                      icons);
    message::CMesWinDraw drawer;
    drawer.Attach(renderer.get(), &s.objects, &back);
    drawer.Redraw();
    // The capture, for a person to look at.
    platform::WritePng(dir.Path("capture.png"),
                       {back.Lock(), 800, 600, back.Pitch(), platform::kPixels8888});

    // The background where nothing covers it: a copy.
    for (auto [x, y] : {std::pair{0, 0}, {799, 0}, {300, 50}, {799, 438}}) {
        const Rgb p = At(x, y);
        EXPECT_EQ(p.r, 60);
        EXPECT_EQ(p.b, 120);
    }
    // Character 0 at rate 100 with alpha 128 over the background.
    for (auto [x, y] : {std::pair{50, 100}, {149, 299}, {100, 200}}) {
        const Rgb p = At(x, y);
        EXPECT_EQ(p.r, Blend(60, 200, 128)) << x << "," << y;
        EXPECT_EQ(p.g, Blend(90, 40, 128));
        EXPECT_EQ(p.b, Blend(120, 40, 128));
    }
    EXPECT_EQ(At(150, 100).r, 60);
    // Character 1 at rate 50: 200 * 511 / 1024 = 99 pixels from its top-left corner, opaque,
    // sampled bilinearly in 16.16 steps.
    auto lerp = [](int a, int b, int f) { return a * (255 - f) / 255 + b * f / 255; };
    const std::int64_t step = (std::int64_t{200} << 16) / 99;
    for (auto [dx, dy] : {std::pair{0, 0}, {98, 98}, {37, 61}}) {
        const int fx = static_cast<int>((dx * step >> 8) & 0xFF);
        const int fy = static_cast<int>((dy * step >> 8) & 0xFF);
        auto channel = [&](int c) { return lerp(lerp(c, c, fx), lerp(c, c, fx), fy); };
        const Rgb p = At(400 + dx, 100 + dy);
        EXPECT_EQ(p.r, channel(40)) << dx << "," << dy;
        EXPECT_EQ(p.b, channel(200));
    }
    EXPECT_EQ(At(499, 150).b, 120);
    EXPECT_EQ(At(450, 199).b, 120);
    // The frame: black at opacity 160 over the background, away from the text.
    const Rgb frame = At(700, 575);
    EXPECT_EQ(frame.r, Blend(60, 0, 160));
    EXPECT_EQ(frame.b, Blend(120, 0, 160));

    // The text (properties): white glyph pixels and dark edge or shadow pixels on the first line,
    // nothing on the second line, the ruby above the base characters.
    auto count = [&](int x0, int y0, int x1, int y1, auto pred) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pred(At(x, y)) ? 1 : 0;
        return n;
    };
    auto white = [](Rgb p) { return p.r > 240 && p.g > 240 && p.b > 240; };
    auto dark = [&](Rgb p) { return p.r < frame.r - 5 && p.b < frame.b - 5; };
    const int lineTop = 463 + 9;
    EXPECT_GT(count(28, lineTop, 28 + 9 * 18, lineTop + 18, white), 60);
    EXPECT_GT(count(28, lineTop, 28 + 9 * 18 + 3, lineTop + 21, dark), 60);
    EXPECT_EQ(count(28, lineTop + 30, 700, lineTop + 60, white), 0);
    const int rubyX = 28 + 5 * 18;  // "世界" is the sixth and seventh character
    EXPECT_GT(count(rubyX - 4, lineTop - 7, rubyX + 40, lineTop,
                    [&](Rgb p) { return p.r != frame.r || p.b != frame.b; }),
              5);
    EXPECT_EQ(count(0, 463, 28, 600, white), 0);
    // The name plate at the window's top edge with the speaker's name in white.
    EXPECT_GT(count(28, 439, 28 + 60, 463, white), 10);
}

}  // namespace
