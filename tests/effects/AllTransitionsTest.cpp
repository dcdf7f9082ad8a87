// Every named transition of "UpDate", started by name with the script's arguments: the first
// frame shows the old picture, a frame in the middle differs from both pictures, and the end shows
// the new one and releases the waiting script. A click ends each of them on the next frame.
#include <cmath>
#include <string>
#include <vector>

#include "effects/Transitions.h"
#include "res/Text.h"
#include "resource/Csv.h"
#include "tests/effects/TransitionFixture.h"

namespace effects {
namespace {

// Label joins the arguments, each followed by a space, to name the case in SCOPED_TRACE.
struct NamedCase {
    std::vector<std::string> args;  // argument 1 is the name
    std::string Label() const {
        std::string label;
        for (const std::string& a : args) label += a + " ";
        return label;
    }
};

// Several names appear more than once with different arguments. "waip" must be found by Find just
// as "Waip" is. "Blind" with an empty second argument reads that argument as -1 through Start's
// number lookup.
const NamedCase kCases[] = {
    {{"Cross", "1000"}},
    {{"Cross2", "700"}},
    {{"Waip", "x", "1000"}},
    {{"waip", "y", "600"}},
    {{"Blind", "x", "1000"}},
    {{"Blind", "", "800"}},
    {{"Circle", "Inside", "1000"}},
    {{"Circle", "Outside", "1000"}},
    {{"Zoom", "0", "1024", "1000"}},
    {{"Zoom", "3072", "1024", "800"}},
    {{"ZoomR", "0", "1024", "1000"}},
    {{"Raster", "1500"}},
    {{"Whirl", "1000"}},
    {{"AlphaC", "mask.bmp", "0", "12000", "ON", "1000"}},
    {{"AlphaC", "mask.bmp", "12000", "0", "OFF", "1000"}},
    {{"Water", "1000"}},
    {{"NoiseC", "1000"}},
    {{"Scroll", "0", "0", "800", "0", "1000"}},
    {{"Scroll2", "0", "0", "800", "0", "1000", "fore.bmp", "400", "300", "over.bmp"}},
    {{"ImageCross", "1000", "rule.bmp"}},
    {{"ImageBlind", "1000", "rule.bmp", "ON"}},
    {{"ImageBlind", "1000", "rule.bmp"}},
    {{"ImageCross2", "1000", "rule.bmp", "right"}},
    {{"ImageCross2", "1000", "rule.bmp", "top"}},
    {{"ImageCross2", "1000", "rule.bmp", "bottom"}},
    {{"ImageCross2", "1000", "rule.bmp"}},
    {{"Pattern", "1000", "fade.bmp", "40", "30", "8"}},
    {{"Pattern", "1000", "tiles.bmp", "40", "30", "8"}},
    {{"InstantChange", "flash", "1"}},
};

class AllTransitionsTest : public TransitionTest {
  protected:
    void SetUp() override {
        TransitionTest::SetUp();
        WritePictures();
        // The 1600 x 600 surface holds the old picture at x 0 and the new one at x 800.
        ASSERT_EQ(big.Create(1600, 600), 0);
        big.Blt(0, 0, 800, 600, oldPic, 0, 0, BlendCopy);
        big.Blt(800, 0, 800, 600, newPic, 0, 0, BlendCopy);
        transitions = std::make_unique<CTransitions>(nullptr, nullptr);
        // LoadInstantChangeTable reads the "InstantChange.csv" that WritePictures has just
        // written, so these two steps must run in this order.
        ASSERT_TRUE(transitions->LoadInstantChangeTable());
    }
    void TearDown() override {
        app->tasks.Clear();
        // The application's tasks are cleared before the transitions object is destroyed.
        transitions.reset();
        TransitionTest::TearDown();
    }

    // The mask, rule, pattern, pan and animation pictures, and "InstantChange.csv".
    static void WritePictures() {
        std::vector<std::uint8_t> disc(100 * 100 * 3);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                // r is the distance from the centre (49.5, 49.5). The grey is 255 inside 40, falls
                // by 25 for each pixel out to 50, and is 0 beyond; r = 44 gives 155.
                const double r = std::hypot(x - 49.5, y - 49.5);
                const auto v = static_cast<std::uint8_t>(r < 40   ? 255
                                                         : r < 50 ? 255 - (r - 40) * 25
                                                                  : 0);
                for (int k = 0; k < 3; ++k)
                    disc[(static_cast<std::size_t>(y) * 100 + x) * 3 + k] = v;
            }
        WriteBmp("mask.bmp", 100, 100, disc);
        std::vector<std::uint8_t> rule(200 * 150 * 3);
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x)
                for (int k = 0; k < 3; ++k)
                    rule[(static_cast<std::size_t>(y) * 200 + x) * 3 + k] =
                        static_cast<std::uint8_t>((x * 7 + y * 13) % 256);
        WriteBmp("rule.bmp", 200, 150, rule);
        // Eight 40 x 30 cells: an alpha that rises frame by frame, and tiles that grow.
        std::vector<std::uint8_t> cells(320 * 30 * 3, 0), alpha(320 * 30, 0);
        std::vector<std::uint8_t> tiles(320 * 30 * 3, 0);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 320; ++x) {
                const int frame = x / 40, cx = x % 40;
                const std::size_t i = static_cast<std::size_t>(y) * 320 + x;
                // Alpha rises by 40 per cell and by 2 per column, up to 255. In the last cell,
                // column 39 would reach 358 and is held at 255.
                alpha[i] = static_cast<std::uint8_t>(std::min(255, frame * 40 + cx * 2));
                const bool covered =
                    std::abs(cx - 20) <= frame * 3 && std::abs(y - 15) <= frame * 2;
                tiles[i * 3 + 0] = covered ? 90 : 0;
                tiles[i * 3 + 1] = covered ? 30 : 255;  // uncovered: the colour key
                tiles[i * 3 + 2] = covered ? 10 : 0;
            }
        WriteBmp("fade.bmp", 320, 30, cells, alpha);
        WriteBmp("tiles.bmp", 320, 30, tiles);
        WriteBmp("fore.bmp", 200, 100, BandPixels(200, 100, 0, 200, 0, 10),
                 std::vector<std::uint8_t>(200 * 100, 200));
        WriteBmp("over.bmp", 800, 600, BandPixels(800, 600, 250, 250, 250, 300),
                 std::vector<std::uint8_t>(800 * 600, 160));
        WriteBmp("white.bmp", 800, 600, std::vector<std::uint8_t>(800 * 600 * 3, 255));
        // The table is converted to Shift-JIS with CRLF line ends. Under the "flash" prefix it
        // lists old.bmp, white.bmp and new.bmp, each with a number, for the InstantChange case.
        const std::string table = res::Sjis(
            u8"flash_枚数=3\r\nflash_0=old.bmp,100\r\nflash_1=white.bmp,250\r\nflash_2=new.bmp,"
            u8"400\r\n");
        ASSERT_TRUE(platform::WriteFileAtomic(
            "InstantChange.csv", std::vector<std::uint8_t>(table.begin(), table.end())));
    }

    bool Start(const NamedCase& c) {
        const ChangeArguments args{[&](std::size_t n) {
                                       // Arguments are counted from 1. A number outside 1 to size
                                       // gives an empty view.
                                       return n >= 1 && n <= c.args.size()
                                                  ? std::string_view(c.args[n - 1])
                                                  : std::string_view();
                                   },
                                   [&](std::size_t n) {
                                       // A missing or empty argument gives -1 instead of a parsed
                                       // number.
                                       if (n < 1 || n > c.args.size() || c.args[n - 1].empty())
                                           return -1;
                                       return AsciiToInt(c.args[n - 1]);
                                   }};
        // The surfaces are passed as the screen, the old picture, the new picture and the
        // side-by-side pan surface, and the waiter is released at the end.
        return transitions->Start(args, {&screen, &oldPic, &newPic, &big}, &waiter);
    }

    std::unique_ptr<CTransitions> transitions;
    CDirectDrawSurface big;  // the old picture beside the new one, for the pans
};

TEST_F(AllTransitionsTest, FirstFrameOldMiddleBetweenLastNew) {
    for (const NamedCase& c : kCases) {
        SCOPED_TRACE(c.Label());
        // Each case starts from a screen that holds the old picture.
        screen.Blt(0, 0, 800, 600, oldPic, 0, 0, BlendCopy);
        ASSERT_TRUE(Start(c));
        CTransition* transition = transitions->Find(c.args[0]);
        ASSERT_NE(transition, nullptr);
        EXPECT_TRUE(waiter.IsWaiting());
        // Right after Start, the script is waiting and the application reports a transition in
        // progress.
        EXPECT_TRUE(app->transitionRunning);
        Frame();
        // The first frame, before any time has passed, still shows the old picture.
        EXPECT_TRUE(ScreenIs(oldPic));
        std::vector<std::vector<std::uint8_t>> shots;
        // At most 200 frames of 33 ms, about 6.6 seconds, are allowed. That is well past the
        // longest duration listed, 1500 ms.
        for (int frame = 0; frame < 200 && transition->IsRunning(); ++frame) {
            Frame(33);
            shots.push_back(Pixels(screen));
        }
        ASSERT_FALSE(transition->IsRunning());
        // At least four shots are needed so that the middle one is not the first or the last.
        ASSERT_GE(shots.size(), 4u);
        const std::vector<std::uint8_t>& middle = shots[shots.size() / 2];
        EXPECT_NE(middle, Pixels(oldPic));
        EXPECT_NE(middle, Pixels(newPic));
        EXPECT_EQ(shots.back(), Pixels(newPic));
        EXPECT_TRUE(waiter.IsSignalled());
        EXPECT_FALSE(waiter.StillWaiting());
        // When the transition ends, the waiter is released and the running flag is cleared.
        EXPECT_FALSE(app->transitionRunning);
        Frame();
    }
}

TEST_F(AllTransitionsTest, AClickShowsTheNewPictureOnTheNextFrame) {
    for (const NamedCase& c : kCases) {
        SCOPED_TRACE(c.Label());
        screen.Blt(0, 0, 800, 600, oldPic, 0, 0, BlendCopy);
        ASSERT_TRUE(Start(c));
        CTransition* transition = transitions->Find(c.args[0]);
        Frame(33);
        Frame(33);
        // Releasing the left button counts as the click, after two 33 ms frames.
        Send(platform::WM_LBUTTONUP);
        Frame(33);
        // On the click frame Cross2 already shows the new picture but stops only one frame later.
        // Every other case has stopped by then.
        if (c.args[0] == "Cross2") {  // new picture now, the end on the next frame
            EXPECT_TRUE(ScreenIs(newPic));
            Frame(33);
        }
        EXPECT_FALSE(transition->IsRunning());
        EXPECT_TRUE(ScreenIs(newPic));
        EXPECT_TRUE(waiter.IsSignalled());
        EXPECT_FALSE(waiter.StillWaiting());
        Frame();
    }
}

}  // namespace
}  // namespace effects
