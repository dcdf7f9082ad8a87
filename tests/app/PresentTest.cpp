// Presenting the back buffer: only what was drawn, everything on paint, DIB mode and the fallback
// to it, the picture kept while the game is switched away.
#include <algorithm>
#include <cstdlib>

#include "graphics/DirectDrawManager.h"
#include "tests/app/GameWindowFixture.h"

namespace {

using Presented = platform::HeadlessSystem::PresentedRect;

// Adds two helpers to the window fixture: Draw paints through the back buffer's own FillRect, and
// PresentsAfter cuts the headless present log so that a check sees only the presents made after a
// remembered count.
class PresentTest : public GameWindowTest {
  protected:
    // Draws a grey rectangle into the back buffer the way every screen draws.
    void Draw(int left, int top, int right, int bottom, int grey) {
        // FillRect takes a width and a height, so the right and bottom edges are turned into
        // sizes, and one grey value goes to all three channels; Draw(10, 20, 30, 40, g) fills the
        // 20 x 20 square whose top-left corner is (10, 20).
        App().draw.backBuffer.FillRect(left, top, right - left, bottom - top, grey, grey, grey);
    }
    // The count must not be larger than the log, or the start iterator would run past its end.
    std::vector<Presented> PresentsAfter(size_t count) {
        const auto& all = Headless().Presents();
        return {all.begin() + static_cast<std::ptrdiff_t>(count), all.end()};
    }
};

TEST_F(PresentTest, OnlyTheDrawnRectangleIsPresentedAndPaintPresentsEverything) {
    // Each format gets its own window, and TearDown at the end of each pass closes it so the next
    // Start opens a new one.
    for (int format : {platform::kPixels8888, platform::kPixels565}) {
        SCOPED_TRACE(format);
        Start(Options([format](WindowOptions& o) { o.pixelFormat = format; }));
        EXPECT_EQ(format, App().draw.backBuffer.pixelFormat);
        Frame();
        size_t seen = Headless().Presents().size();
        Frame();
        // The remembered count is taken after the first frame, so this checks that a frame with
        // nothing drawn presents nothing.
        EXPECT_TRUE(PresentsAfter(seen).empty());
        Draw(10, 20, 30, 40, 0xFF);
        Draw(100, 5, 110, 25, 0xFF);
        Frame();
        // The two rectangles (10,20)-(30,40) and (100,5)-(110,25) are presented as one bounding
        // rectangle (10,5)-(110,40).
        EXPECT_EQ((std::vector<Presented>{{10, 5, 110, 40}}), PresentsAfter(seen));
        // The screen is 800 pixels per row, so index 20 * 800 + 10 is pixel (10, 20). A grey of
        // 0xFF reads back as white in both formats.
        EXPECT_EQ(0xFFFFFFu, Headless().Screen()[20 * 800 + 10]);
        seen = Headless().Presents().size();
        Frame();
        // What was presented is no longer counted as drawn, so the next frame presents nothing.
        EXPECT_TRUE(PresentsAfter(seen).empty());
        Send(platform::WM_PAINT);
        // WM_PAINT presents the whole 800 x 600 picture at once, with no Frame call.
        EXPECT_EQ((std::vector<Presented>{{0, 0, 800, 600}}), PresentsAfter(seen));
        // While a movie plays it draws into the window itself.
        App().draw.movieActive = 1;
        Draw(0, 0, 8, 8, 0x40);
        seen = Headless().Presents().size();
        Frame();
        // With movieActive set, the square drawn just before is not presented.
        EXPECT_TRUE(PresentsAfter(seen).empty());
        TearDown();
    }
}

TEST_F(PresentTest, DibModePresentsTheWholePictureEveryFrame) {
    Start(Options([](WindowOptions& o) { o.dibSwitch = true; }));
    // In DIB mode the back buffer and the primary both report pixel format 0.
    EXPECT_EQ(0, App().draw.backBuffer.pixelFormat);
    EXPECT_EQ(0, App().draw.primary.pixelFormat);
    const size_t seen = Headless().Presents().size();
    Frame();
    Frame();
    // Nothing is drawn between the two frames, yet each one presents the whole picture.
    EXPECT_EQ((std::vector<Presented>{{0, 0, 800, 600}, {0, 0, 800, 600}}), PresentsAfter(seen));
}

TEST_F(PresentTest, ADisplayWithoutAUsableFormatFallsBackToDibPictures) {
    // Pixel format 0 gives the display no usable format. The log must hold exactly one message
    // box, and the back buffer must still get pixels in format 0.
    Start(Options([](WindowOptions& o) { o.pixelFormat = 0; }));
    EXPECT_EQ(0, App().draw.backBuffer.pixelFormat);
    EXPECT_TRUE(App().draw.backBuffer.HasPixels());
    EXPECT_EQ(std::vector<std::string>{"msgbox\t\tSecondarySurfaceの作成に失敗-2005532417\tOK"},
              LogLines("msgbox"));
    Draw(0, 0, 4, 4, 0x80);
    Frame();
    // The 0x80 grey drawn at (0, 0) reaches the screen as 0x808080, so the fallback picture is
    // presented.
    EXPECT_EQ(0x808080u, Headless().Screen()[0]);
}

TEST_F(PresentTest, ThePictureSavedOnSwitchingAwayComesBackAfterADisplayChange) {
    Start();
    Draw(0, 0, 800, 600, 0x33);
    Frame();
    // WM_ACTIVATEAPP with 0 switches the game away while the screen holds the 0x33 picture.
    Send(platform::WM_ACTIVATEAPP, 0);
    // The back buffer turns black after the switch. The screen still shows 0x33 afterwards, so the
    // saved picture is what comes back, not the back buffer.
    Draw(0, 0, 800, 600, 0x00);
    // The display changed: every surface is made again and the saved picture comes back.
    Send(platform::WM_DISPLAYCHANGE);
    Frame();
    // Index 599 * 800 + 799 is the bottom-right pixel (799, 599).
    EXPECT_EQ(0x333333u, Headless().Screen()[599 * 800 + 799]);
    const auto log = LogLines("log");
    const std::vector<std::string> lines = {"log\tCDraw::WndProcに", "log\tWM_DISPLAYCHANGE",
                                            "log\tが来たよ"};
    // std::search finds the three lines only when they sit next to each other in this order.
    EXPECT_NE(log.end(), std::search(log.begin(), log.end(), lines.begin(), lines.end()));
}

// The same picture drawn through the blitters in every display format and in DIB mode: copies,
// colour-keyed copies and alpha blends.
void DrawFixture(CDraw& draw) {
    CDirectDrawSurface& target = draw.backBuffer;
    for (int i = 0; i < 8; ++i) {
        // Eight 100-pixel stripes cover the 800 x 600 target. Stripe i has red i*36, green
        // 255-i*30 and blue (i*90)%256, so stripe 3 (x 300 to 399) is (108, 165, 14), or 0x6CA50E.
        target.FillRect(i * 100, 0, 100, 600, i * 36, 255 - i * 30, (i * 90) % 256);
    }
    CDirectDrawSurface sprite;
    // A result of 0 is required before the sprite is used.
    EXPECT_EQ(0, DirectDrawManager().CreateSurface(sprite, 200, 100, kSystemMemory));
    sprite.FillRect(0, 0, 200, 100, 250, 40, 10);
    // The body is (250, 40, 10), or 0xFA280A. The green 100 x 50 key covers sprite pixels x 50 to
    // 149 and y 25 to 74.
    sprite.FillRect(50, 25, 100, 50, 0, 255, 0);  // the colour key
    sprite.alpha.Fill(255);
    // All alpha is 255 except the left half of the sprite, which is 128.
    sprite.alpha.FillRect(0, 0, 100, 100, 128);
    // The reference checks expect the green key to stay green under a plain copy: sprite pixel
    // (60, 30) lands on screen pixel (90, 70).
    target.Blt(30, 40, 200, 100, sprite, 0, 0, BlendCopy);
    // The key lands on x 350 to 449 and y 225 to 274. Screen pixel (360, 230) therefore shows
    // stripe 3, 0x6CA50E.
    target.Blt(300, 200, 200, 100, sprite, 0, 0, BlendColorKey);
    target.Blt(550, 400, 200, 100, sprite, 0, 0, BlendAlpha);
    // The sprite spans x -50 to 149 and y 550 to 649, so 50 columns on the left and 50 rows at the
    // bottom are cut off. Screen pixel (0, 560) is sprite pixel (50, 10), which is body orange.
    target.Blt(-50, 550, 200, 100, sprite, 0, 0, BlendCopy);  // clipped at two edges
    // Flip presents the finished picture, which the caller then reads back from the headless
    // screen.
    draw.Flip();
}

TEST_F(PresentTest, EveryPixelFormatAndDibModePresentTheSamePicture) {
    struct Mode {
        int format;
        bool dib;
        int tolerance;  // per channel: the format's colour depth
    };
    const Mode modes[] = {{platform::kPixels8888, false, 0},
                          {platform::kPixels888, false, 1},
                          {platform::kPixels565, false, 12},
                          {platform::kPixels555, false, 12},
                          {platform::kPixels8888, true, 1}};
    // The first mode (8888 without DIB) fills the reference, and every mode, that one included, is
    // compared with it.
    std::vector<std::uint32_t> reference;
    for (const Mode& mode : modes) {
        SCOPED_TRACE(testing::Message() << mode.format << (mode.dib ? " dib" : ""));
        Start(Options([&mode](WindowOptions& o) {
            o.pixelFormat = mode.format;
            o.dibSwitch = mode.dib;
        }));
        // In DIB mode the back buffer's format is 0, whatever format was asked for.
        EXPECT_EQ(mode.dib ? 0 : mode.format, App().draw.backBuffer.pixelFormat);
        DrawFixture(App().draw);
        const std::vector<std::uint32_t> screen = Headless().Screen();
        // ASSERT ends the test here if the size is wrong, so the loops below never index past the
        // screen.
        ASSERT_EQ(800u * 600u, screen.size());
        if (reference.empty()) {
            reference = screen;
            // Spot checks of the reference: copy, key, blend, clip.
            EXPECT_EQ(0xFA280Au, screen[40 * 800 + 30]);
            EXPECT_EQ(0x00FF00u, screen[(40 + 30) * 800 + 30 + 60]);
            EXPECT_EQ(0x6CA50Eu,
                      screen[(200 + 30) * 800 + 300 + 60]);  // background through the key
            EXPECT_EQ(0xFA280Au, screen[560 * 800 + 0]);
        }
        int worst = 0;
        for (size_t i = 0; i < screen.size(); ++i) {
            for (int shift : {0, 8, 16}) {
                // Shifts 0, 8 and 16 pick the three colour bytes of 0xRRGGBB. The top byte is not
                // compared.
                const int a = static_cast<int>((screen[i] >> shift) & 0xFF);
                const int b = static_cast<int>((reference[i] >> shift) & 0xFF);
                worst = std::max(worst, std::abs(a - b));
            }
        }
        // worst is the largest difference in any single channel over all 480000 pixels.
        EXPECT_LE(worst, mode.tolerance);
        TearDown();
    }
}

}  // namespace
