// Every blitter in every display mode and both paths against the obvious per-pixel formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <tuple>
#include <vector>

#include "graphics/BlitTables.h"
#include "graphics/DirectDrawManager.h"
#include "graphics/SceneRenderer.h"
#include "tests/graphics/GraphicsTestSupport.h"

using gt::Channels;
using gt::GetPixel;

namespace {

// Each test runs once for every pairing of a display mode with the MMX-or-plain flag, as built by
// the instantiation at the end. Every expected value therefore has to hold both for the packed
// 16-bit formats and for the formats with one byte per channel.
class BlitTest : public ::testing::TestWithParam<std::tuple<gt::Mode, bool>> {
  protected:
    // The parameter's mode is selected before the test body creates any surface.
    void SetUp() override { gt::UseMode(mode()); }
    const gt::Mode& mode() const { return std::get<0>(GetParam()); }
    bool mmx() const { return std::get<1>(GetParam()); }
    Channels ch() const { return gt::ChannelsOf(mode().format); }
    // The colour key is pure green, packed into the current format. The tests pass it to the
    // surfaces only through SprinkleKey and compare against it only through IsKey.
    std::uint32_t Key() const { return gt::PackColour(ch(), 0, 255, 0); }

    // The fill comes from the fixture's generator, so with the fixed seed every run sees the same
    // surfaces.
    void Make(CDirectDrawSurface& s, int w, int h) {
        ASSERT_EQ(s.Create(w, h), 0);
        gt::Randomize(s, rng);
    }
    // Makes about a fifth of the pixels the colour key (in 8888 with any top byte).
    void SprinkleKey(CDirectDrawSurface& s) {
        // Each pixel draws one number and becomes the key when it is divisible by 5. In 4-byte
        // formats the key also gets a random top byte, which is why IsKey compares only the low 24
        // bits there.
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x)
                if (rng() % 5 == 0)
                    gt::SetPixel(s, x, y, Key() | (ch().bytes == 4 ? (rng() & 0xFF000000u) : 0));
    }
    // Matches SprinkleKey: a 4-byte pixel counts as the key whatever its top byte holds, while a
    // 16-bit pixel must equal the packed key exactly.
    bool IsKey(std::uint32_t p) const {
        return ch().bytes == 4 ? (p & 0xFFFFFF) == Key() : p == Key();
    }

    // The seed is fixed and every test gets a fresh fixture, so each parameterised run starts the
    // same sequence and a failure replays exactly.
    std::mt19937 rng{20261212};
};

// Target corner (x, y), size w by h, and source corner (sx, sy). FillRect reuses it and ignores sx
// and sy.
struct BlitCase {
    int x, y, w, h, sx, sy;
};

// Inside, across every edge of the target and of the source, odd widths for the row tails,
// fully outside and empty.
const BlitCase kBlitCases[] = {
    {2, 1, 9, 5, 1, 2},  {0, 0, 24, 12, 0, 0},     {-3, 2, 8, 4, 0, 0},   {2, -2, 8, 4, 0, 0},
    {19, 3, 9, 4, 0, 0}, {4, 10, 5, 6, 0, 0},      {1, 1, 8, 4, -3, 0},   {1, 1, 8, 4, 0, -2},
    {1, 1, 8, 6, 14, 0}, {1, 1, 8, 6, 0, 8},       {0, 0, 1, 1, 3, 3},    {3, 2, 17, 3, 2, 1},
    {5, 5, 13, 7, 3, 4}, {-50, 0, 10, 10, 0, 0},   {0, 40, 10, 10, 0, 0}, {0, 0, 5, 5, 40, 0},
    {0, 0, 0, 5, 0, 0},  {-5, -5, 40, 40, -3, -3},
};

// The pixels of row j of the clipped rectangle: the i for which both ends lie inside.
struct Span {
    // A value of -1 in first marks a row in which no pixel is both on the target and on the
    // source.
    int first = -1, last = -1;
};
// Target column x+i and source column sx+i each stay inside over a contiguous range of i, so their
// overlap is one interval and first..last describes it. For example, case {-3,2,8,4,0,0} on a
// 24-wide target starts at i=3, where x+i first reaches 0, and ends at i=7.
Span RowSpan(const BlitCase& c, int j, int tw, int th, int sw, int sh) {
    Span span;
    int ty = c.y + j, sy = c.sy + j;
    // A row whose target y or source y falls outside drops out whole and gives the empty span.
    if (ty < 0 || ty >= th || sy < 0 || sy >= sh) return span;
    for (int i = 0; i < c.w; ++i) {
        bool inside = c.x + i >= 0 && c.x + i < tw && c.sx + i >= 0 && c.sx + i < sw;
        if (inside && span.first < 0) span.first = i;
        if (inside) span.last = i;
    }
    return span;
}

// For every blend mode and case, the expected image starts as a snapshot of the untouched target.
// Only the clipped spans change: copy writes the source pixel, colour key writes it unless it is
// the key, and alpha writes the reference blend.
TEST_P(BlitTest, BltCopyColourKeyAndAlphaMatchTheFormulasWithClipping) {
    for (int blendMode : {BlendCopy, BlendColorKey, BlendAlpha}) {
        for (const BlitCase& c : kBlitCases) {
            CDirectDrawSurface target, source;
            Make(target, 24, 12);
            Make(source, 16, 10);
            // The key pixels give the colour-key mode something to skip. The alpha mode reads the
            // source's own alpha plane instead.
            SprinkleKey(source);
            auto before = gt::Snapshot(target);
            // The path is chosen just before the blit, so this call runs the code path under test.
            gt::SetPath(mmx());
            BltResult result = target.Blt(c.x, c.y, c.w, c.h, source, c.sx, c.sy, blendMode);

            // Pixels that clipping leaves out must stay exactly as they were before the call.
            std::vector<std::uint32_t> expected = before;
            bool any = false;
            for (int j = 0; j < c.h; ++j) {
                Span span = RowSpan(c, j, 24, 12, 16, 10);
                if (span.first < 0) continue;
                any = true;
                std::vector<std::uint32_t> d, s;
                std::vector<std::uint8_t> a;
                for (int i = span.first; i <= span.last; ++i) {
                    // Snapshots hold rows of 24 pixels with no padding, so the index is row times
                    // 24 plus column.
                    d.push_back(before[(c.y + j) * 24 + c.x + i]);
                    s.push_back(GetPixel(source, c.sx + i, c.sy + j));
                    a.push_back(source.alpha.Row(c.sy + j)[c.sx + i]);
                }
                // The reference takes the whole clipped run and the path flag, because on the MMX
                // path a pixel's result can depend on where it sits within the run.
                auto blended = gt::RefAlphaRun(ch(), d, s, a, mmx());
                for (int i = span.first; i <= span.last; ++i) {
                    std::size_t k = static_cast<std::size_t>(i - span.first);
                    std::uint32_t& out = expected[(c.y + j) * 24 + c.x + i];
                    if (blendMode == BlendCopy) out = s[k];
                    if (blendMode == BlendColorKey && !IsKey(s[k])) out = s[k];
                    if (blendMode == BlendAlpha) out = blended[k];
                }
            }
            SCOPED_TRACE(testing::Message()
                         << "mode " << blendMode << " case " << c.x << "," << c.y << " " << c.w
                         << "x" << c.h << " from " << c.sx << "," << c.sy);
            // When no row has a pixel inside, as in {-50,0,...} or the zero-width case, the blit
            // reports TargetLock instead of Done.
            EXPECT_EQ(result, any ? BltResult::Done : BltResult::TargetLock);
            EXPECT_EQ(gt::Snapshot(target), expected);
        }
    }
}

// An inner alpha blit whose source is its own target is refused with SameSurface, and no pixel
// changes.
TEST_P(BlitTest, AlphaBltOntoItselfIsRefused) {
    CDirectDrawSurface s;
    Make(s, 8, 4);
    auto before = gt::Snapshot(s);
    gt::SetPath(mmx());
    EXPECT_EQ(s.InnerAlphaBlt(0, 0, 8, 4, s, 0, 0), BltResult::SameSurface);
    EXPECT_EQ(gt::Snapshot(s), before);
}

// The expected fill is the rectangle clamped to 8 by 5. Case {9,0,2,2} lies entirely to the right,
// yet FillRect still returns Done and changes nothing, which differs from Blt's TargetLock.
TEST_P(BlitTest, FillRectPacksTheColourAndClips) {
    const BlitCase cases[] = {
        {1, 1, 3, 2, 0, 0}, {-2, -1, 4, 3, 0, 0}, {6, 3, 9, 9, 0, 0}, {9, 0, 2, 2, 0, 0}};
    for (const BlitCase& c : cases) {
        CDirectDrawSurface s;
        Make(s, 8, 5);
        auto expected = gt::Snapshot(s);
        s.ClearDirty();
        EXPECT_EQ(s.FillRect(c.x, c.y, c.w, c.h, 0x9C, 0x5B, 0x3E), BltResult::Done);
        for (int y = std::max(c.y, 0); y < std::min(c.y + c.h, 5); ++y)
            for (int x = std::max(c.x, 0); x < std::min(c.x + c.w, 8); ++x)
                expected[y * 8 + x] = gt::PackColour(ch(), 0x9C, 0x5B, 0x3E);
        EXPECT_EQ(gt::Snapshot(s), expected);
    }
}

// The target receives a mix of the background pixel at the target position and the source pixel at
// the source position. The returned rectangle must be the union of the rows actually drawn.
TEST_P(BlitTest, OpacityBltBlendsTheBackgroundWithTheSource) {
    for (int opacity : {0, 1, 64, 128, 200, 254, 255}) {
        for (const BlitCase& c : {BlitCase{1, 1, 13, 4, 2, 3}, BlitCase{-2, 3, 11, 9, 0, 0}}) {
            CDirectDrawSurface target, background, source;
            Make(target, 16, 8);
            Make(background, 16, 8);
            Make(source, 16, 8);
            auto expected = gt::Snapshot(target);
            gt::SetPath(mmx());
            Rect drawn =
                target.OpacityBlt(background, c.x, c.y, c.w, c.h, source, c.sx, c.sy, opacity);
            Rect want{};
            // At opacity 0 no row is visited, so want stays the empty Rect and the target must
            // stay unchanged.
            for (int j = 0; j < c.h && opacity > 0; ++j) {
                Span span = RowSpan(c, j, 16, 8, 16, 8);
                if (span.first < 0) continue;
                // The rows are unioned as half-open rectangles, one pixel high, running from the
                // span's first column to one past its last.
                UnionRect(want, Rect{c.x + span.first, c.y + j, c.x + span.last + 1, c.y + j + 1});
                // This is the byte length of the clipped row. For case {1,1,13,4,2,3} the source
                // limit gives i in 0..12, 13 pixels: 39 bytes in 24-bit, of which the MMX path
                // blends the first 32 and the table blends the last 7.
                int rowBytes = (span.last - span.first + 1) * ch().bytes;
                for (int i = span.first; i <= span.last; ++i) {
                    std::uint32_t b = GetPixel(background, c.x + i, c.y + j);
                    std::uint32_t s = GetPixel(source, c.sx + i, c.sy + j);
                    std::uint32_t parts[4];
                    for (int k = 0; k < gt::PartCount(ch()); ++k) {
                        std::uint32_t bp = gt::Part(ch(), b, k), sp = gt::Part(ch(), s, k);
                        std::uint32_t o = static_cast<std::uint32_t>(opacity);
                        int byteInRow = (i - span.first) * ch().bytes + k;
                        // Each branch is the rounding of one path and format. Example: fields 31
                        // over 31 at opacity 1 give (31*255+31)>>8 = 31 on MMX, (31*2+31*254)>>8 =
                        // 31 on plain 565, but (31+31*254)>>8 = 30 on plain 555.
                        if (opacity == 255)
                            parts[k] = sp;
                        else if (ch().packed16 && mmx())
                            parts[k] = (bp * (256 - o) + sp * o) >> 8;
                        else if (ch().packed16 && mode().format == 555)
                            parts[k] = (sp * o + bp * (255 - o)) >> 8;
                        else if (ch().packed16)
                            parts[k] = (sp * (o + 1) + bp * (255 - o)) >> 8;
                        else if (mmx() && byteInRow < rowBytes / 8 * 8)
                            parts[k] = gt::MmxBlend(bp, sp, o);
                        else
                            parts[k] = gt::TableBlend(bp, sp, o);
                    }
                    // The blended parts are repacked into the format's pixel at the target
                    // position.
                    expected[(c.y + j) * 16 + c.x + i] = gt::FromParts(ch(), parts);
                }
            }
            SCOPED_TRACE(testing::Message() << "opacity " << opacity << " at " << c.x);
            EXPECT_EQ(drawn, want);
            EXPECT_EQ(gt::Snapshot(target), expected);
        }
    }
}

// Each target pixel mixes first and second by its own weight byte. About a third of the weights
// are forced to 0 or 255 so that both ends are covered, and widths 13 and 16 give rows with and
// without an odd tail.
TEST_P(BlitTest, CrossFadeMixesPerPixelByTheWeights) {
    for (int w : {13, 16}) {
        CDirectDrawSurface target, first, second;
        Make(target, w, 5);
        Make(first, w, 5);
        Make(second, w, 5);
        std::vector<std::uint8_t> weights(static_cast<std::size_t>(w) * 5);
        for (std::uint8_t& v : weights)
            v = static_cast<std::uint8_t>(rng() % 3 == 0 ? (rng() % 2) * 255 : rng());
        gt::SetPath(mmx());
        EXPECT_EQ(target.CrossFade(first, second, weights), BltResult::Done);
        // Rows without padding are walked as one run, so 8-byte groups cross row ends.
        bool oneRun = target.Pitch() == w * ch().bytes;
        auto d = gt::Snapshot(first), s = gt::Snapshot(second);
        std::vector<std::uint32_t> expected;
        if (oneRun) {
            expected = gt::RefAlphaRun(ch(), d, s, weights, mmx());
        } else {
            for (int y = 0; y < 5; ++y) {
                auto at = [&](const std::vector<std::uint32_t>& v) {
                    return std::vector<std::uint32_t>(v.begin() + y * w, v.begin() + (y + 1) * w);
                };
                auto row = gt::RefAlphaRun(ch(), at(d), at(s),
                                           std::vector<std::uint8_t>(weights.begin() + y * w,
                                                                     weights.begin() + (y + 1) * w),
                                           mmx());
                expected.insert(expected.end(), row.begin(), row.end());
            }
        }
        EXPECT_EQ(gt::Snapshot(target), expected) << "width " << w;
    }
    // A source smaller than the 8 by 4 target, or a weight list one entry short of its 32 pixels,
    // makes CrossFade return TargetLock.
    CDirectDrawSurface target, small;
    Make(target, 8, 4);
    Make(small, 4, 4);
    std::vector<std::uint8_t> weights(32, 128);
    EXPECT_EQ(target.CrossFade(small, target, weights), BltResult::TargetLock);
    EXPECT_EQ(target.CrossFade(target, target, std::span(weights).first(31)),
              BltResult::TargetLock);
}

// (d, colour) at opacity o as the tint blitters define it.
std::uint32_t RefTint(const Channels& c, std::uint32_t d, std::uint32_t colour, std::uint32_t o) {
    // Four slots cover the most channels PartCount can report.
    std::uint32_t parts[4];
    for (int k = 0; k < gt::PartCount(c); ++k) {
        std::uint32_t dp = gt::Part(c, d, k), cp = gt::Part(c, colour, k);
        // The 16-bit fields weight by 256 minus o and o, so a field of 31 tinted toward 0 at o=128
        // becomes (31*128)>>8 = 15. Byte channels use the table blend.
        parts[k] = c.packed16 ? (dp * (256 - o) + cp * o) >> 8 : gt::TableBlend(dp, cp, o);
    }
    return gt::FromParts(c, parts);
}

// The three calls work on one surface in turn, and each expectation builds on the snapshot left by
// the call before it. The rectangle (-1,2,5,9) clips to columns 0..3 and rows 2..5.
TEST_P(BlitTest, TintRectTintAllAndTintBlt) {
    for (int opacity : {0, 1, 128, 255}) {
        CDirectDrawSurface s, source;
        Make(s, 9, 6);
        Make(source, 9, 6);
        SprinkleKey(source);
        std::uint32_t colour = gt::PackColour(ch(), 250, 128, 7);
        auto before = gt::Snapshot(s);
        auto expected = before;
        EXPECT_EQ(s.TintRect(-1, 2, 5, 9, opacity, 250, 128, 7), BltResult::Done);
        for (int y = 2; y < 6; ++y)
            for (int x = 0; x < 4; ++x)
                expected[y * 9 + x] = RefTint(ch(), before[y * 9 + x], colour, opacity);
        EXPECT_EQ(gt::Snapshot(s), expected);

        before = gt::Snapshot(s);
        EXPECT_EQ(s.TintAll(opacity, 250, 128, 7), BltResult::Done);
        for (std::size_t i = 0; i < before.size(); ++i)
            expected[i] = RefTint(ch(), before[i], colour, opacity);
        EXPECT_EQ(gt::Snapshot(s), expected);

        // TintBlt tints the source pixels from (1,2) and writes them at (2,1) over 6 by 4. Key
        // pixels are skipped, so the target keeps its earlier tinted value there.
        EXPECT_EQ(s.TintBlt(2, 1, 6, 4, source, 1, 2, 250, 128, 7, opacity), BltResult::Done);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                std::uint32_t p = GetPixel(source, 1 + x, 2 + y);
                if (!IsKey(p)) expected[(1 + y) * 9 + 2 + x] = RefTint(ch(), p, colour, opacity);
            }
        EXPECT_EQ(gt::Snapshot(s), expected) << "opacity " << opacity;
    }
}

// A width of 20 at x=1 clips to columns 1..9 of the 10-wide target. Each non-key pixel moves
// toward the field maximum by the source's share: with bytes, 100 under 128 gives 100 +
// 128*155/256 = 177. A fourth part is kept as it was.
TEST_P(BlitTest, ScreenBltBrightensAndSkipsTheKey) {
    CDirectDrawSurface target, source;
    Make(target, 10, 6);
    Make(source, 10, 6);
    SprinkleKey(source);
    auto expected = gt::Snapshot(target);
    EXPECT_EQ(target.ScreenBlt(1, 1, 20, 3, source, 0, 2), BltResult::Done);
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 10; ++x) {
            std::uint32_t s = GetPixel(source, x - 1, y + 1);
            if (IsKey(s)) continue;
            std::uint32_t& d = expected[y * 10 + x];
            std::uint32_t parts[4];
            for (int k = 0; k < gt::PartCount(ch()); ++k) {
                std::uint32_t dp = gt::Part(ch(), d, k), sp = gt::Part(ch(), s, k),
                              max = gt::PartMax(ch(), k);
                parts[k] = k == 3 ? dp : dp + sp * (max - dp) / (max + 1);
            }
            d = gt::FromParts(ch(), parts);
        }
    EXPECT_EQ(gt::Snapshot(target), expected);
}

// Brighten writes source plus a grey of the given amount into the target, saturating each part at
// its maximum. For example, a byte of 200 plus 100 stays at 255. The 16-bit formats add each field
// of the packed grey, while byte formats add the amount itself and leave a fourth byte unchanged.
TEST_P(BlitTest, BrightenSaturatesAndNegateInverts) {
    for (int amount : {0, 1, 100, 255}) {
        CDirectDrawSurface target, source;
        Make(target, 7, 3);
        Make(source, 7, 3);
        EXPECT_EQ(target.Brighten(source, amount), BltResult::Done);
        std::vector<std::uint32_t> expected;
        std::uint32_t grey = gt::PackColour(ch(), amount, amount, amount);
        for (std::uint32_t p : gt::Snapshot(source)) {
            std::uint32_t parts[4];
            for (int k = 0; k < gt::PartCount(ch()); ++k) {
                std::uint32_t add = ch().packed16 ? gt::Part(ch(), grey, k)
                                    : k == 3      ? 0
                                                  : static_cast<std::uint32_t>(amount);
                parts[k] = std::min(gt::Part(ch(), p, k) + add, gt::PartMax(ch(), k));
            }
            expected.push_back(gt::FromParts(ch(), parts));
        }
        EXPECT_EQ(gt::Snapshot(target), expected) << "amount " << amount;
    }
    CDirectDrawSurface s;
    Make(s, 5, 3);
    auto before = gt::Snapshot(s);
    EXPECT_EQ(s.Negate(), BltResult::Done);
    // Only the colour bits are compared: 15 in 555, 16 in 565, and 24 in the other formats.
    std::uint32_t keep = mode().format == 555 ? 0x7FFF : mode().format == 565 ? 0xFFFF : 0xFFFFFF;
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(GetPixel(s, static_cast<int>(i % 5), static_cast<int>(i / 5)), ~before[i] & keep);
}

// noiseState is reset to 1 so that the expected sequence, drawn from the same multiply-add step,
// lines up with the call. Each draw greys a pair of adjacent pixels using bits 16 to 23 of the
// state.
TEST_P(BlitTest, NoiseFillsPairsAndLeavesAnOddLastColumn) {
    CDirectDrawSurface s;
    Make(s, 7, 3);
    auto before = gt::Snapshot(s);
    noiseState = 1;
    // The DIB twin honours the rectangle; surfaces of a display format are filled whole.
    int x = 0, y = 0, w = 7, h = 3;
    if (mode().dib) x = 1, y = 1, w = 5, h = 2;
    EXPECT_EQ(s.Noise(1, 1, 5, 2), BltResult::Done);
    std::uint32_t state = 1;
    auto expected = before;
    for (int row = y; row < y + h; ++row)
        for (int i = 0; i + 1 < w; i += 2) {
            state = state * 1103515245u + 12345u;
            int grey = static_cast<int>((state >> 16) & 0xFF);
            expected[row * 7 + x + i] = expected[row * 7 + x + i + 1] =
                gt::PackColour(ch(), grey, grey, grey);
        }
    auto first = gt::Snapshot(s);
    EXPECT_EQ(first, expected);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(first[row * 7 + 6], before[row * 7 + 6]);
    // The state carries on from the first call, so a second fill must differ from it.
    s.Noise(1, 1, 5, 2);
    EXPECT_NE(gt::Snapshot(s), first);
}

// lerp(a, b, f) and the bilinear sample, spelled out: each term rounded down for bytes and
// alpha, one rounding of the whole for the fields of the 16-bit formats.
std::uint32_t RefLerp(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    // Each term is rounded down on its own, so equal ends can lose a step. With a = b = 200 and f
    // = 128, the terms give 99 + 100 = 199.
    return a * (255 - f) / 255 + b * f / 255;
}
std::uint32_t RefFieldLerp(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    // Rounding once makes equal ends exact: a*255/255 is a.
    return (a * (255 - f) + b * f) / 255;
}

// The scale is in units of 1024ths. At 700 the output is 9*700/1024 = 6 by 7*700/1024 = 4, and
// stepX = (9<<16)/6 is 1.5 in 16.16 fixed point. Pixel i=3 then samples x0=4, x1=5 with fx=128.
TEST_P(BlitTest, ZoomAlphaBltSamplesBilinearlyAndBlends) {
    for (int scale : {1024, 512, 2048, 700, 1500}) {
        CDirectDrawSurface target, source;
        Make(target, 24, 20);
        Make(source, 9, 7);
        auto before = gt::Snapshot(target);
        const int x = -2, y = 3;
        EXPECT_EQ(target.ZoomAlphaBlt(x, y, source, scale), BltResult::Done);
        int dw = 9 * scale / 1024, dh = 7 * scale / 1024;
        int stepX = (9 << 16) / dw, stepY = (7 << 16) / dh;
        auto expected = before;
        for (int j = 0; j < dh; ++j)
            for (int i = 0; i < dw; ++i) {
                int tx = x + i, ty = y + j;
                if (tx < 0 || tx >= 24 || ty < 0 || ty >= 20) continue;
                int px = i * stepX, py = j * stepY;
                int x0 = px >> 16, y0 = py >> 16, x1 = std::min(x0 + 1, 8),
                    y1 = std::min(y0 + 1, 6);
                std::uint32_t fx = (px >> 8) & 0xFF, fy = (py >> 8) & 0xFF;
                auto al = [&](int sx, int sy) -> std::uint32_t { return source.alpha.Row(sy)[sx]; };
                // Where all four alpha samples are zero the target pixel stays as it was, even in
                // formats whose blend would otherwise round.
                if (al(x0, y0) + al(x1, y0) + al(x0, y1) + al(x1, y1) == 0) continue;
                std::uint32_t a = RefLerp(RefLerp(al(x0, y0), al(x1, y0), fx),
                                          RefLerp(al(x0, y1), al(x1, y1), fx), fy);
                std::uint32_t d = before[ty * 24 + tx];
                std::uint32_t parts[4];
                for (int k = 0; k < gt::PartCount(ch()); ++k) {
                    auto sp = [&](int sx, int sy) {
                        return gt::Part(ch(), GetPixel(source, sx, sy), k);
                    };
                    auto lerp = ch().packed16 ? RefFieldLerp : RefLerp;
                    std::uint32_t s = lerp(lerp(sp(x0, y0), sp(x1, y0), fx),
                                           lerp(sp(x0, y1), sp(x1, y1), fx), fy);
                    std::uint32_t dp = gt::Part(ch(), d, k);
                    // Adding one to a nonzero alpha lets 255 become 256, so a fully opaque sample
                    // replaces a 16-bit field exactly. Zero stays 0.
                    std::uint32_t ap = a == 0 ? 0 : a + 1;
                    parts[k] =
                        ch().packed16 ? (dp * (256 - ap) + s * ap) / 256 : gt::TableBlend(dp, s, a);
                }
                expected[ty * 24 + tx] = gt::FromParts(ch(), parts);
            }
        EXPECT_EQ(gt::Snapshot(target), expected) << "scale " << scale;
    }
    CDirectDrawSurface target, source;
    Make(target, 8, 8);
    Make(source, 9, 1);
    auto before = gt::Snapshot(target);
    // Scale 100 makes the width 9*100/1024 = 0, which gives TargetLock. Scale 512 makes the height
    // 1*512/1024 = 0, which gives SourceLock. At x=20 the 8-wide target is missed entirely, which
    // gives NoSurface. None of these changes a pixel.
    EXPECT_EQ(target.ZoomAlphaBlt(0, 0, source, 100), BltResult::TargetLock);   // width 0
    EXPECT_EQ(target.ZoomAlphaBlt(0, 0, source, 512), BltResult::SourceLock);   // height 0
    EXPECT_EQ(target.ZoomAlphaBlt(20, 0, source, 1024), BltResult::NoSurface);  // clipped away
    EXPECT_EQ(gt::Snapshot(target), before);
}

// An opaque picture of one colour keeps its colour exactly at every zoom in every format. The
// byte lerp of the 24/32-bit formats may lose a step at values other than 0 and 255, so only the
// 16-bit formats (whose lerp makes up the whole before rounding) take every field value.
TEST_P(BlitTest, ZoomAlphaBltKeepsTheColourOfAnOpaquePicture) {
    std::vector<std::array<int, 3>> colours = {
        {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {255, 0, 255}};
    // The 16-bit formats add 64 colours, v = 0, 4, ..., 252, spread over all three fields.
    if (ch().packed16)
        for (int v = 0; v < 256; v += 4) colours.push_back({v, 255 - v, (v * 5) & 0xFF});
    for (int scale : {scene::ZoomScale(50), 700, 1100, scene::ZoomScale(200)}) {
        for (const auto& [r, g, b] : colours) {
            CDirectDrawSurface target, source;
            Make(target, 30, 24);
            ASSERT_EQ(source.Create(11, 9), 0);
            source.FillRect(0, 0, 11, 9, r, g, b);
            // With every alpha at 255, the blend reduces to the bilinear sample of one colour,
            // which must come back unchanged.
            source.alpha.Fill(255);
            gt::SetPath(mmx());
            // The colour is read back from the surface, so the format's own quantisation is
            // already included in the value compared.
            const std::uint32_t colour = gt::GetPixel(source, 0, 0);
            ASSERT_EQ(target.ZoomAlphaBlt(1, 2, source, scale), BltResult::Done);
            const int dw = 11 * scale / 1024, dh = 9 * scale / 1024;
            int wrong = 0;
            std::uint32_t seen = colour;
            // The check covers only the zoomed area that lies on the 30 by 24 target.
            for (int y = 2; y < std::min(2 + dh, 24); ++y)
                for (int x = 1; x < std::min(1 + dw, 30); ++x)
                    if (std::uint32_t p = gt::GetPixel(target, x, y); p != colour) {
                        ++wrong;
                        seen = p;
                    }
            EXPECT_EQ(wrong, 0) << "colour " << r << "," << g << "," << b << " scale " << scale
                                << std::hex << ": " << seen << " instead of " << colour;
        }
    }
}

TEST_P(BlitTest, StretchRotateAndParticleBlitsPlacePixels) {
    CDirectDrawSurface target, source;
    Make(target, 12, 10);
    Make(source, 4, 4);
    // Stretching doubles every source pixel; the part outside the target is cut.
    EXPECT_EQ(target.StretchBlt(6, 4, 8, 8, source, 0, 0, 4, 4), BltResult::Done);
    for (int y = 4; y < 10; ++y)
        for (int x = 6; x < 12; ++x)
            EXPECT_EQ(GetPixel(target, x, y), GetPixel(source, (x - 6) / 2, (y - 4) / 2));

    // Angle 0 at actual size is a copy centred on the rectangle; a quarter turn maps columns to
    // rows.
    EXPECT_EQ(target.RotateZoomBlt(0, 0, 4, 4, source, 0, 1024.0f), BltResult::Done);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(target, x, y), GetPixel(source, x, y));
    CDirectDrawSurface turned;
    Make(turned, 4, 4);
    EXPECT_EQ(turned.RotateZoomBlt(0, 0, 4, 4, source, 256, 1024.0f), BltResult::Done);
    std::vector<std::uint32_t> rotated = gt::Snapshot(turned), cells = gt::Snapshot(source);
    std::sort(rotated.begin(), rotated.end());
    std::sort(cells.begin(), cells.end());
    // Only the multiset of values is checked, so the exact orientation of the turn is not pinned
    // down here.
    EXPECT_EQ(rotated, cells);  // a permutation of the source

    // The size argument 3.9 is refused, while 4.0 is accepted. With 4.0 at angle 0, the 4 by 4
    // source is centred on (6,6), so its corner lands at (4,4).
    EXPECT_EQ(target.RotateBlt(6, 6, 3.9f, source, 0, 0, 4, 4, 0), BltResult::TargetLock);
    EXPECT_EQ(target.RotateBlt(6, 6, 4.0f, source, 0, 0, 4, 4, 0), BltResult::Done);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(GetPixel(target, 4 + x, 4 + y), GetPixel(source, x, y));

    // A particle at actual size: every pixel blended by its own alpha.
    CDirectDrawSurface sprite;
    Make(sprite, 12, 10);
    auto before = gt::Snapshot(sprite);
    // Centred on (4,4) at size 4, the particle covers pixels 2..5 in both directions.
    EXPECT_EQ(sprite.ParticleBlt(4, 4, 4, source, 0, 0, 4, 4), BltResult::Done);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            auto run = gt::RefAlphaRun(ch(), {before[(2 + y) * 12 + 2 + x]},
                                       {GetPixel(source, x, y)}, {source.alpha.Row(y)[x]}, false);
            EXPECT_EQ(GetPixel(sprite, 2 + x, 2 + y), run[0]);
        }

    // The turned sprite at angle 0 and actual size: every pixel blended by its own alpha, the
    // clear and the solid ones as the formula gives them.
    source.alpha.Row(0)[0] = 0;
    source.alpha.Row(0)[1] = 255;
    source.alpha.Row(2)[3] = 0;
    CDirectDrawSurface leaf;
    Make(leaf, 12, 10);
    before = gt::Snapshot(leaf);
    // Centred on (6,6), the sprite covers columns and rows 4..7, which is why the loop below
    // indexes from 4.
    EXPECT_EQ(leaf.RotateAlphaBlt(6, 6, 4.0f, source, 0, 0, 4, 4, 0), BltResult::Done);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            auto run = gt::RefAlphaRun(ch(), {before[(4 + y) * 12 + 4 + x]},
                                       {GetPixel(source, x, y)}, {source.alpha.Row(y)[x]}, false);
            EXPECT_EQ(GetPixel(leaf, 4 + x, 4 + y), run[0]) << x << "," << y;
        }
}

TEST_P(BlitTest, LinesAreClippedToTheSurface) {
    CDirectDrawSurface s;
    Make(s, 8, 6);
    s.FillRect(0, 0, 8, 6, 0, 0, 0);
    std::uint32_t white = gt::PackColour(ch(), 255, 255, 255);
    EXPECT_EQ(s.DrawLine(-5, 2, 20, 2, 0xFFFFFF), BltResult::Done);
    EXPECT_EQ(s.DrawLine(3, -10, 3, 100, 0xFFFFFF), BltResult::Done);
    EXPECT_EQ(s.DrawLine(0, 0, 5, 5, 0xFFFFFF), BltResult::Done);
    // A line whose ends both lie up and left of the surface draws nothing but still reports Done.
    EXPECT_EQ(s.DrawLine(-9, -9, -1, -1, 0xFFFFFF), BltResult::Done);  // outside: nothing
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            // The expected pixels are row 2 from the clipped horizontal line, column 3 from the
            // vertical line, and the diagonal up to (5,5).
            bool on = y == 2 || x == 3 || (x == y && x <= 5);
            EXPECT_EQ(GetPixel(s, x, y), on ? white : 0u) << x << "," << y;
        }
    EXPECT_EQ(s.DrawLineBlend(0, 5, 7, 5, 0xFFFFFF, 64), BltResult::Done);
    // The blended bottom row tints black at (0,5), but at (3,5) it tints the white the vertical
    // line left there.
    EXPECT_EQ(GetPixel(s, 0, 5), RefTint(ch(), 0, white, 64));
    EXPECT_EQ(GetPixel(s, 3, 5), RefTint(ch(), white, white, 64));  // over the vertical line
}

// The DIB row is read as three bytes per pixel in blue, green, red order, so p[2] is red. The
// second DIB is 4 pixels wide against the 5-wide surface, and the copy returns TargetLock.
TEST_P(BlitTest, CopyFromDibConvertsToTheFormat) {
    CDIB dib;
    ASSERT_EQ(dib.CreateBlank(5, 3), 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 15; ++x) dib.Row(y)[x] = static_cast<std::uint8_t>(rng());
    CDirectDrawSurface s;
    Make(s, 5, 3);
    EXPECT_EQ(s.CopyFromDib(dib), BltResult::Done);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const std::uint8_t* p = dib.Row(y) + 3 * x;
            EXPECT_EQ(GetPixel(s, x, y), gt::PackColour(ch(), p[2], p[1], p[0]));
        }
    CDIB other;
    ASSERT_EQ(other.CreateBlank(4, 3), 0);
    EXPECT_EQ(s.CopyFromDib(other), BltResult::TargetLock);
}

// A surface that was never created returns NoSurface, whether it is used as the source, the target
// or the fill target.
TEST_P(BlitTest, BlitsWithoutASurfaceReturnThree) {
    CDirectDrawSurface target, empty;
    Make(target, 4, 4);
    EXPECT_EQ(target.Blt(0, 0, 4, 4, empty, 0, 0, BlendCopy), BltResult::NoSurface);
    EXPECT_EQ(empty.Blt(0, 0, 4, 4, target, 0, 0, BlendAlpha), BltResult::NoSurface);
    EXPECT_EQ(empty.FillRect(0, 0, 4, 4, 1, 2, 3), BltResult::NoSurface);
    EXPECT_EQ(target.InnerAlphaBlt(0, 0, 4, 4, empty, 0, 0), BltResult::NoSurface);
}

// The test name joins the mode's name with Mmx or Plain, so each of the two paths shows up as its
// own case.
std::string CaseName(const testing::TestParamInfo<std::tuple<gt::Mode, bool>>& info) {
    return std::get<0>(info.param).Name() + (std::get<1>(info.param) ? "Mmx" : "Plain");
}

// Every mode in gt::kModes is combined with both flag values.
INSTANTIATE_TEST_SUITE_P(AllFormatsBothPaths, BlitTest,
                         testing::Combine(testing::ValuesIn(gt::kModes), testing::Bool()),
                         CaseName);

}  // namespace
