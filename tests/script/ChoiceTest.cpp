// Choices: where the text choices stand and which can be taken, the highlight's wrapping, the
// picture choice's key colours, and whole headless runs in which the player picks a branch with
// the mouse, with the keys and on a mask picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "graphics/Bmp.h"
#include "platform/PngWriter.h"
#include "script/Select.h"
#include "tests/script/StoryRun.h"

namespace {

script::TextChoice Choice(const char* label, const char* text) {
    script::TextChoice c;
    c.label.Assign(label);
    c.text.Assign(text);
    return c;
}

TEST(SelectTest, ThreeChoicesAreShiftedDownAndOnlyLabelledOnesCanBeTaken) {
    std::array<script::TextChoice, script::kTextChoiceCount> choices{};
    choices[0] = Choice("a", "one");
    choices[1] = Choice("b", "two");
    choices[2] = Choice("", "three");
    script::CSelect select;
    EXPECT_EQ(3, select.PlaceTextChoices(choices));
    const int tops[] = {106, 181, 256};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(nullptr, select.ShownRect(i));
        EXPECT_EQ(tops[i], select.ShownRect(i)->top);
        EXPECT_EQ(tops[i] + 75, select.ShownRect(i)->bottom);
    }
    EXPECT_EQ(nullptr, select.GetChoiceRect(2));  // no label: shown, not choosable
    EXPECT_EQ(nullptr, select.ShownRect(3));
    EXPECT_EQ(0, select.HitTestText(24, 181));  // the edge both rectangles share: the first
    EXPECT_EQ(1, select.HitTestText(24, 182));
    EXPECT_EQ(1, select.HitTestText(776, 256));   // bounds inclusive: entry 1 ends where 2 starts
    EXPECT_EQ(-1, select.HitTestText(400, 300));  // entry 2 cannot be taken
    EXPECT_EQ(-1, select.HitTestText(23, 150));
    // Up from the first choosable choice wraps to the last one, skipping the unlabelled one.
    EXPECT_EQ(1, select.NextChoosable(0, -1));
    EXPECT_EQ(0, select.NextChoosable(1, 1));
}

TEST(SelectTest, NoChoosableChoiceLeavesNothingToHighlight) {
    std::array<script::TextChoice, script::kTextChoiceCount> choices{};
    choices[4] = Choice("", "only text");
    script::CSelect select;
    EXPECT_EQ(1, select.PlaceTextChoices(choices));
    EXPECT_EQ(32 + 4 * 37 + 300, select.ShownRect(4)->top);
    EXPECT_EQ(-1, select.NextChoosable(-1, 1));
}

const char* const kChoices =
    "<BgSetColor 200,200,200>\n"
    "<UpDate>\n"
    "<SltAdd 0,left,左の道へ行く>\n"
    "<SltAdd 1,right,右の道へ行く>\n"
    "<SltAdd 2,ただ眺める>\n"
    "<SltRun>\n"
    "[left]\n"
    "<Mov a,1>\n"
    "#\n"
    "[right]\n"
    "<Mov a,2>\n"
    "#\n";

const char* const kMaskChoice =
    "<SltMaskAdd 0,left,255,0,0>\n"
    "<SltMaskAdd 9,right,0,0,255>\n"
    "<SltMaskSet mask.bmp>\n"
    "<SltMaskRun>\n"
    "[left]\n"
    "<Mov a,1>\n"
    "#\n"
    "[right]\n"
    "<Mov a,2>\n"
    "#\n";

// Left half red, right half blue, the top 100 rows green (an area of no entry).
std::vector<std::uint8_t> MaskPicture() {
    std::vector<std::uint8_t> pixels(800 * 600 * 3);
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * 800 + x) * 3];
            p[0] = y >= 100 && x >= 400 ? 255 : 0;  // blue
            p[1] = y < 100 ? 255 : 0;               // green
            p[2] = y >= 100 && x < 400 ? 255 : 0;   // red
        }
    }
    return bmp::Encode(800, 600, pixels.data(), 800 * 3, nullptr);
}

class ChoiceRunTest : public StoryRun {
  protected:
    void SetUp() override {
        box_.EnterEnvironment();
        FixtureGame game;
        game.scriptFiles = {{"num.csv", "name,init,min,max\na,0,0,9\n"},
                            {"choice.txt", kChoices},
                            {"mask.txt", kMaskChoice}};
        game.pictures = {{"mask.bmp", MaskPicture()}};
        game.Write(box_.Dir() / "game");
    }
    std::string Chosen(const char* script, const std::string& events) {
        const int exitCode = Play(script, events, 120).exitCode;
        // A story still waiting at its choice when the frames run out ends the run with 4.
        EXPECT_EQ(Logged("CGameMain: the story ends") ? 0 : 4, exitCode);
        const std::vector<std::string> vars = box_.Lines("vars.txt");
        return vars.empty() ? "" : vars[0];
    }
};

TEST_F(ChoiceRunTest, ThePlayerPicksABranchWithTheMouseOrTheKeys) {
    struct Case {
        const char* what;
        const char* events;
        const char* variable;
    };
    const Case cases[] = {
        {"a click on the second box", "at 5 mousemove 400 200\nat 6 lbuttonup 400 200\n", "a=2"},
        {"a click on the unlabelled box does nothing",
         "at 5 mousemove 400 300\nat 6 lbuttonup 400 300\n", "a=0"},
        // The cursor follows the choices by default: the first one starts highlighted.
        {"Enter takes the highlighted first choice", "at 5 keyup RETURN\n", "a=1"},
        {"Down, Down wraps past the unlabelled box to the first",
         "at 5 keyup DOWN\nat 6 keyup DOWN\nat 7 keyup RETURN\n", "a=1"},
        {"Up from the first wraps to the last choosable", "at 5 keyup UP\nat 6 keyup RETURN\n",
         "a=2"},
        {"no click, no choice", "", "a=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.variable, Chosen("choice.txt", c.events));
    }
}

TEST_F(ChoiceRunTest, TheBoxesStandOverTheSceneWithTheHighlightLighter) {
    box_.WriteFile("events.txt", "at 5 mousemove 400 200\n");
    ASSERT_EQ(0,
              box_.Run({"headless", "--install", "game", "--frames", "10", "--events", "events.txt",
                        "--script", "choice.txt", "--shot", "8:c.png", "--allow-waiting"})
                  .exitCode);
    const auto shot = platform::ReadPng((box_.Dir() / "c.png").string());
    ASSERT_TRUE(shot.has_value());
    const int outside = static_cast<int>(shot->At(10, 50) >> 16);
    const int plainBox = static_cast<int>(shot->At(30, 110) >> 16);
    const int litBox = static_cast<int>(shot->At(30, 185) >> 16);
    EXPECT_EQ(200, outside);
    EXPECT_LT(plainBox, outside);
    EXPECT_GT(litBox, plainBox);
}

// The cursor glides from where it stood (the corner) to the first box in a straight line and
// stands on it at the end; Down puts it on the next box; a click where it stands takes the first.
TEST_F(ChoiceRunTest, TheCursorGlidesToTheFirstChoiceAndFollowsTheKeys) {
    ASSERT_EQ(0, Play("choice.txt", "at 20 keyup DOWN\nat 22 keyup RETURN\n", 40).exitCode);
    std::vector<std::pair<int, int>> moves;
    for (const std::string& line : box_.Lines("log.txt")) {
        int x = 0, y = 0;
        if (std::sscanf(line.c_str(), "cursor\t%d\t%d", &x, &y) == 2) moves.emplace_back(x, y);
    }
    ASSERT_GE(moves.size(), 3u);
    const std::pair<int, int> first{24 + 220, 106 + 20}, second{24 + 200, 181 + 26};
    EXPECT_EQ(second, moves.back());
    EXPECT_EQ(first, moves[moves.size() - 2]);
    for (std::size_t i = 0; i + 2 < moves.size(); ++i) {
        const auto [x, y] = moves[i];
        EXPECT_LE(std::abs(x * first.second - y * first.first), first.first + first.second);
        EXPECT_LT(x, first.first);
        if (i > 0) {
            EXPECT_GE(x, moves[i - 1].first);
        }
    }
    EXPECT_EQ("a=2", box_.Lines("vars.txt").at(0));
    EXPECT_EQ("a=1", Chosen("choice.txt", "at 20 lbuttonup 244 126\n"));
}

// A system sheet with the highlight's picture: it lies over the highlighted box's top-left corner,
// 400 x 24; the rest of the box and the other boxes keep the plain look.
TEST_F(ChoiceRunTest, TheHighlightIsTheSheetsPictureWhereTheSheetHasIt) {
    FixtureGame game;
    game.scriptFiles = {{"num.csv", "name,init,min,max\na,0,0,9\n"}, {"choice.txt", kChoices}};
    game.pictures = {{"SYSWIN.BMP", SolidBmp(832, 424, 255, 0, 0, 255)}};
    game.Write(box_.Dir() / "game");
    ASSERT_EQ(0, box_.Run({"headless", "--install", "game", "--frames", "25", "--script",
                           "choice.txt", "--shot", "20:c.png", "--allow-waiting"})
                     .exitCode);
    const auto shot = platform::ReadPng((box_.Dir() / "c.png").string());
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(0xFF0000u, shot->At(30, 110) & 0xFFFFFF);
    EXPECT_EQ(0xFF0000u, shot->At(24 + 399, 106) & 0xFFFFFF);
    const std::uint32_t plain = shot->At(30, 106 + 24) & 0xFFFFFF;
    EXPECT_NE(0xFF0000u, plain);
    EXPECT_EQ(plain, shot->At(24 + 400, 110) & 0xFFFFFF);
    EXPECT_EQ(plain, shot->At(30, 185) & 0xFFFFFF);
}

TEST_F(ChoiceRunTest, APictureChoiceTakesTheAreaUnderTheClick) {
    EXPECT_EQ("a=2", Chosen("mask.txt", "at 5 mousemove 600 300\nat 5 lbuttonup 600 300\n"));
    // A colour of no entry does nothing; the next click on a registered one is taken.
    EXPECT_EQ("a=1", Chosen("mask.txt",
                            "at 5 mousemove 50 50\nat 5 lbuttonup 50 50\n"
                            "at 7 mousemove 100 300\nat 7 lbuttonup 100 300\n"));
    EXPECT_EQ("a=0", Chosen("mask.txt", "at 5 mousemove 50 50\nat 5 lbuttonup 50 50\n"));
}

}  // namespace
