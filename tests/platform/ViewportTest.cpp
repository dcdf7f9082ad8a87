// Where the picture stands in a window and how points map between the two.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Viewport.h"

namespace {

using platform::ViewRect;

TEST(ViewportTest, ThePictureIsFittedAspectKeptAndCentred) {
    struct Case {
        ViewRect area;
        bool integer;
        ViewRect want;
    };
    const Case cases[] = {
        {{0, 0, 800, 600}, false, {0, 0, 800, 600}},
        {{0, 20, 800, 600}, false, {0, 20, 800, 600}},
        {{0, 0, 1600, 1200}, false, {0, 0, 1600, 1200}},
        {{0, 0, 1600, 1200}, true, {0, 0, 1600, 1200}},
        // Wider than 4:3: bands left and right.
        {{0, 0, 1600, 1000}, false, {133, 0, 1333, 1000}},
        {{0, 0, 1600, 1000}, true, {400, 200, 800, 600}},
        // Taller: bands above and below; the height rounded to the nearest pixel.
        {{0, 0, 1001, 1000}, false, {0, 124, 1001, 751}},
        {{0, 0, 1001, 777}, false, {0, 13, 1001, 751}},
        {{0, 0, 2500, 1900}, true, {50, 50, 2400, 1800}},
        {{0, 0, 2500, 1900}, false, {0, 12, 2500, 1875}},
        // Smaller than the picture: shrunk even with whole factors asked for.
        {{0, 0, 400, 400}, true, {0, 50, 400, 300}},
        {{10, 30, 0, 0}, false, {10, 30, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.want, platform::FitPicture(c.area, 800, 600, c.integer))
            << c.area.w << "x" << c.area.h << (c.integer ? " integer" : "");
    }
}

TEST(ViewportTest, WindowPointsMapToThePicturePixelTheyShow) {
    struct Case {
        int window;
        int origin;
        int shown;
        int picture;
    };
    const Case cases[] = {
        {0, 0, 1600, 0},        {1, 0, 1600, 0},   {2, 0, 1600, 1},      {1599, 0, 1600, 799},
        {1600, 0, 1600, 800},   {-1, 0, 1600, -1}, {132, 133, 1333, -1}, {133, 133, 1333, 0},
        {1465, 133, 1333, 799}, {5, 0, 400, 10},   {20, 20, 800, 0},     {19, 20, 800, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.picture, platform::WindowToPicture(c.window, c.origin, c.shown, 800))
            << c.window << " in " << c.origin << "+" << c.shown;
    }
}

TEST(ViewportTest, APicturePointMapsToAWindowPointThatMapsBack) {
    for (const int shown : {800, 801, 1333, 1600, 1601, 2400, 3000}) {
        for (int p = 0; p < 800; ++p) {
            const int w = platform::PictureToWindow(p, 7, shown, 800);
            ASSERT_EQ(p, platform::WindowToPicture(w, 7, shown, 800)) << p << " at " << shown;
        }
    }
    // At 2x the pointer stands on the first of the two window pixels a picture pixel covers.
    EXPECT_EQ(2 * 123, platform::PictureToWindow(123, 0, 1600, 800));
    EXPECT_EQ(20 + 123, platform::PictureToWindow(123, 20, 800, 800));
    // Shrunk, a picture pixel no window pixel shows maps to the next one that shows another.
    for (int p = 0; p < 800; ++p) {
        const int w = platform::PictureToWindow(p, 0, 400, 800);
        EXPECT_EQ(p / 2 + (p % 2), w) << p;
    }
}

TEST(ViewportTest, ASharpScaleRepeatsEachPixelAndTheBandsStayBlack) {
    const std::vector<std::uint32_t> picture = {0x010203, 0x040506, 0x070809,
                                                0x0A0B0C, 0x0D0E0F, 0x101112};
    const ViewRect view = platform::FitPicture({0, 0, 8, 4}, 3, 2, true);
    ASSERT_EQ((ViewRect{1, 0, 6, 4}), view);
    const std::vector<std::uint32_t> shown =
        platform::ScalePicture(picture, 3, 2, view, 8, 4, false);
    const std::vector<std::uint32_t> want = {
        0, 0x010203, 0x010203, 0x040506, 0x040506, 0x070809, 0x070809, 0,
        0, 0x010203, 0x010203, 0x040506, 0x040506, 0x070809, 0x070809, 0,
        0, 0x0A0B0C, 0x0A0B0C, 0x0D0E0F, 0x0D0E0F, 0x101112, 0x101112, 0,
        0, 0x0A0B0C, 0x0A0B0C, 0x0D0E0F, 0x0D0E0F, 0x101112, 0x101112, 0,
    };
    EXPECT_EQ(want, shown);
}

TEST(ViewportTest, ASmoothScaleBlendsNeighboursAndKeepsFlatAreasFlat) {
    // Black and white columns, 2 x 1, shown 4 x 1: the window pixels step from black to white.
    const std::vector<std::uint32_t> stripes = {0x000000, 0xFFFFFF};
    const std::vector<std::uint32_t> shown =
        platform::ScalePicture(stripes, 2, 1, {0, 0, 4, 1}, 4, 1, true);
    ASSERT_EQ(4u, shown.size());
    EXPECT_EQ(0x000000u, shown[0]);
    EXPECT_EQ(0xFFFFFFu, shown[3]);
    EXPECT_LT(shown[1] & 0xFF, shown[2] & 0xFF);
    EXPECT_GT(shown[1] & 0xFF, 0u);
    EXPECT_LT(shown[2] & 0xFF, 0xFFu);
    // A flat picture stays flat at any size.
    const std::vector<std::uint32_t> flat(6, 0x336699);
    for (const std::uint32_t pixel : platform::ScalePicture(flat, 3, 2, {0, 0, 7, 5}, 7, 5, true))
        EXPECT_EQ(0x336699u, pixel);
}

}  // namespace
