// The rules of the particular transitions: the wipe's fronts, the rule transitions' steps and
// weights, the animation's frame offsets, repeats and error messages, and the effect tables with
// "cr.dat".
#include <cmath>
#include <string>
#include <vector>

#include "effects/EffectTables.h"
#include "effects/InstantChange.h"
#include "effects/RuleTransitions.h"
#include "effects/WipeTransition.h"
#include "res/Text.h"
#include "tests/effects/TransitionFixture.h"

namespace effects {
namespace {

using TransitionRulesTest = TransitionTest;

// At 1000 ms a front takes 15 ms across (1000 / 66 rounded down) and 18 ms down (1000 / 53). At 20
// ms a step is 1 ms with 2 fronts each, so the 53rd front is passed on step 27, as 27 x 2 = 54.
// Both modes keep the same timing.
TEST_F(TransitionRulesTest, WaipRunsSixtySixFrontsAcrossAndFiftyThreeDown) {
    struct Case {
        bool vertical;
        std::int32_t time;
        std::uint32_t fronts, msPerStep, stepsPerTick, endMs;
    };
    const Case cases[] = {{false, 1000, 66, 15, 1, 66 * 15},
                          {true, 1000, 53, 18, 1, 53 * 18},
                          {true, 20, 53, 1, 2, 27}};  // 53 fronts reached on step 27
    CWaip waip;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        for (CWaip::Mode mode : {CWaip::kStripes, CWaip::kBlend}) {
            screen.Blt(0, 0, 800, 600, oldPic, 0, 0, BlendCopy);
            ASSERT_TRUE(waip.Start(c.time, c.vertical, mode, &screen, &oldPic, &newPic, true));
            EXPECT_EQ(waip.total, c.fronts);
            EXPECT_EQ(waip.msPerStep, c.msPerStep);
            EXPECT_EQ(waip.stepsPerTick, c.stepsPerTick);
            EXPECT_EQ(EndTime(waip), c.endMs);
            EXPECT_TRUE(ScreenIs(newPic));
            Frame();
        }
    }
}

TEST_F(TransitionRulesTest, WaipEdgeRunsBehindTheFront) {
    CWaip waip;
    ASSERT_TRUE(waip.Start(1000, true, CWaip::kBlend, &screen, &oldPic, &newPic, true));
    // A vertical front takes 18 ms at 1000 ms, so 360 ms brings the front to 20.
    Frame(18 * 20);  // front 20: rows 0 .. 16 x 5 - 1 are new, the band at 20 x 16 is at stage 0
    const auto channel = [](CDirectDrawSurface& s, int y) { return gt::GetPixel(s, 5, y) & 0xFF; };
    EXPECT_EQ(gt::GetPixel(screen, 5, 40), gt::GetPixel(newPic, 5, 40));
    EXPECT_EQ(gt::GetPixel(screen, 5, 21 * 16 + 3), gt::GetPixel(oldPic, 5, 21 * 16 + 3));
    const int y = 20 * 16 + 3;  // alpha 15
    EXPECT_NEAR(static_cast<double>(channel(screen, y)),
                (channel(oldPic, y) * 240.0 + channel(newPic, y) * 15.0) / 255.0, 1.5);
    app->tasks.Clear();  // the wipe still runs and goes before the list
}

TEST_F(TransitionRulesTest, ImageCrossCountsFiveHundredTwelveSteps) {
    EXPECT_EQ(CImageCross::Weight(255, 128), 127);
    EXPECT_EQ(CImageCross::Weight(0, 255), 0);  // dark pixels wait for the second half
    EXPECT_EQ(CImageCross::Weight(255, 256), 255);
    EXPECT_EQ(CImageCross::Weight(0, 300), 43);     // 255 x 44 / 256
    EXPECT_EQ(CImageCross::Weight(100, 511), 254);  // 0 + 255 x 255 / 256
    CImageCross cross;
    // "none.bmp" is never written, yet Start succeeds. At 1024 ms each of the 511 steps takes 2
    // ms, ending at 1022. At 100 ms each 1 ms frame takes a step of 5.
    ASSERT_TRUE(cross.Start(1024, "none.bmp", nullptr, &screen, &newPic, true));
    EXPECT_EQ(cross.msPerStep, 2u);
    EXPECT_EQ(cross.stepSize, 1u);
    EXPECT_EQ(EndTime(cross), 511u * 2);
    ASSERT_TRUE(cross.Start(100, "none.bmp", nullptr, &screen, &newPic, true));
    EXPECT_EQ(cross.stepSize, 5u);    // 512 / 100
    EXPECT_EQ(EndTime(cross), 103u);  // 5 x 103 >= 511
}

TEST_F(TransitionRulesTest, ImageBlindSoftEdge) {
    struct Case {
        int rule, p;
        bool soft;
        int weight;
    };
    // The cases fit one rule with v = rule + p. With soft, v below 236 weighs 0, v from 236 to 254
    // weighs 11 x v - 2550 (200 + 36 gives 46), and v of 255 or more weighs 255. Without soft,
    // only v of 255 or more weighs 255, all else 0.
    const Case cases[] = {{200, 35, true, 0},    {200, 36, true, 46},  {200, 54, true, 244},
                          {200, 55, true, 255},  {0, 255, true, 255},  {200, 54, false, 0},
                          {200, 55, false, 255}, {255, 0, false, 255}, {100, 140, true, 90}};
    for (const Case& c : cases)
        EXPECT_EQ(CImageBlind::Weight(c.rule, c.p, c.soft), c.weight) << c.rule << " " << c.p;
    // A uniform rule of 200 at level 40 (v = 240): every pixel at 11 x 240 - 2550 = 90.
    WriteBmp("grey.bmp", 8, 8, std::vector<std::uint8_t>(8 * 8 * 3, 200));
    CImageBlind blind;
    // At 256 ms one level passes each millisecond: Frame(40) reaches level 40 and the end comes
    // 215 ms later, at level 255.
    ASSERT_TRUE(blind.Start(256, "grey.bmp", true, nullptr, &screen, &newPic, true));
    Frame(40);
    const std::uint32_t mixed = gt::GetPixel(screen, 0, 0) & 0xFF;
    EXPECT_NEAR(
        static_cast<double>(mixed),
        ((gt::GetPixel(oldPic, 0, 0) & 0xFF) * 165.0 + (gt::GetPixel(newPic, 0, 0) & 0xFF) * 90.0) /
            255.0,
        1.5);
    EXPECT_EQ(EndTime(blind), 255u - 40u);
}

// The all-white picture gives a third picture that Shown can tell apart from the two banded
// scenes.
class InstantChangeTest : public TransitionTest {
  protected:
    void SetUp() override {
        TransitionTest::SetUp();
        WriteBmp("white.bmp", 800, 600, std::vector<std::uint8_t>(800 * 600 * 3, 255));
        ASSERT_EQ(white.CreateFromFile("white.bmp", nullptr), 0);
    }
    void WriteTable(const char8_t* text) {
        const std::string sjis = res::Sjis(text);
        ASSERT_TRUE(platform::WriteFileAtomic("InstantChange.csv",
                                              std::vector<std::uint8_t>(sjis.begin(), sjis.end())));
    }
    // Which of old, white and new the screen shows (0, 1, 2), else -1.
    int Shown() {
        if (ScreenIs(oldPic)) return 0;
        if (ScreenIs(white)) return 1;
        return ScreenIs(newPic) ? 2 : -1;
    }
    CDirectDrawSurface white;
    CInstantChange change;
};

TEST_F(InstantChangeTest, FrameTimesAreOffsetsFromTheStartAndRunsRepeat) {
    // The first key gives the count. Each "a_i=picture,ms" line names a picture and the time it
    // lasts until, in milliseconds from the start of a run.
    WriteTable(u8"a_枚数=3\r\na_0=old.bmp,100\r\na_1=white.bmp,250\r\na_2=new.bmp,400\r\n");
    ASSERT_TRUE(change.LoadTable(nullptr));
    // The table was read once: the file is not needed any more.
    std::filesystem::remove("InstantChange.csv");
    screen.FillRect(0, 0, 800, 600, 0, 0, 0);
    ASSERT_TRUE(change.Start("a", 2, nullptr, &screen, true));
    change.token.SetNotify(&waiter);
    // (ms since the start, picture shown)
    const std::pair<std::uint32_t, int> timeline[] = {
        {0, 0},   {100, 0}, {101, 1}, {250, 1}, {251, 2}, {400, 2},
        {401, 0}, {500, 0}, {501, 1}, {651, 2}, {800, 2}};  // the second run from 400
    // Old shows to 100 ms, white from 101 to 250, new from 251 to 400. The second run begins at
    // 400, so old is back at 401, white at 501 and new at 651.
    std::uint32_t now = 0;
    for (const auto& [at, picture] : timeline) {
        // Frame runs only the gap since the last entry, so the clock reads `at` when Shown is
        // checked.
        Frame(at - now);
        now = at;
        EXPECT_EQ(Shown(), picture) << at;
        EXPECT_TRUE(change.IsRunning()) << at;
    }
    Frame(1);  // 801: the second run is over, ending on the last picture
    EXPECT_FALSE(change.IsRunning());
    EXPECT_EQ(Shown(), 2);
    EXPECT_TRUE(waiter.IsSignalled());
    EXPECT_TRUE(change.frames.empty());  // released
    // No repeat count (an empty argument) plays one run.
    ASSERT_TRUE(change.Start("a", -1, nullptr, &screen, true));
    // With one run the end comes one millisecond after the last picture's 400, as the second run's
    // end came at 801.
    EXPECT_EQ(EndTime(change), 401u);
    EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(InstantChangeTest, DefinitionErrorsAndAMissingTable) {
    struct Case {
        const char8_t* table;
        const char8_t* message;
    };
    // Start asks for "a". A table of "b" entries only and an empty count both give 0x00, a missing
    // picture file gives 0x01, and count 3 with a_1 absent gives 0x02. With no file at all,
    // LoadTable itself fails with the size message.
    const Case cases[] = {
        {u8"b_0=old.bmp,100\r\n", u8"InstantChange.csvの定義に誤りがあります。0ｘ00"},
        {u8"a_枚数=\r\n", u8"InstantChange.csvの定義に誤りがあります。0ｘ00"},
        {u8"a_枚数=2\r\na_0=old.bmp,100\r\na_1=gone.bmp,200\r\n",
         u8"InstantChange.csvの定義に誤りがあります。0ｘ01"},
        {u8"a_枚数=3\r\na_0=old.bmp,100\r\na_2=new.bmp,200\r\n",
         u8"InstantChange.csvの定義に誤りがあります。0ｘ02"},
        {nullptr, u8"InstantChange.csvのサイズ取得が出来ませんでした。"},
    };
    std::size_t shown = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(reinterpret_cast<const char*>(c.message));
        if (c.table) {
            WriteTable(c.table);
            // A faulty definition still loads; Start refuses it and leaves no frames behind.
            EXPECT_TRUE(change.LoadTable(nullptr));
            EXPECT_FALSE(change.Start("a", 1, nullptr, &screen, true));
        } else {
            std::filesystem::remove("InstantChange.csv");
            EXPECT_FALSE(change.LoadTable(nullptr));
        }
        EXPECT_FALSE(change.IsRunning());
        EXPECT_TRUE(change.frames.empty());
        const std::vector<std::string> boxes = MessageBoxes();
        // Every case adds exactly one box with caption ERROR and answer OK; `shown` holds the
        // count so far.
        ASSERT_EQ(boxes.size(), shown + 1);
        EXPECT_EQ(boxes.back(), "msgbox\tERROR\t" +
                                    std::string(reinterpret_cast<const char*>(c.message)) + "\tOK");
        shown = boxes.size();
    }
}

TEST(EffectTablesTest, ComputedTables) {
    const CEffectTables& t = EffectTables();
    // Index 1024 is a quarter turn, so index 1024 + i holds the cosine of i steps.
    ASSERT_EQ(t.sine.size(), 5120u);
    EXPECT_FLOAT_EQ(t.sine[1024], 1.0f);  // a quarter turn
    EXPECT_NEAR(t.sine[1024 + 100], std::cos(100 * CEffectTables::kSineStep), 1e-6);
    // Ramp is 0 through row 511 and 255 at row 1023, the same value in every column of a row.
    EXPECT_EQ(t.Ramp(0), 0);
    EXPECT_EQ(t.Ramp(511), 0);
    EXPECT_EQ(t.Ramp(600), 44);
    EXPECT_EQ(t.Ramp(1023), 255);
    EXPECT_EQ(t.ramp[600 * 1024 + 999], 44);  // every column of a row
    // The 4 x 4 pattern: 16 different values, repeated.
    std::vector<int> block;
    // The 4 x 4 corner holds 16 different values, and the pattern repeats every 4 pixels both
    // ways: (10, 5) equals (2, 1).
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) block.push_back(t.pattern[y * 800 + x]);
    std::sort(block.begin(), block.end());
    EXPECT_EQ(std::unique(block.begin(), block.end()), block.end());
    EXPECT_EQ(t.pattern[(4 + 1) * 800 + 8 + 2], t.pattern[1 * 800 + 2]);
    // Distances and angles about the centre and the top centre.
    EXPECT_EQ(t.centreDistance[300 * 800 + 400], 0);
    EXPECT_EQ(t.centreDistance[0], 1023);
    EXPECT_EQ(t.circleOut[300 * 800 + 400], 512);
    EXPECT_LE(t.circleOut[0], 1);
    EXPECT_EQ(t.circleIn[0], 1023);
    // Angles about the centre take 256 to a quarter turn.
    EXPECT_EQ(t.centreAngle[300 * 800 + 700], 0);    // to the right
    EXPECT_EQ(t.centreAngle[599 * 800 + 400], 256);  // down
    EXPECT_EQ(t.topDistance[400], 0);
    // The top angles mirror about x 400: the one at x 100 is 512 minus the one at x 700.
    EXPECT_EQ(t.topAngle[300 * 800 + 100], 512 - 1 - (t.topAngle[300 * 800 + 700] - 1));
    EXPECT_EQ(t.sin1024[256], 1024);
    EXPECT_EQ(t.cos1024[0], 1024);
    EXPECT_EQ(t.cos1024[512], -1024);
}

TEST_F(TransitionRulesTest, CrDatIsReadInItsOrderAndAShortFileIsIgnored) {
    // pattern, ramp, the six maps, sine, cosine: each filled with its own number.
    std::vector<std::uint8_t> file;
    file.insert(file.end(), 800 * 600, 1);
    file.insert(file.end(), 1024 * 1024, 2);
    for (int map = 0; map < 6; ++map)
        for (int i = 0; i < 800 * 600; ++i) {
            file.push_back(static_cast<std::uint8_t>(10 + map));
            file.push_back(1);
        }
    for (int table = 0; table < 2; ++table)
        for (int i = 0; i < 1024; ++i) {
            file.push_back(static_cast<std::uint8_t>(20 + table));
            file.push_back(0xFF);
        }
    ASSERT_TRUE(platform::WriteFileAtomic("cr.dat", file));
    CEffectTables tables;
    ASSERT_TRUE(tables.Load("cr.dat"));
    EXPECT_EQ(tables.pattern[1234], 1);
    EXPECT_EQ(tables.Ramp(3), 2);
    // The maps come in the order circleOut, circleIn, centreDistance, centreAngle, topDistance,
    // topAngle.
    EXPECT_EQ(tables.circleOut[5], 256 + 10);
    EXPECT_EQ(tables.circleIn[5], 256 + 11);
    EXPECT_EQ(tables.centreDistance[5], 256 + 12);
    EXPECT_EQ(tables.centreAngle[5], 256 + 13);
    EXPECT_EQ(tables.topDistance[5], 256 + 14);
    EXPECT_EQ(tables.topAngle[5], 256 + 15);
    EXPECT_EQ(tables.sin1024[7], static_cast<std::int16_t>(0xFF14));
    EXPECT_EQ(tables.cos1024[7], static_cast<std::int16_t>(0xFF15));
    EXPECT_FLOAT_EQ(tables.sine[1024], 1.0f);  // never read
    // One byte short: every table is computed.
    file.pop_back();
    ASSERT_TRUE(platform::WriteFileAtomic("cr.dat", file));
    // A failed Load puts every table back to the computed values, even over what a good load left
    // in the same object.
    EXPECT_FALSE(tables.Load("cr.dat"));
    EXPECT_EQ(tables.pattern, EffectTables().pattern);
    EXPECT_EQ(tables.ramp, EffectTables().ramp);
    EXPECT_EQ(tables.centreAngle, EffectTables().centreAngle);
    EXPECT_EQ(tables.cos1024, EffectTables().cos1024);
    EXPECT_FALSE(tables.Load("missing.dat"));
}

}  // namespace
}  // namespace effects
