/*
 * Tests the message window layer. A fixture builds a scene renderer and a set of window objects,
 * and each window has a frame object and a text object whose picture lives in the renderer's pool.
 * The tests place, rank, show and reskin those objects, then draw pages of text, ruby and icons
 * into a text picture. They then run the drawer that blends the frame and text over a back
 * surface, and finally check name plates and the rectangles of the system sheet. Each TEST_F gets
 * a fresh fixture, so the window objects start from ResetWindowObjects with the same look every
 * time.
 */
#include <gtest/gtest.h>

#include <memory>

#include "graphics/SceneRenderer.h"
#include "graphics/TextRenderer.h"
#include "message/MesWinDraw.h"
#include "message/MessageWindow.h"
#include "res/Text.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/SceneFixture.h"

namespace message {
namespace {

// Lets the tests write Japanese text as UTF-8 literals and hand the functions the bytes that
// res::Sjis makes of them.
std::string S(std::u8string_view utf8) {
    return res::Sjis(utf8);
}

class MessageWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gt::UseMode({0, 8888});
        // The renderer must exist and be created before ResetWindowObjects, which takes its pool
        // to hold the window pictures.
        renderer = std::make_unique<scene::CSceneRenderer>(headers);
        ASSERT_EQ(renderer->Create(), 0);
        // The look's last value, 160, reappears as the frame picture's alpha checked in
        // WindowObjectsAndCommands.
        ResetWindowObjects(renderer->pool, objects, WindowLook{0, 0, 64, 160});
        options.faceName = S(u8"ＭＳ ゴシック");
    }
    // Maps a layer index, such as the ones FrameObject and TextObject give, to its layer; the cast
    // only changes the type for the container index.
    scene::SceneLayer& Obj(int i) { return objects.layers[static_cast<std::size_t>(i)]; }
    // The text object's image field is a handle into the pool, so its picture is fetched through
    // pool.Surface on each call rather than kept.
    CDirectDrawSurface& TextPicture(int w) {
        return *renderer->pool.Surface(Obj(TextObject(w)).image);
    }

    scenetest::TestDirectory dir;
    scene::PoolHeaders headers{};
    std::unique_ptr<scene::CSceneRenderer> renderer;
    scene::ObjectLayers objects;
    CTextRenderer text;
    TextOptions options;
    CIconPictures icons;
};

TEST_F(MessageWindowTest, WindowObjectsAndCommands) {
    // Every window starts at the same place: the frame at (0, 439) and the text 28 right and 24
    // down from it at (28, 463), with an 800-wide text picture.
    for (int w = 0; w < kWindows; ++w) {
        EXPECT_EQ(Obj(FrameObject(w)).x, 0);
        EXPECT_EQ(Obj(FrameObject(w)).y, 439);
        EXPECT_EQ(Obj(TextObject(w)).x, 28);
        EXPECT_EQ(Obj(TextObject(w)).y, 463);
        // Only window 0's text object starts with kind 1; every frame starts with kind 0.
        EXPECT_EQ(Obj(TextObject(w)).kind, w == 0 ? 1 : 0);
        EXPECT_EQ(Obj(FrameObject(w)).kind, 0);
        EXPECT_EQ(TextPicture(w).Width(), 800);
    }
    // The frame picture's alpha carries the look's 160, not full opacity.
    EXPECT_EQ(renderer->pool.Surface(Obj(FrameObject(1)).image)->alpha.Row(0)[0], 160);
    // A loaded game: the pool comes back opaque and the window pictures are set again.
    renderer->pool.Rebuild(nullptr);
    // Right after the rebuild the text picture reads opaque, which RestoreWindowPictures must
    // undo.
    EXPECT_EQ(TextPicture(1).alpha.Row(5)[5], 255);
    // Restoring puts the frame's alpha of 160 back and leaves the text picture transparent at 0.
    RestoreWindowPictures(renderer->pool, objects, WindowLook{0, 0, 64, 160});
    EXPECT_EQ(renderer->pool.Surface(Obj(FrameObject(1)).image)->alpha.Row(0)[0], 160);
    EXPECT_EQ(TextPicture(1).alpha.Row(5)[5], 0);
    // Placing window 1's frame at (10, 20) moves its text by the same 28 and 24 offset, to (38,
    // 44).
    PlaceWindow(objects, 1, 10, 20);
    EXPECT_EQ(Obj(TextObject(1)).x, 38);
    EXPECT_EQ(Obj(TextObject(1)).y, 44);
    // Each entry ranks one window: window 0 gets 2, which gives text 20 and frame 21, and window 1
    // gets 0, which gives its text 0.
    const int priorities[] = {2, 0, 1};
    SetWindowPriorities(objects, priorities);
    EXPECT_EQ(Obj(FrameObject(0)).priority, 21);
    EXPECT_EQ(Obj(TextObject(0)).priority, 20);
    EXPECT_EQ(Obj(TextObject(1)).priority, 0);
    // Turning the frame on sets kind 1 on both the frame and the text object; turning it off sets
    // the frame's kind back to 0.
    SetWindowFrame(objects, 2, true);
    EXPECT_EQ(Obj(FrameObject(2)).kind, 1);
    EXPECT_EQ(Obj(TextObject(2)).kind, 1);
    SetWindowFrame(objects, 2, false);
    EXPECT_EQ(Obj(FrameObject(2)).kind, 0);
    SetWindowFrame(objects, 7, true);  // no such window: nothing happens

    // A 600 by 100 frame picture with alpha 200; the text picture is resized to match, replacing
    // its 800 width.
    const std::string frame = dir.WritePicture("frame.bmp", 600, 100, 9, 9, 9, 200);
    SetWindowImage(renderer->pool, objects, 0, frame, nullptr);
    EXPECT_EQ(Obj(FrameObject(0)).fileName.View(), frame);
    EXPECT_EQ(Obj(FrameObject(0)).priority, 21);  // the window keeps its priorities
    EXPECT_EQ(TextPicture(0).Width(), 600);
    EXPECT_EQ(TextPicture(0).Height(), 100);
    EXPECT_EQ(Obj(TextObject(0)).kind, 1);
}

TEST_F(MessageWindowTest, PageDrawingWithShadowIconsAndRuby) {
    // The star picture has an alpha plane and the dot has none; both are 25 by 25 and are looked
    // up by name through icons.Find.
    IconTable table{{"star", dir.WritePicture("star.bmp", 25, 25, 255, 255, 0, 255)},
                    {"dot", dir.WritePicture("dot.bmp", 25, 25, 0, 255, 255)}};
    icons.SetTable(&table, nullptr);
    Page page;
    TextFormat format;
    format.red = 255;
    format.green = 0;
    format.blue = 0;
    auto lookup = [&](std::string_view n) { return icons.Find(n); };
    // A "{name}" in the text is replaced by that icon, so the first line is "あ", the star, then
    // "漢字" with "かんじ" as ruby; the second line is 30 'A's followed by the dot.
    AppendText(page, format, S(u8"あ{star}"), lookup);
    AppendRuby(page, format, S(u8"漢字"), S(u8"かんじ"), lookup);
    AppendText(page, format, S(u8"\n") + std::string(30, 'A') + "{dot}", lookup);
    options.antialias = true;
    options.outline = true;
    options.shadow = true;
    CDirectDrawSurface& picture = TextPicture(0);
    // ink counts only non-zero alpha, so this colour fill does not count as ink by itself.
    picture.FillRect(0, 0, 800, 145, 1, 2, 3);
    DrawPage(picture, page, text, options, icons);
    // Counts the pixels with non-zero alpha in the half-open box from (x0, y0) to (x1, y1).
    auto ink = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += picture.alpha.Row(y)[x] != 0;
        return n;
    };
    EXPECT_EQ(ink(0, 0, 800, 2), 0);   // cleared, nothing above the ruby
    // The layout these checks rely on: ruby sits in rows 2 to 9, the first line starts at y 9, and
    // "あ" is 18 pixels wide, so the star starts at x 18 and is sampled 12 in, at its centre.
    EXPECT_GT(ink(0, 9, 18, 27), 30);  // "あ"
    EXPECT_GT(ink(36, 2, 72, 9), 5);   // ruby above "漢字"
    EXPECT_EQ(gt::GetPixel(picture, 18 + 12, 9 + 12), 0xFFFF00u);  // the icon at 18 wide
    // Icons show through the text picture's opacity, with or without an alpha plane.
    EXPECT_EQ(picture.alpha.Row(9 + 12)[18 + 12], 255);
    // The second line starts at y 36; 30 'A's of 9 pixels put the dot at x 270, so it is sampled
    // at 275, and it ends at 295, inside the 300 bound checked below.
    EXPECT_EQ(gt::GetPixel(picture, 30 * 9 + 5, 36 + 5), 0x00FFFFu);
    EXPECT_EQ(picture.alpha.Row(36 + 5)[30 * 9 + 5], 255);
    EXPECT_GT(ink(0, 36, 270, 60), 100);  // the second line
    EXPECT_EQ(ink(300, 0, 800, 145), 0);  // the dot ends before 300
    // The shadow reaches 2 pixels further right and down than the glyphs alone.
    options.shadow = false;
    DrawPage(picture, page, text, options, icons);
    const int withoutShadow = ink(0, 0, 800, 145);
    options.shadow = true;
    DrawPage(picture, page, text, options, icons);
    EXPECT_GT(ink(0, 0, 800, 145), withoutShadow);
}

// The read colour of the options replaces every character's own colour, ruby included.
TEST_F(MessageWindowTest, TheOptionsColourDrawsEveryCharacter) {
    Page page;
    TextFormat format;
    format.red = 255;
    format.green = 0;
    format.blue = 0;
    auto lookup = [&](std::string_view n) { return icons.Find(n); };
    AppendRuby(page, format, S(u8"漢字"), S(u8"かんじ"), lookup);
    // Antialiasing and shadow are off so that glyph pixels carry exactly the colour being counted.
    options.antialias = false;
    options.shadow = false;
    CDirectDrawSurface& picture = TextPicture(0);
    // Counts the pixels in the first 80 columns whose GetPixel value, read as 0xRRGGBB, equals
    // rgb, over rows y0 up to y1.
    const auto count = [&](std::uint32_t rgb, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 80; ++x) n += gt::GetPixel(picture, x, y) == rgb;
        return n;
    };
    // With no options colour set, the characters keep the format's red, so red is counted first
    // and no cyan is found.
    DrawPage(picture, page, text, options, icons);
    EXPECT_GT(count(0xFF0000u, 9, 40), 30);
    EXPECT_EQ(0, count(0x00FFFFu, 0, 40));
    options.colour = 0xFFFF00u;  // COLORREF: red 0, green 255, blue 255
    DrawPage(picture, page, text, options, icons);
    // Once the colour is set, no red remains in either the ruby rows 0 to 9 or the text rows below
    // them.
    EXPECT_EQ(0, count(0xFF0000u, 0, 40));
    EXPECT_GT(count(0x00FFFFu, 9, 40), 30) << "the text";
    EXPECT_GT(count(0x00FFFFu, 0, 9), 5) << "the ruby";
}

TEST_F(MessageWindowTest, DrawerRestoresThenBlendsEachPartOnce) {
    // Turns window 0's frame on and builds drawOrder from the layers before the drawer is given
    // them.
    SetWindowFrame(objects, 0, true);
    scene::SortLayers(objects.layers, objects.drawOrder);
    // The expected picture below starts from this same grey 100.
    renderer->scenePicture.FillRect(0, 0, 800, 600, 100, 100, 100);
    CDirectDrawSurface back;
    ASSERT_EQ(back.Create(800, 600), 0);
    CMesWinDraw drawer;
    EXPECT_EQ(drawer.name, "CMesWinDraw::EventProc");
    EXPECT_EQ(drawer.priority, PriorityMessageWindow);
    drawer.Attach(renderer.get(), &objects, &back);
    drawer.EventProc();  // nothing asked: nothing drawn
    EXPECT_EQ(gt::GetPixel(back, 10, 500), 0u);
    TextPicture(0).FillRect(0, 0, 10, 10, 255, 255, 255);
    TextPicture(0).alpha.FillRect(0, 0, 10, 10, 255);
    drawer.RequestRedraw();
    // The second pass forces another draw by setting redraw directly; if the drawer blended over
    // its own earlier output instead of restoring first, the alpha-blended frame at (10, 500)
    // would not match a single blend over the grey.
    for (int i = 0; i < 2; ++i) {
        drawer.EventProc();
        drawer.redraw = 1;
    }
    // Builds the result of one blend of the frame at (0, 439) and then the text at (28, 463), each
    // 800 by 145, over the grey.
    CDirectDrawSurface expected;
    ASSERT_EQ(expected.Create(800, 600), 0);
    expected.FillRect(0, 0, 800, 600, 100, 100, 100);
    expected.Blt(0, 439, 800, 145, *renderer->pool.Surface(Obj(FrameObject(0)).image), 0, 0,
                 BlendAlpha);
    expected.Blt(28, 463, 800, 145, TextPicture(0), 0, 0, BlendAlpha);
    EXPECT_EQ(gt::GetPixel(back, 10, 500), gt::GetPixel(expected, 10, 500));
    // (30, 465) lies in the 10 by 10 opaque white square at the text picture's origin, shifted to
    // (28, 463).
    EXPECT_EQ(gt::GetPixel(back, 30, 465), 0xFFFFFFu);
    EXPECT_EQ(gt::GetPixel(back, 10, 300), 0u);  // outside the window nothing is touched
}

TEST_F(MessageWindowTest, NamePlatesAndHighlights) {
    // The second plate's name is 31 bytes long, the field width the lookup compares.
    const NamePlateTable plates{{"Aoi", 100, 400}, {std::string(31, 'n'), 5, 6}};
    const HighlightTable highlights{{"Aoi", dir.WritePicture("plate.bmp", 400, 24, 0, 0, 255)}};
    // The lookup matches the exact, case-sensitive name.
    EXPECT_EQ(FindNamePlate(plates, "Aoi")->x, 100);
    EXPECT_EQ(FindNamePlate(plates, "aoi"), nullptr);
    EXPECT_EQ(FindNamePlate(plates, std::string(40, 'n'))->y, 6);  // compared as 31-byte fields
    EXPECT_NE(FindHighlight(highlights, "Aoi"), nullptr);
    EXPECT_EQ(FindHighlight(highlights, "Ren"), nullptr);

    // "Aoi" has both a plate at (100, 400) and a 400 by 24 blue highlight.
    DrawNamePlate(renderer->pool, objects, 0, "Aoi", plates, highlights, nullptr, text, options);
    const scene::SceneLayer& plate = Obj(kNamePlateObject);
    EXPECT_EQ(plate.x, 100);
    EXPECT_EQ(plate.y, 400);
    EXPECT_EQ(plate.visible, 1);
    CDirectDrawSurface& picture = *renderer->pool.Surface(plate.image);
    // (399, 23) is the highlight's last pixel, so the plate picture holds the whole highlight.
    EXPECT_EQ(gt::GetPixel(picture, 399, 23), 0x0000FFu);  // the highlight behind the name
    bool white = false;
    // Looks for at least one white name pixel in the box from x 4 to 39 and y 3 to 20.
    for (int x = 4; x < 40; ++x)
        for (int y = 3; y < 21; ++y) white = white || gt::GetPixel(picture, x, y) == 0xFFFFFFu;
    EXPECT_TRUE(white);
    // "Ren" has no plate, so the plate moves to (28, 439), window 0's text x and frame y, and no
    // highlight is drawn, leaving alpha 0 at that corner.
    DrawNamePlate(renderer->pool, objects, 0, "Ren", plates, highlights, nullptr, text, options);
    EXPECT_EQ(plate.x, 28);
    EXPECT_EQ(plate.y, 439);
    EXPECT_EQ(picture.alpha.Row(23)[399], 0);
    // An empty name hides the plate.
    DrawNamePlate(renderer->pool, objects, 0, "", plates, highlights, nullptr, text, options);
    EXPECT_EQ(plate.visible, 0);
}

TEST(SystemSheet, PartRectangles) {
    // Checks fixed rectangles of a few parts on the system sheet; the second argument of
    // SystemPartRect picks another rectangle for the same part.
    EXPECT_EQ(SystemPartRect(SystemPart::WaitIcon).w, 72);
    EXPECT_EQ(SystemPartRect(SystemPart::ScrollDown, true).x, 772);
    EXPECT_EQ(SystemPartRect(SystemPart::ScrollDown).y, 341);
    EXPECT_EQ(SystemPartRect(SystemPart::BacklogVoiceOn).y, 281);
    EXPECT_EQ(SystemPartRect(SystemPart::ThumbBottom).y, 364);
}

}  // namespace
}  // namespace message
