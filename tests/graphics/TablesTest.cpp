// The process-wide tables, pixel format detection, and the hand-worked cases of the blend rules.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/BlitTables.h"
#include "graphics/DirectDrawManager.h"
#include "graphics/PixelFormat.h"
#include "tests/graphics/GraphicsTestSupport.h"

namespace {

// srcTable and mulTable truncate v * a / 255, and dstTable holds the rest of v. For v = 100 and a
// = 128, src is 50 (from 50.2) and dst is 50, while 100 * 127 / 255 truncates to 49, so dst is the
// plus-one case.
TEST(BlendTables, SourceAndDestinationAddUpToTheValue) {
    for (int v = 0; v < 256; ++v) {
        for (int a = 0; a < 256; ++a) {
            ASSERT_EQ(srcTable[v][a], v * a / 255) << v << "," << a;
            ASSERT_EQ(mulTable[a][v], v * a / 255) << v << "," << a;
            ASSERT_EQ(srcTable[v][a] + dstTable[v][a], v) << v << "," << a;
            int plain = v * (255 - a) / 255;
            ASSERT_TRUE(dstTable[v][a] == plain || dstTable[v][a] == plain + 1) << v << "," << a;
        }
    }
}

TEST(BlendTables, SineAndCosineAreTruncatedTimes1024) {
    struct Case {
        int index;
        int sine;
        int cosine;
    };
    // sin(2 pi / 8) * 1024 = 724.08; entries are truncated toward zero, also when negative.
    const Case cases[] = {{0, 0, 1024},    {128, 724, 724},   {256, 1024, 0},  {384, 724, -724},
                          {512, 0, -1024}, {640, -724, -724}, {768, -1024, 0}, {1, 6, 1023}};
    for (const Case& c : cases) {
        EXPECT_EQ(sinTable[c.index], c.sine) << c.index;
        EXPECT_EQ(cosTable[c.index], c.cosine) << c.index;
    }
    // At index 1, sin(2 pi / 1024) * 1024 = 6.28 and the cosine is 1023.98, which truncate to 6
    // and 1023. The full sweep checks every sine entry, but the cosine only at the listed indices.
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ(sinTable[i], static_cast<int>(std::trunc(std::sin(2 * M_PI * i / 1024) * 1024)));
}

TEST(BlendTables, NoiseIsTheLinearCongruentialSequence) {
    noiseState = 1;
    // 1 * 1103515245 + 12345 = 1103527590 = 0x41C67EA6; bits 16..23 are 0xC6.
    EXPECT_EQ(NextNoise(), 0xC6);
    EXPECT_EQ(noiseState, 1103527590u);
    // noiseState holds the full 32-bit state, and unsigned arithmetic wraps it, so the next value
    // is bits 16 to 23 of this product.
    std::uint32_t state = noiseState;
    state = state * 1103515245u + 12345u;
    EXPECT_EQ(NextNoise(), (state >> 16) & 0xFF);
}

TEST(BlendTables, MmxFlagComesFromTheProcessor) {
    // Setting 7, a value the probe never writes, lets the check show that constructing a CDIB
    // rewrote the flag.
    mmxFlag = 7;
    CDIB dib;  // construction probes the processor again
#if defined(__SSE2__)
    EXPECT_EQ(mmxFlag, __builtin_cpu_supports("mmx") ? 1 : 0);
#else
    EXPECT_EQ(mmxFlag, 0);
#endif
    EXPECT_EQ(ProbeMmx(), mmxFlag);
}

TEST(PixelFormats, DetectedFromBitCountAndMasks) {
    struct Case {
        int bits;
        std::uint32_t r, g, b;
        int code;
    };
    // Each code needs both the bit count and matching masks. A 32-bit layout with red and blue
    // swapped, 8 bits, 16-bit masks that match neither 565 nor 555, and 24 bits with 565 masks all
    // give 0.
    const Case cases[] = {
        {32, 0xFF0000, 0x00FF00, 0x0000FF, 8888}, {24, 0xFF0000, 0x00FF00, 0x0000FF, 888},
        {16, 0xF800, 0x07E0, 0x001F, 565},        {16, 0x7C00, 0x03E0, 0x001F, 555},
        {32, 0x0000FF, 0x00FF00, 0xFF0000, 0},    {8, 0, 0, 0, 0},
        {16, 0xF800, 0x07C0, 0x003E, 0},          {24, 0xF800, 0x07E0, 0x001F, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectPixelFormat(c.bits, c.r, c.g, c.b), c.code) << c.bits;
}

// Hand-worked values of the alpha rules: one 8-byte group of 8888 holding alpha 0, 255 and 128.
TEST(AlphaRules, MixedMmxGroupRoundsTheOpaqueAndTransparentPixelsDown) {
    for (int format : {888, 8888}) {
        for (bool mmx : {false, true}) {
            gt::UseMode({0, format});
            CDirectDrawSurface target, source;
            ASSERT_EQ(target.Create(8, 1), 0);
            ASSERT_EQ(source.Create(8, 1), 0);
            target.FillRect(0, 0, 8, 1, 200, 200, 200);
            source.FillRect(0, 0, 8, 1, 100, 100, 100);
            const std::uint8_t alphas[8] = {0, 255, 128, 128, 0, 0, 0, 0};
            std::copy(alphas, alphas + 8, source.alpha.Row(0));
            gt::SetPath(mmx);
            ASSERT_EQ(target.Blt(0, 0, 8, 1, source, 0, 0, BlendAlpha), BltResult::Done);
            // 8888: pixels 0 and 1 form the first group (mixed); 888: bytes 0..7 hold pixels 0..2.
            std::uint32_t transparent = mmx ? 199 : 200;  // 200 * 255 / 256 = 199.2
            std::uint32_t opaque = mmx ? 99 : 100;        // 100 * 255 / 256 = 99.6
            std::uint32_t half =
                mmx ? (200 * 127 + 100 * 128) / 256 : 100 * 128 / 255 + 200 - 200 * 128 / 255;
            EXPECT_EQ(gt::GetPixel(target, 0, 0) & 0xFF, transparent) << format << mmx;
            EXPECT_EQ(gt::GetPixel(target, 1, 0) & 0xFF, opaque) << format << mmx;
            EXPECT_EQ(gt::GetPixel(target, 2, 0) & 0xFF, half) << format << mmx;
            // The last group is all 0: the target stays exactly as it was.
            EXPECT_EQ(gt::GetPixel(target, 7, 0) & 0xFFFFFF, 0xC8C8C8u) << format << mmx;
        }
    }
}

TEST(AlphaRules, SixteenBitAlphaUsesAPrime) {
    // a = 1 becomes a' = 2: a white field over black gives 31 * 2 / 256 = 0; a = 255 gives a' =
    // 256, the source exactly; a = 0 leaves the target.
    struct Case {
        std::uint8_t alpha;
        std::uint32_t expected;
    };
    // In 555, 0x3DEF holds 15 in each five-bit field, 0x7BDE holds 30 and 0x7FFF holds 31, the
    // white source.
    const Case cases[] = {{0, 0x0000}, {1, 0x0000}, {128, 0x3DEF}, {254, 0x7BDE}, {255, 0x7FFF}};
    for (bool mmx : {false, true}) {
        gt::UseMode({0, 555});
        CDirectDrawSurface target, source;
        ASSERT_EQ(target.Create(9, 1), 0);
        ASSERT_EQ(source.Create(9, 1), 0);
        source.FillRect(0, 0, 9, 1, 255, 255, 255);
        for (const Case& c : cases) {
            target.FillRect(0, 0, 9, 1, 0, 0, 0);
            source.alpha.Fill(c.alpha);
            gt::SetPath(mmx);
            target.Blt(0, 0, 9, 1, source, 0, 0, BlendAlpha);
            for (int x = 0; x < 9; ++x)
                EXPECT_EQ(gt::GetPixel(target, x, 0), c.expected) << int(c.alpha) << mmx;
        }
    }
}

TEST(AlphaRules, ColourKeyIsPureGreenPerFormat) {
    struct Case {
        int format;
        std::uint32_t key;
        std::uint32_t nearKey;
    };
    // Each near value differs from pure green in one low bit. The 8888 key carries 0xAB in its top
    // byte and is still skipped, so the top byte is ignored when matching. A skipped pixel leaves
    // the target at 0.
    const Case cases[] = {{555, 0x03E0, 0x03E1},
                          {565, 0x07E0, 0x07C0},
                          {888, 0x00FF00, 0x00FE00},
                          {8888, 0xAB00FF00, 0x0000FF01},
                          {0, 0x00FF00, 0x01FF00}};
    for (const Case& c : cases) {
        gt::UseMode({c.format == 0 ? 1 : 0, c.format});
        CDirectDrawSurface target, source;
        ASSERT_EQ(target.Create(2, 1), 0);
        ASSERT_EQ(source.Create(2, 1), 0);
        gt::SetPixel(source, 0, 0, c.key);
        gt::SetPixel(source, 1, 0, c.nearKey);
        target.Blt(0, 0, 2, 1, source, 0, 0, BlendColorKey);
        EXPECT_EQ(gt::GetPixel(target, 0, 0), 0u) << c.format;
        EXPECT_EQ(gt::GetPixel(target, 1, 0), c.nearKey) << c.format;
    }
}

}  // namespace

namespace {

TEST(AlphaPlane, FillAndCopyAreClipped) {
    CAlphaPlane plane, other;
    ASSERT_EQ(plane.Create(5, 4), 0);
    ASSERT_EQ(other.Create(3, 3), 0);
    // The plane's storage starts on an 8-byte boundary.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(plane.bits) % 8, 0u);
    plane.Fill(9);
    plane.FillRect(-2, 3, 4, 5, 200);  // only (0..1, 3) is inside
    other.Fill(77);
    plane.CopyRect(3, -1, 9, 9, other, 0, 0);  // lands on columns 3..4, rows 0..1
    const std::uint8_t expected[4][5] = {
        {9, 9, 9, 77, 77}, {9, 9, 9, 77, 77}, {9, 9, 9, 9, 9}, {200, 200, 9, 9, 9}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(plane.Row(y)[x], expected[y][x]) << x << "," << y;
    // A zero width fails with 1 and leaves the plane uncreated, so the earlier 5 by 4 plane is
    // gone.
    EXPECT_EQ(plane.Create(0, 4), 1);
    EXPECT_FALSE(plane.IsCreated());
}

}  // namespace
