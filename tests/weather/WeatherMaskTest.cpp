// The weather mask puts the scene back, inside the rectangles the particles behind it covered,
// exactly where its blue byte is 128 or more: a mask of many pieces per row (pieces of one pixel,
// pieces at both edges, the values 127 and 128 side by side) and rectangles inside, across the
// edges and outside the screen.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/weather/WeatherFixture.h"

namespace weather {
namespace {

class WeatherMaskTest : public WeatherTest {};

std::vector<std::uint8_t> PatchyMask() {
    std::mt19937 rng(7);
    std::vector<std::uint8_t> bgr(800 * 600 * 3, 0);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            std::uint8_t blue = 0;
            if (x == 0 || x == 799 || (x / 7 + y / 5) % 3 == 0) blue = 255;
            if (x % 50 == 20) blue = 128;
            if (x % 50 == 21) blue = 127;
            if (rng() % 13 == 0) blue = static_cast<std::uint8_t>(rng());
            bgr[(static_cast<std::size_t>(y) * 800 + x) * 3] = blue;
        }
    return bgr;
}

TEST_F(WeatherMaskTest, TheSceneComesBackExactlyWhereTheMaskStandsInFront) {
    const std::vector<std::uint8_t> bgr = PatchyMask();
    WriteBmp("patchy.bmp", 800, 600, bgr);
    CWeatherMask mask;
    ASSERT_TRUE(mask.Load("patchy.bmp", nullptr));
    // What the particles left: the new picture over the whole screen; the scene is the old one.
    screen.Blt(0, 0, 800, 600, newPic, 0, 0, BlendCopy);
    const std::vector<Rect> rects = {
        {10, 10, 90, 70},    {-30, -20, 15, 12}, {760, 580, 830, 640}, {400, 100, 401, 101},
        {50, 300, 750, 310}, {900, 10, 950, 40}, {60, 20, 120, 60}};
    mask.Restore(screen, oldPic, rects);

    const std::vector<std::uint8_t> got = Pixels(screen), scene = Pixels(oldPic),
                                    drawn = Pixels(newPic);
    int restored = 0, wrong = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            bool covered = false;
            for (const Rect& r : rects)
                covered = covered || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
            const bool back =
                covered && bgr[(static_cast<std::size_t>(y) * 800 + x) * 3] >= CWeatherMask::kFront;
            restored += back ? 1 : 0;
            const std::size_t i = (static_cast<std::size_t>(y) * 800 + x) * 4;
            for (std::size_t k = 0; k < 4; ++k)
                wrong += got[i + k] != (back ? scene[i + k] : drawn[i + k]) ? 1 : 0;
        }
    EXPECT_EQ(0, wrong);
    EXPECT_GT(restored, 1000);

    // Without the mask nothing is put back.
    mask.Clear();
    screen.Blt(0, 0, 800, 600, newPic, 0, 0, BlendCopy);
    mask.Restore(screen, oldPic, rects);
    EXPECT_EQ(Pixels(screen), drawn);
}

}  // namespace
}  // namespace weather
