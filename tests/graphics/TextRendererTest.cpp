/*
 * Tests CTextRenderer drawing into a CDirectDrawSurface once for each pixel mode in gt::kModes,
 * plus one run into a CDIB. Each parameterised test sets the mode with gt::UseMode before it
 * creates an 80 x 40 surface, draws Shift-JIS text made by S, and then inspects gt::Snapshot pixel
 * vectors and the surface's alpha plane. Most checks count pixels rather than compare exact
 * pictures: pixels that changed, pixels equal to a packed colour, or alpha values inside a range.
 */
#include <gtest/gtest.h>

#include <string>

#include "graphics/DirectDrawSurface.h"
#include "graphics/TextRenderer.h"
#include "platform/FontRasterizer.h"
#include "res/Text.h"
#include "tests/graphics/GraphicsTestSupport.h"

namespace {

// Converts a UTF-8 literal with res::Sjis, so all non-ASCII test text reaches the renderer as
// these bytes.
std::string S(std::u8string_view utf8) {
    return res::Sjis(utf8);
}

class TextRendererTest : public ::testing::TestWithParam<gt::Mode> {
  protected:
    // The mode for this parameter is set before Create, so the surface is made under that mode; a
    // non-zero result from Create aborts the test.
    void SetUp() override {
        gt::UseMode(GetParam());
        ASSERT_EQ(surface.Create(80, 40), 0);
    }
    // The channel layout of this parameter's format, which PackColour and Part need to build or
    // split packed pixels.
    gt::Channels ch() const { return gt::ChannelsOf(GetParam().format); }
    // Counts positions whose packed value differs from `before`; `before` must be a snapshot of
    // this same surface, because it is indexed with the new snapshot's size.
    int Changed(const std::vector<std::uint32_t>& before) {
        const auto after = gt::Snapshot(surface);
        int n = 0;
        for (std::size_t i = 0; i < after.size(); ++i) n += after[i] != before[i];
        return n;
    }
    CDirectDrawSurface surface;
    CTextRenderer text;
};

// The asserted ranges are style 0 to 6, weight 0 to 1000 and colour parts 0 to 255, and a negative
// cell width reads back as 0; SetWeight(30) already reads back as 1000.
TEST_P(TextRendererTest, SettingsAreClamped) {
    text.SetStyle(9);
    EXPECT_EQ(text.style, 6);
    text.SetStyle(-2);
    EXPECT_EQ(text.style, 0);
    text.SetWeight(30);
    EXPECT_EQ(text.weight, 1000);
    text.SetWeight(-5);
    EXPECT_EQ(text.weight, 0);
    text.SetColor(300, -1, 7);
    EXPECT_EQ(text.red, 255);
    EXPECT_EQ(text.green, 0);
    text.SetSize(-1, 12);
    EXPECT_EQ(text.cellWidth, 0);
    EXPECT_EQ(text.cellHeight, 12);
}

// All three styles together leave every pixel as it was, while style 0 on the same surface then
// changes more than 20 pixels, which shows the blank result comes from the styles.
TEST_P(TextRendererTest, StylesOneFiveAndSixDrawNothing) {
    const auto before = gt::Snapshot(surface);
    for (int style : {1, 5, 6}) {
        text.SetStyle(style);
        text.DrawString(surface, S(u8"あいう"));
    }
    EXPECT_EQ(Changed(before), 0);
    text.SetStyle(0);
    text.DrawString(surface, S(u8"あ"));
    EXPECT_GT(Changed(before), 20);
}

// Style 0 writes only the exact packed text colour with alpha 255, so no pixel is partly covered,
// and DrawString leaves text.x at its start.
TEST_P(TextRendererTest, PlainGlyphsInTheTextColourWithMonospacedAdvances) {
    text.SetColor(250, 130, 10);
    text.SetPosition(2, 3);
    text.DrawString(surface, S(u8"あAあ"));
    const auto whole = gt::Snapshot(surface);
    EXPECT_EQ(text.x, 2);  // the position is kept
    const std::uint32_t colour = gt::PackColour(ch(), 250, 130, 10);
    int ink = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 80; ++x) {
            const std::uint32_t p = whole[y * 80 + x];
            if (p == 0) continue;
            EXPECT_EQ(p, colour);
            EXPECT_EQ(surface.alpha.Row(y)[x], 255);
            ++ink;
        }
    }
    EXPECT_GT(ink, 50);
    // Character by character at x, x + 20 and x + 30 gives the same picture.
    CDirectDrawSurface single;
    ASSERT_EQ(single.Create(80, 40), 0);
    // A two-byte character advances 20 pixels and the one-byte A advances 10: 2 + 20 = 22 and 22 +
    // 10 = 32.
    const std::pair<int, std::string> parts[] = {{2, S(u8"あ")}, {22, "A"}, {32, S(u8"あ")}};
    for (const auto& [px, c] : parts) {
        text.SetPosition(px, 3);
        text.DrawCharacter(single, c);
    }
    EXPECT_EQ(gt::Snapshot(single), whole);
}

// On a surface with alpha 0 everywhere, style 2 keeps the exact colour in each touched pixel and
// puts its coverage only in the alpha plane, never below 143.
TEST_P(TextRendererTest, AntialiasOnTransparentSurfaceKeepsTheColour) {
    text.SetStyle(2);
    text.SetColor(200, 100, 50);
    text.DrawString(surface, S(u8"あ"));
    const std::uint32_t colour = gt::PackColour(ch(), 200, 100, 50);
    int touched = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 80; ++x) {
            const std::uint8_t a = surface.alpha.Row(y)[x];
            if (a == 0) continue;
            ++touched;
            EXPECT_GE(a, 143);
            EXPECT_EQ(gt::GetPixel(surface, x, y), colour);
        }
    }
    EXPECT_GT(touched, 20);
    // Over opaque text of another colour: colours blend and the alpha stays 255.
    CDirectDrawSurface opaque;
    ASSERT_EQ(opaque.Create(80, 40), 0);
    // With alpha already at 255 the coverage cannot go into alpha, so edge pixels mix white with
    // the zeroed surface and at least one lands between the two.
    opaque.alpha.Fill(255);
    text.SetColor(255, 255, 255);
    text.DrawString(opaque, S(u8"あ"));
    bool partial = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x) {
            EXPECT_EQ(opaque.alpha.Row(y)[x], 255);
            const std::uint32_t p = gt::GetPixel(opaque, x, y);
            partial = partial || (p != 0 && p != gt::PackColour(ch(), 255, 255, 255));
        }
    EXPECT_TRUE(partial);
}

// On an opaque blue fill, styles 3 and 4 both give white stroke pixels and dark ring pixels; they
// differ in alpha, where style 3 leaves every touched pixel at 255 and style 4 has some between 31
// and 254.
TEST_P(TextRendererTest, EdgedStylesDrawRingsAroundTheGlyph) {
    text.SetColor(255, 255, 255);
    for (int style : {3, 4}) {
        CDirectDrawSurface s;
        ASSERT_EQ(s.Create(80, 40), 0);
        s.FillRect(0, 0, 80, 40, 0, 0, 255);
        text.SetStyle(style);
        text.SetPosition(10, 10);
        text.DrawString(s, S(u8"口"));
        int white = 0, dark = 0, minAlpha = 255;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 80; ++x) {
                const std::uint8_t a = s.alpha.Row(y)[x];
                if (a == 0) continue;
                minAlpha = std::min<int>(minAlpha, a);
                const std::uint32_t p = gt::GetPixel(s, x, y);
                white += p == gt::PackColour(ch(), 255, 255, 255);
                dark += gt::Part(ch(), p, 0) < gt::PartMax(ch(), 0) / 2;
            }
        }
        EXPECT_GT(white, 10) << style;
        EXPECT_GT(dark, 10) << style;  // the black ring around the strokes
        EXPECT_EQ(minAlpha == 255, style == 3) << style;
        if (style == 4) {
            EXPECT_GE(minAlpha, 31);
        }
    }
}

TEST_P(TextRendererTest, CellsAreClippedAndBoldIsHeavier) {
    text.SetStyle(4);
    // These two draws push cells past the top-left and bottom-right edges; they only have to
    // complete, and any ink they leave is part of the later snapshot.
    text.SetPosition(-15, -12);
    text.DrawString(surface, S(u8"あい"));
    text.SetPosition(70, 30);
    text.DrawString(surface, S(u8"あい"));
    text.SetStyle(0);
    auto ink = [&](int weight) {
        CDirectDrawSurface s;
        EXPECT_EQ(s.Create(40, 40), 0);
        text.SetWeight(weight);
        text.SetPosition(0, 0);
        text.DrawString(s, S(u8"あ"));
        int n = 0;
        for (auto p : gt::Snapshot(s)) n += p != 0;
        return n;
    };
    // Weight 10 colours more pixels of a fresh 40 x 40 surface than weight 0.
    EXPECT_GT(ink(10), ink(0));
    // A cell too large for the work bitmaps draws nothing.
    const auto before = gt::Snapshot(surface);
    text.SetWeight(0);
    // Cells of 100000 x 20 and 20 x 2000000000 are requested; the second product, 40,000,000,000,
    // is beyond a 32-bit int, and neither draw may change a pixel.
    for (auto [w, h] : {std::pair{100000, 20}, {20, 2000000000}}) {
        text.SetSize(w, h);
        text.SetStyle(4);
        text.SetPosition(0, 0);
        text.DrawString(surface, S(u8"あ"));
    }
    EXPECT_EQ(Changed(before), 0);
}

std::string ModeName(const testing::TestParamInfo<gt::Mode>& mode) {
    return mode.param.Name();
}
// Runs every TEST_P once for each entry of gt::kModes, named by Mode::Name through ModeName.
INSTANTIATE_TEST_SUITE_P(Formats, TextRendererTest, ::testing::ValuesIn(gt::kModes), ModeName);

TEST(TextRendererDc, DeviceContextStyles) {
    gt::UseMode({1, 0});
    CTextRenderer text;
    text.SetColor(255, 0, 0);
    for (int style : {0, 2, 3, 4}) {
        CDIB dc;
        ASSERT_EQ(dc.CreateBlank(60, 40), 0);
        // The DIB holds 3 bytes a pixel, so 60 pixels make 180 bytes a row, all set to 100 as a
        // grey background.
        for (int y = 0; y < 40; ++y) std::fill(dc.Row(y), dc.Row(y) + 180, 100);
        text.SetStyle(style);
        text.SetPosition(5, 5);
        text.DrawCharacter(dc, S(u8"口"));
        int red = 0, dark = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 60; ++x) {
                const std::uint8_t* p = dc.Row(y) + x * 3;
                // Byte 2 is read as red and byte 1 as green, so a pure red stroke reads 255 and 0.
                red += p[2] == 255 && p[1] == 0;
                dark += p[2] < 100;  // only a black ring lowers the red
            }
        }
        EXPECT_GT(red, 10) << style;
        // Only the edged styles 3 and 4 may produce a pixel whose red falls under the background's
        // 100; styles 0 and 2 must not.
        EXPECT_EQ(dark > 0, style == 3 || style == 4) << style;
        // For every style, drawing to the DIB leaves its alpha plane at 0 at (10, 10).
        EXPECT_EQ(dc.alpha.Row(10)[10], 0);
    }
}

}  // namespace
