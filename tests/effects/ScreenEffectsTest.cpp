// The screen effects of "Effect", started by name with the script's arguments over the banded
// picture: each moves the picture while it runs and ends on the picture itself, releasing the
// waiting script; a click ends it at once. The particular rules of "Rotate" and "Shake", and an
// effect that refuses to start.
#include <cstdlib>
#include <string>
#include <vector>

#include "effects/ScreenEffects.h"
#include "resource/Csv.h"
#include "tests/effects/TransitionFixture.h"

namespace effects {
namespace {

// The words of one "Effect" command as the script gives them. Label joins them, each followed by a
// space, for the trace: {"Shake", "X", "1"} reads "Shake X 1 ".
struct EffectCase {
    std::vector<std::string> args;  // argument 1 is the name
    std::string Label() const {
        std::string label;
        for (const std::string& a : args) label += a + " ";
        return label;
    }
};

// Both loop tests below run every entry. Each one must start, be found by Find under its first
// word (the lower-case "water" as written), move the picture and stop on a click.
const EffectCase kCases[] = {
    {{"Rotate", "WatchL", "1000"}},
    {{"Rotate", "WatchR", "600"}},
    {{"Shake", "X", "1"}},
    {{"Shake", "Y", "2"}},
    {{"Shake", "Z", "1"}},
    {{"Blur", "OFF", "1024", "2048", "160", "800"}},
    {{"Blur", "ON", "1024", "512", "96", "800"}},
    {{"Blur2", "x", "128", "700"}},
    {{"Blur2", "y", "200", "700"}},
    {{"Water", "10", "900"}},
    {{"water", "0", "900"}},
};

class ScreenEffectsTest : public TransitionTest {
  protected:
    void TearDown() override {
        app->tasks.Clear();
        TransitionTest::TearDown();
    }

    // Wraps `words` as script arguments numbered from 1. The text of argument n is words[n - 1],
    // or empty past the end. Its number is -1 when the word is missing or empty, else AsciiToInt
    // of it. For {"Shake", "X", "1"}, text 2 is "X", number 3 is 1 and number 4 is -1. Both
    // lambdas hold `words` by reference, so `args` is good only during this call.
    bool Start(const std::vector<std::string>& words) {
        const ChangeArguments args{[&](std::size_t n) {
                                       return n >= 1 && n <= words.size()
                                                  ? std::string_view(words[n - 1])
                                                  : std::string_view();
                                   },
                                   [&](std::size_t n) {
                                       if (n < 1 || n > words.size() || words[n - 1].empty())
                                           return -1;
                                       return AsciiToInt(words[n - 1]);
                                   }};
        // The effect draws on `screen` from oldPic and makes `waiter` wait until it ends; false
        // means it refused to start.
        return effects.Start(args, &screen, &oldPic, &waiter);
    }

    // The shift of the screen against the picture along row `y` (or column `x` when `vertical`),
    // with the uncovered strip black; 99 when no shift of up to 20 pixels explains it.
    int Shift(bool vertical) {
        // Horizontal shifts are compared along row 0 and vertical ones down column 450.
        const std::vector<std::uint8_t> shown = Pixels(screen), picture = Pixels(oldPic);
        const std::size_t pitch = static_cast<std::size_t>(screen.Pitch());
        // The three colour bytes at y x pitch + x x 4, leaving out the fourth byte of each 8888
        // pixel.
        const auto pixel = [&](const std::vector<std::uint8_t>& p, int x, int y) {
            return std::vector<std::uint8_t>(
                p.begin() + static_cast<std::ptrdiff_t>(y * pitch + x * 4),
                p.begin() + static_cast<std::ptrdiff_t>(y * pitch + x * 4 + 3));
        };
        const std::vector<std::uint8_t> black(3, 0);
        // The first shift from -20 to 20 that explains every sample wins, and 0 means the picture
        // in place. For d = 20 across, screen x 25 must equal picture x 5, and x 0 to 19 must be
        // black because `from` is below 0.
        for (int d = -20; d <= 20; ++d) {
            bool match = true;
            for (int i = 0; i < (vertical ? 600 : 800) && match; i += 1) {
                const int from = i - d;
                const int x = vertical ? 450 : i, y = vertical ? i : 0;
                const bool outside = from < 0 || from >= (vertical ? 600 : 800);
                const auto want =
                    outside ? black : pixel(picture, vertical ? x : from, vertical ? from : y);
                match = pixel(shown, x, y) == want;
            }
            if (match) return d;
        }
        return 99;
    }

    CScreenEffects effects;
};

// The screen starts on the picture, so `moved` turns true only once the effect draws something
// else. Frames of 33 ms run until it stops, at most 200 of them (6.6 s).
TEST_F(ScreenEffectsTest, EachMovesThePictureAndEndsOnItReleasingTheScript) {
    for (const EffectCase& c : kCases) {
        SCOPED_TRACE(c.Label());
        screen.Blt(0, 0, 800, 600, oldPic, 0, 0, BlendCopy);
        ASSERT_TRUE(Start(c.args));
        CTransition* effect = effects.Find(c.args[0]);
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(waiter.IsWaiting());
        EXPECT_TRUE(app->transitionRunning);
        bool moved = false;
        int frames = 0;
        for (; frames < 200 && effect->IsRunning(); ++frames) {
            Frame(33);
            moved = moved || !ScreenIs(oldPic);
        }
        ASSERT_FALSE(effect->IsRunning());
        // 10 frames are at least 330 ms of clock.
        EXPECT_GE(frames, 10) << "the effect takes its time";
        EXPECT_TRUE(moved);
        EXPECT_TRUE(ScreenIs(oldPic));
        EXPECT_TRUE(waiter.IsSignalled());
        EXPECT_FALSE(waiter.StillWaiting());
        EXPECT_FALSE(app->transitionRunning);
        // A frame with no time lets the ended task leave the list before the next case starts an
        // effect.
        Frame();
    }
}

// Two 33 ms frames leave the effect under way. One 1 ms frame after the click or Enter must then
// end it on the picture and release the waiter.
TEST_F(ScreenEffectsTest, AClickOrEnterEndsItAtOnce) {
    for (const EffectCase& c : kCases) {
        for (const bool click : {true, false}) {
            SCOPED_TRACE(c.Label() + (click ? "click" : "Enter"));
            ASSERT_TRUE(Start(c.args));
            CTransition* effect = effects.Find(c.args[0]);
            Frame(33);
            Frame(33);
            if (click) {
                Send(platform::WM_LBUTTONUP);
            } else {
                Send(platform::WM_KEYUP, platform::VK_RETURN);
            }
            Frame(1);
            EXPECT_FALSE(effect->IsRunning());
            EXPECT_TRUE(ScreenIs(oldPic));
            EXPECT_TRUE(waiter.IsSignalled());
            EXPECT_FALSE(waiter.StillWaiting());
            Frame();
        }
    }
}

// A refused start leaves nothing running, so a 33 ms frame later the screen still shows the
// picture.
TEST_F(ScreenEffectsTest, ThoseThatCannotStartLeaveThePictureAndNobodyWaits) {
    const std::vector<std::vector<std::string>> refused = {
        {"Blur", "ON", "1024", "1024", "128", "1000"},  // equal limits
        {"Sparkle", "1000"},                            // no such effect
    };
    for (const auto& words : refused) {
        SCOPED_TRACE(words[0]);
        EXPECT_FALSE(Start(words));
        EXPECT_FALSE(waiter.IsWaiting());
        EXPECT_FALSE(app->transitionRunning);
        Frame(33);
        EXPECT_TRUE(ScreenIs(oldPic));
    }
}

// At time 0 a single 1 ms step covers 1024, the whole turn (the test below finds a half turn at
// 512 of 1024 ms). The first frame therefore ends it upright.
TEST_F(ScreenEffectsTest, RotateWithTimeZeroTurnsInOneFrame) {
    ASSERT_TRUE(Start({"Rotate", "WatchL", "0"}));
    EXPECT_EQ(effects.rotate.msPerStep, 1u);
    EXPECT_EQ(effects.rotate.stepSize, 1024u);
    Frame(1);
    EXPECT_FALSE(effects.rotate.IsRunning());
    EXPECT_TRUE(ScreenIs(oldPic));
}

// Half-way through, either way round, the picture stands on its head about the screen's centre.
TEST_F(ScreenEffectsTest, RotateTurnsAboutTheCentre) {
    for (const char* direction : {"WatchL", "WatchR"}) {
        SCOPED_TRACE(direction);
        ASSERT_TRUE(Start({"Rotate", direction, "1024"}));
        Frame(512);
        ASSERT_TRUE(effects.rotate.IsRunning());
        const std::uint8_t* shown = screen.Lock();
        const std::uint8_t* picture = oldPic.Lock();
        // Rows are taken as 3200 bytes, 800 pixels of 4, so screen (x, y) is compared with picture
        // (799 - x, 599 - y).
        for (const auto& [x, y] : {std::pair{150, 50}, {350, 250}, {650, 450}, {50, 550}}) {
            const auto at = [](const std::uint8_t* p, int px, int py) {
                return std::vector<std::uint8_t>(p + py * 3200 + px * 4,
                                                 p + py * 3200 + px * 4 + 3);
            };
            EXPECT_EQ(at(shown, x, y), at(picture, 799 - x, 599 - y)) << x << "," << y;
        }
        Send(platform::WM_LBUTTONUP);
        Frame(1);
    }
}

// Each repeat: 20 right, 20 left, 15, 15, ... 1, 1, then the picture in place; 45 ms a step.
TEST_F(ScreenEffectsTest, ShakeRunsItsStepsForEachRepeatThenEnds) {
    // Each 45 ms step is seen over about three 15 ms frames, and equal readings in a row are
    // folded into one. With 17 values a repeat, 2 repeats give 34.
    const std::vector<int> repeat = {20, -20, 15, -15, 10, -10, 5,  -5, 4,
                                     -4, 3,   -3, 2,   -2, 1,   -1, 0};
    for (const auto& [axis, vertical] : {std::pair{"X", false}, {"Y", true}}) {
        SCOPED_TRACE(axis);
        ASSERT_TRUE(Start({"Shake", axis, "2"}));
        std::vector<int> steps;
        int frames = 0;
        for (; frames < 400 && effects.shake.IsRunning(); ++frames) {
            Frame(15);
            // The frame that ends the effect is not sampled, so the last 0 counted is one drawn
            // while it still runs.
            if (!effects.shake.IsRunning()) break;
            const int d = Shift(vertical);
            ASSERT_NE(d, 99) << "frame " << frames;
            if (steps.empty() || steps.back() != d) steps.push_back(d);
        }
        std::vector<int> expected = repeat;
        expected.insert(expected.end(), repeat.begin(), repeat.end());
        EXPECT_EQ(steps, expected);
        EXPECT_FALSE(effects.shake.IsRunning());
        EXPECT_TRUE(ScreenIs(oldPic));
        EXPECT_TRUE(waiter.IsSignalled());
        // 34 steps of 45 ms, the first of a single frame.
        EXPECT_NEAR(frames * 15, 33 * 45, 45);
        Frame();
    }
}

TEST_F(ScreenEffectsTest, ShakeOtherwiseGoesDiagonallyWithARandomSideways) {
    // Seeding rand makes the choice of sides repeatable. "XY" is neither "X" nor "Y" and gives
    // kBoth.
    std::srand(7);
    ASSERT_TRUE(Start({"Shake", "XY", "3"}));
    EXPECT_EQ(effects.shake.axis, CShake::kBoth);
    int lefts = 0, rights = 0;
    for (int frames = 0; frames < 400 && effects.shake.IsRunning(); ++frames) {
        // The frame draws the step that stands before it, then moves on.
        const int step = effects.shake.step;
        const int sign = effects.shake.sign;
        Frame(15);
        const int d = CShake::Displacement(step);
        if (d == 0 || !effects.shake.IsRunning()) continue;
        (sign > 0 ? rights : lefts) += 1;
        // The picture moved sideways to the chosen side, and up and down as "Y" moves it.
        const std::uint8_t* shown = screen.Lock();
        // Even steps move the picture down by d and odd steps up. The column checked is the last
        // of the left strip (d - 1) or the first of the right one (800 - d), and the rows
        // likewise. For d = 20, sign 1 and an even step, x 19 and y 19 must be black and x 20 must
        // not.
        const int dy = step % 2 == 0 ? d : -d;
        const int x = sign > 0 ? d - 1 : 800 - d;
        const int y = dy > 0 ? dy - 1 : 600 + dy;
        const std::uint8_t* column = shown + 300 * 3200 + x * 4;
        const std::uint8_t* row = shown + y * 3200 + 400 * 4;
        EXPECT_EQ(column[0] | column[1] | column[2], 0) << "the sideways strip is black";
        EXPECT_EQ(row[0] | row[1] | row[2], 0) << "the strip above or below is black";
        // The banded picture has no black pixel, so any non-zero byte here is picture.
        const std::uint8_t* inside = shown + 300 * 3200 + (sign > 0 ? d : 799 - d) * 4;
        EXPECT_NE(inside[0] | inside[1] | inside[2], 0) << "the picture starts beside it";
    }
    EXPECT_GT(lefts, 0);
    EXPECT_GT(rights, 0);
}

}  // namespace
}  // namespace effects
