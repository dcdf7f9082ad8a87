/*
 * Tests the font rasterizer. Windows face names given in Shift JIS resolve to installed Japanese
 * font files. RasterizeGlyph returns a one-bit mask per character, cached by face, size, weight
 * and text, so a repeated request gives back the same object without rendering again.
 * GlyphsRendered counts actual renders, which is how the cache is observed.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/FontRasterizer.h"
#include "res/Text.h"

namespace platform {
namespace {

// Counts inked pixels. Every bit is 0 or 1, so the sum is the pixel count.
int Ink(const GlyphMask& m) {
    int n = 0;
    for (auto b : m.bits) n += b;
    return n;
}

TEST(FontRasterizer, WindowsFacesMapToJapaneseFaces) {
    // Debian installs the IPA faces under both their own and the "fonts-japanese-*" names.
    const std::string gothic(ResolveFontFile(res::Sjis(u8"ＭＳ ゴシック")));
    const std::string mincho(ResolveFontFile(res::Sjis(u8"ＭＳ 明朝")));
    EXPECT_TRUE(gothic.find("ipag") != std::string::npos ||
                gothic.find("gothic") != std::string::npos)
        << gothic;
    EXPECT_TRUE(mincho.find("ipam") != std::string::npos ||
                mincho.find("mincho") != std::string::npos)
        << mincho;
    EXPECT_FALSE(ResolveFontFile("NoSuchFace-At:All").empty());  // falls back to a Japanese face
}

TEST(FontRasterizer, MasksAreOneBitCellsWithCachedResults) {
    const std::string face = res::Sjis(u8"ＭＳ ゴシック");
    const GlyphMask& a = RasterizeGlyph(face, 20, 400, res::Sjis(u8"あ"));
    ASSERT_GT(Ink(a), 20);
    // A full-width character advances the whole 20-pixel size, while "A" below advances half of
    // it, 10.
    EXPECT_EQ(a.advance, 20);
    for (auto b : a.bits) EXPECT_LE(b, 1);
    // The glyph sits inside its 20-pixel cell.
    EXPECT_GE(a.top, 0);
    // top + height may reach 21, one row of slack past the cell.
    EXPECT_LE(a.top + a.height, 21);
    EXPECT_EQ(RasterizeGlyph(face, 20, 400, "A").advance, 10);

    const std::uint64_t before = GlyphsRendered();
    // The same arguments give the same reference and no new render.
    EXPECT_EQ(&RasterizeGlyph(face, 20, 400, res::Sjis(u8"あ")), &a);
    EXPECT_EQ(GlyphsRendered(), before);

    // Weight 1000 is a separate cache entry, rendered once, one pixel wider and with more ink than
    // weight 400.
    const GlyphMask& bold = RasterizeGlyph(face, 20, 1000, res::Sjis(u8"あ"));
    EXPECT_EQ(GlyphsRendered(), before + 1);
    EXPECT_EQ(bold.width, a.width + 1);
    EXPECT_GT(Ink(bold), Ink(a));
    // Doubling the size more than doubles the ink, as the inked area grows roughly with the square
    // of the size.
    EXPECT_GT(Ink(RasterizeGlyph(face, 40, 400, res::Sjis(u8"あ"))), Ink(a) * 2);
}

TEST(FontRasterizer, NothingForBadInput) {
    // A zero size or empty text gives an empty mask. A space may give a mask, but with no set bit.
    EXPECT_TRUE(RasterizeGlyph("x", 0, 400, "A").bits.empty());
    EXPECT_TRUE(RasterizeGlyph("x", 20, 400, "").bits.empty());
    EXPECT_EQ(Ink(RasterizeGlyph("x", 20, 400, " ")), 0);  // a space has no ink
}

}  // namespace
}  // namespace platform
