// Presenting the back buffer: only what was drawn, everything on paint, DIB mode and the fallback
// to it, the picture kept while the game is switched away.
#include <cstring>

#include "tests/display/GameWindowFixture.h"

namespace {

using Presented = platform::HeadlessSystem::PresentedRect;

// Unlike the drawing helpers of the screens, Draw writes raw bytes and marks the area itself, and
// PresentsAfter returns only the presents made after a remembered count.
class PresentTest : public GameWindowTest {
  protected:
    // Writes one byte pattern over a rectangle of the back buffer and marks it drawn.
    void Draw(int left, int top, int right, int bottom, std::uint8_t value) {
        CFrameBuffer& b = App().draw.backBuffer;
        // Bytes per pixel follow the format: 4 for 8888, 2 for 555 and 565, and 3 for any other
        // value, including the 0 of DIB pictures.
        const int bytes = b.pixelFormat == 8888                            ? 4
                          : (b.pixelFormat == 555 || b.pixelFormat == 565) ? 2
                                                                           : 3;
        for (int y = top; y < bottom; ++y) {
            // Each row starts at y * Pitch() plus left * bytes. Because memset repeats one byte,
            // 0xFF gives white in every format, and 0x80 in a 3-byte picture gives 0x808080.
            std::memset(b.Lock() + y * b.Pitch() + left * bytes, value,
                        static_cast<size_t>(right - left) * bytes);
        }
        // Writing bytes alone marks nothing as drawn. AddDirty is what makes the next frame
        // present this rectangle.
        b.AddDirty(Rect{left, top, right, bottom});
    }
    std::vector<Presented> PresentsAfter(size_t count) {
        const auto& all = Headless().Presents();
        return {all.begin() + static_cast<std::ptrdiff_t>(count), all.end()};
    }
};

TEST_F(PresentTest, OnlyTheDrawnRectangleIsPresentedAndPaintPresentsEverything) {
    for (int format : {platform::kPixels8888, platform::kPixels565}) {
        SCOPED_TRACE(format);
        Start(Options([format](WindowOptions& o) { o.pixelFormat = format; }));
        EXPECT_EQ(format, App().draw.backBuffer.pixelFormat);
        Frame();
        size_t seen = Headless().Presents().size();
        Frame();
        EXPECT_TRUE(PresentsAfter(seen).empty());
        Draw(10, 20, 30, 40, 0xFF);
        Draw(100, 5, 110, 25, 0xFF);
        Frame();
        // The two marked rectangles come out as one present of their bounding rectangle.
        EXPECT_EQ((std::vector<Presented>{{10, 5, 110, 40}}), PresentsAfter(seen));
        EXPECT_EQ(0xFFFFFFu, Headless().Screen()[20 * 800 + 10]);
        seen = Headless().Presents().size();
        Frame();
        EXPECT_TRUE(PresentsAfter(seen).empty());
        // Paint presents the whole picture, even though nothing is marked.
        Send(platform::WM_PAINT);
        EXPECT_EQ((std::vector<Presented>{{0, 0, 800, 600}}), PresentsAfter(seen));
        // While a movie plays it draws into the window itself.
        App().draw.movieActive = 1;
        Draw(0, 0, 8, 8, 0x40);
        seen = Headless().Presents().size();
        Frame();
        // While a movie plays, the marked square is not presented.
        EXPECT_TRUE(PresentsAfter(seen).empty());
        TearDown();
    }
}

TEST_F(PresentTest, DibModePresentsTheWholePictureEveryFrame) {
    Start(Options([](WindowOptions& o) { o.dibSwitch = true; }));
    EXPECT_EQ(0, App().draw.backBuffer.pixelFormat);
    // The primary's format is read from primaryFormat here.
    EXPECT_EQ(0, App().draw.primaryFormat);
    const size_t seen = Headless().Presents().size();
    Frame();
    Frame();
    EXPECT_EQ((std::vector<Presented>{{0, 0, 800, 600}, {0, 0, 800, 600}}), PresentsAfter(seen));
}

TEST_F(PresentTest, ADisplayWithoutAUsableFormatFallsBackToDibPictures) {
    Start(Options([](WindowOptions& o) { o.pixelFormat = 0; }));
    // A pixel format of 0 falls back to DIB pictures whose back buffer still has pixels.
    EXPECT_EQ(0, App().draw.backBuffer.pixelFormat);
    EXPECT_TRUE(App().draw.backBuffer.HasPixels());
    EXPECT_EQ(std::vector<std::string>{"msgbox\t\tSecondarySurfaceの作成に失敗-2005532417\tOK"},
              LogLines("msgbox"));
    Draw(0, 0, 4, 4, 0x80);
    Frame();
    // The 3-byte fallback picture is presented as 0x808080 at pixel (0, 0).
    EXPECT_EQ(0x808080u, Headless().Screen()[0]);
}

TEST_F(PresentTest, ThePictureSavedOnSwitchingAwayComesBackAfterADisplayChange) {
    Start();
    Draw(0, 0, 800, 600, 0x33);
    Frame();
    Send(platform::WM_ACTIVATEAPP, 0);
    Draw(0, 0, 800, 600, 0x00);  // the display lost the picture
    Send(platform::WM_DISPLAYCHANGE);
    Frame();
    // Pixel (799, 599) shows the 0x33 picture saved on switching away, not the zeros written
    // afterwards.
    EXPECT_EQ(0x333333u, Headless().Screen()[599 * 800 + 799]);
    const auto log = LogLines("log");
    const std::vector<std::string> lines = {"log\tCDraw::WndProcに", "log\tWM_DISPLAYCHANGE",
                                            "log\tが来たよ"};
    // The three log lines must appear next to each other in this order.
    EXPECT_NE(log.end(), std::search(log.begin(), log.end(), lines.begin(), lines.end()));
}

}  // namespace
