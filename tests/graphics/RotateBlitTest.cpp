// The rotated blits against their rule, pixel for pixel: every target pixel whose centre, turned
// back about the box's centre and scaled, samples a pixel inside the source rectangle (and the
// picture) takes that pixel (copied, or blended by its alpha); every other pixel stays. The
// blitters visit only the pixels whose samples fall inside, so the cases cross the target's
// edges, the source rectangle's edges and the picture's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "graphics/BlitTables.h"
#include "tests/graphics/GraphicsTestSupport.h"

namespace {

using gt::GetPixel;

class RotateBlitTest : public ::testing::TestWithParam<std::tuple<gt::Mode, bool>> {
  protected:
    void SetUp() override { gt::UseMode(std::get<0>(GetParam())); }
    gt::Channels Ch() const { return gt::ChannelsOf(std::get<0>(GetParam()).format); }
    bool Mmx() const { return std::get<1>(GetParam()); }

    std::mt19937 rng{20261213};
};

// The sample of target pixel (px, py) in the source rectangle, in whole source pixels, or false
// when it falls outside the rectangle or the picture.
struct Mapping {
    int centre2X, centre2Y;  // the centre of the turn, in half pixels
    int sx, sy, sw, sh;
    int angle;
    double zoom;

    bool Sample(const CDirectDrawSurface& source, int px, int py, int* srcX, int* srcY) const {
        const int a = angle & 1023;
        const auto kx = static_cast<std::int64_t>(std::llround(cosTable[a] * 64.0 / zoom));
        const auto ky = static_cast<std::int64_t>(std::llround(sinTable[a] * 64.0 / zoom));
        const std::int64_t dx2 = 2 * std::int64_t{px} + 1 - centre2X;
        const std::int64_t dy2 = 2 * std::int64_t{py} + 1 - centre2Y;
        const std::int64_t u = (std::int64_t{sw} << 15) + ((dx2 * kx + dy2 * ky) >> 1);
        const std::int64_t v = (std::int64_t{sh} << 15) + ((dy2 * kx - dx2 * ky) >> 1);
        if (u < 0 || v < 0 || (u >> 16) >= sw || (v >> 16) >= sh) return false;
        *srcX = sx + static_cast<int>(u >> 16);
        *srcY = sy + static_cast<int>(v >> 16);
        return *srcX >= 0 && *srcY >= 0 && *srcX < source.Width() && *srcY < source.Height();
    }
};

// The target as the rule makes it from `before`.
std::vector<std::uint32_t> Expected(CDirectDrawSurface& target,
                                    const std::vector<std::uint32_t>& before,
                                    CDirectDrawSurface& source, const Mapping& m, bool blend,
                                    const gt::Channels& ch, bool mmx) {
    std::vector<std::uint32_t> out = before;
    for (int py = 0; py < target.Height(); ++py)
        for (int px = 0; px < target.Width(); ++px) {
            int x = 0, y = 0;
            if (!m.Sample(source, px, py, &x, &y)) continue;
            std::uint32_t& pixel = out[static_cast<std::size_t>(py * target.Width() + px)];
            const std::uint32_t in = GetPixel(source, x, y);
            pixel =
                blend ? gt::RefAlphaRun(ch, {pixel}, {in}, {source.alpha.Row(y)[x]}, mmx)[0] : in;
        }
    return out;
}

struct SpriteCase {
    int cx, cy;
    float size;
    int sx, sy, sw, sh;
    int angle;
};

// Inside, across each edge of the target, a frame of a row of frames, a rectangle reaching past
// the picture's right and bottom edges or starting before its left and top, square and long
// frames, small and large, and angles on and between the quarter turns.
const SpriteCase kSprites[] = {
    {30, 25, 16.0f, 0, 0, 12, 12, 0},     {30, 25, 16.0f, 0, 0, 12, 12, 256},
    {30, 25, 23.5f, 12, 0, 12, 12, 77},   {2, 3, 40.0f, 24, 0, 12, 12, 300},
    {58, 47, 40.0f, 0, 0, 12, 12, 900},   {30, -6, 31.0f, 12, 0, 12, 12, 512},
    {-4, 25, 31.0f, 0, 0, 12, 12, 640},   {30, 25, 44.0f, 4, 2, 36, 7, 131},
    {31, 20, 9.0f, 0, 0, 36, 12, 1023},   {30, 25, 20.0f, 30, 6, 12, 12, 200},
    {30, 25, 20.0f, -5, -3, 12, 12, 450}, {30, 25, 4.0f, 0, 0, 12, 12, 333},
    {30, 25, 96.0f, 12, 0, 12, 12, 123},  {-40, 25, 20.0f, 0, 0, 12, 12, 100},
};

TEST_P(RotateBlitTest, TurnedSpritesFollowTheirRule) {
    for (const SpriteCase& c : kSprites) {
        for (const bool blend : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << "sprite at " << c.cx << "," << c.cy << " size " << c.size << " angle "
                         << c.angle << " rect " << c.sx << "," << c.sy << " " << c.sw << "x" << c.sh
                         << (blend ? " blended" : " copied"));
            CDirectDrawSurface target, source;
            ASSERT_EQ(target.Create(60, 50), 0);
            ASSERT_EQ(source.Create(36, 12), 0);
            gt::Randomize(target, rng);
            gt::Randomize(source, rng);
            gt::SetPath(Mmx());
            const std::vector<std::uint32_t> before = gt::Snapshot(target);
            const Mapping m{2 * c.cx, 2 * c.cy, c.sx,    c.sy,
                            c.sw,     c.sh,     c.angle, c.size / std::max(c.sw, c.sh)};
            const BltResult result = blend ? target.RotateAlphaBlt(c.cx, c.cy, c.size, source, c.sx,
                                                                   c.sy, c.sw, c.sh, c.angle)
                                           : target.RotateBlt(c.cx, c.cy, c.size, source, c.sx,
                                                              c.sy, c.sw, c.sh, c.angle);
            if (result != BltResult::Done) {
                EXPECT_EQ(gt::Snapshot(target), before);
                continue;
            }
            EXPECT_EQ(gt::Snapshot(target),
                      Expected(target, before, source, m, blend, Ch(), Mmx()));
        }
    }
}

TEST_P(RotateBlitTest, TheTurnedScreenFollowsItsRule) {
    struct ScreenCase {
        int x, y, w, h, angle;
        float scale;
    };
    const ScreenCase cases[] = {
        {0, 0, 60, 50, 0, 1024.0f},     {0, 0, 60, 50, 37, 1024.0f}, {5, 3, 41, 29, 256, 800.0f},
        {-9, -4, 70, 61, 700, 1500.0f}, {0, 0, 60, 50, 999, 300.0f},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " scale " << c.scale);
        CDirectDrawSurface target, source;
        ASSERT_EQ(target.Create(60, 50), 0);
        ASSERT_EQ(source.Create(60, 50), 0);
        gt::Randomize(target, rng);
        gt::Randomize(source, rng);
        gt::SetPath(Mmx());
        const std::vector<std::uint32_t> before = gt::Snapshot(target);
        ASSERT_EQ(target.RotateZoomBlt(c.x, c.y, c.w, c.h, source, c.angle, c.scale),
                  BltResult::Done);
        // The rule holds inside the rectangle; outside it nothing changes.
        const Mapping m{2 * c.x + c.w, 2 * c.y + c.h, 0, 0, 60, 50, c.angle, c.scale / 1024.0};
        std::vector<std::uint32_t> expected =
            Expected(target, before, source, m, false, Ch(), Mmx());
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 60; ++x) {
                const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
                const auto i = static_cast<std::size_t>(y * 60 + x);
                if (!inside) expected[i] = before[i];
            }
        EXPECT_EQ(gt::Snapshot(target), expected);
    }
}

std::string CaseName(const testing::TestParamInfo<std::tuple<gt::Mode, bool>>& param) {
    return std::get<0>(param.param).Name() + (std::get<1>(param.param) ? "Mmx" : "Plain");
}

INSTANTIATE_TEST_SUITE_P(AllFormatsBothPaths, RotateBlitTest,
                         testing::Combine(testing::ValuesIn(gt::kModes), testing::Bool()),
                         CaseName);

}  // namespace
