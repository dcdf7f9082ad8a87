// The training screen of "PlayStart" and "PlayEnd": where its commands are hit and drawn, the
// command the player's click chooses, the changes that blink after training, and a screen that
// still works without its pictures.
#include <gtest/gtest.h>

#include <optional>

#include "res/Text.h"
#include "screens/TrainingScreen.h"
#include "tests/screens/StoryScreenFixture.h"
#include "tests/support/FixtureGame.h"

namespace {

using Shown = std::array<std::int32_t, script::kTrainingCommands>;
// Every one of the ten command flags is set, so Request offers all rows unless a test clears one;
// a flag of 0 removes that row from both the hit areas and the drawing.
constexpr Shown kAllShown = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// The pictures' colours (RGB).
constexpr std::uint32_t kPanel = 0x604020;
// The label pictures, their pressed forms and the end button's two forms each get a different
// colour, so one pixel read tells which picture is drawn at a place; the panels all share kPanel,
// so a row that is not drawn reads as kPanel.
constexpr std::uint32_t kLabel = 0xC83232;
constexpr std::uint32_t kPressedLabel = 0x3232C8;
constexpr std::uint32_t kEndLabel = 0xE0E0E0;
constexpr std::uint32_t kEndPressed = 0x202020;

// Splits rgb into its bytes by shifting, e.g. 0x604020 gives 0x60, 0x40, 0x20, and stores the
// bitmap under the Shift-JIS form of `name`, the form the screen looks pictures up by; alpha goes
// to SolidBmp unchanged.
ArchiveMember Solid(std::u8string_view name, int w, int h, std::uint32_t rgb, int alpha) {
    return {res::Sjis(name),
            SolidBmp(w, h, static_cast<std::uint8_t>(rgb >> 16),
                     static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb), alpha)};
}

// The full set of pictures the screen reads; the last test swaps it for one unrelated picture to
// show the screen copes without them.
std::vector<ArchiveMember> ScreenPictures() {
    return {Solid(u8"パラメータ.BMP", 130, 210, kPanel, 255),
            Solid(u8"白羽体力.BMP", 130, 210, kPanel, 255),
            Solid(u8"コマンドC.BMP", 130, 210, kPanel, 255),
            Solid(u8"日付.BMP", 120, 60, kPanel, 255),
            Solid(u8"コマンドA.BMP", 130, 180, kLabel, -1),
            Solid(u8"コマンドB.BMP", 130, 180, kPressedLabel, -1),
            Solid(u8"調教終了A.BMP", 130, 36, kEndLabel, -1),
            Solid(u8"調教終了B.BMP", 130, 36, kEndPressed, -1)};
}

class TrainingScreenTest : public StoryScreenTest {
  protected:
    void SetUp() override {
        StoryScreenTest::SetUp();
        // The window colour and opacity are set before the screen is made; the last test rebuilds
        // the expected box colour from these same values, 0,0,80 at 128.
        settings.windowColour = {0, 0, 80};
        settings.windowOpacity = 128;
        training = std::make_unique<CTrainingScreen>(Services());
    }
    void TearDown() override {
        // Pending tasks are cleared, then the screen is destroyed, then the base fixture is torn
        // down, the reverse of SetUp's order.
        app->tasks.Clear();
        training.reset();
        StoryScreenTest::TearDown();
    }
    // previousValues equals values, so nothing counts as changed until a test alters one side; the
    // answer callback stores the command id, so `answer` stays empty when the screen closes
    // without a choice.
    script::TrainingRequest Request(const Shown& shown = kAllShown) {
        script::TrainingRequest r;
        r.date = {8, 3, 2};
        r.commandShown = shown;
        r.values = {50, 12, 20, 30, 40, 50, 60};
        r.previousValues = r.values;
        r.answer = [this](std::int32_t pid) { answer = pid; };
        return r;
    }
    // Opens the screen and runs it until it is fully shown in `state`.
    void OpenUntil(const script::TrainingRequest& request, TrainingState state) {
        // Both are reset on each call because a_click_chooses_the_command_under_the_pointer opens
        // the same screen once per case.
        waiter = {};
        answer.reset();
        ASSERT_TRUE(training->Open(request, waiter));
        // A negative result from RunUntil is taken as the state never being reached.
        ASSERT_GE(
            RunUntil([&] { return training->state == state && !training->token.IsWaiting(); }), 0);
    }
    // A result of 0 or more means the screen closed and signalled its waiter; a smaller limit lets
    // a test decide quickly that a click left the screen open.
    int UntilClosed(int limit = 10000) {
        return RunUntil([&] { return waiter.IsSignalled(); }, limit);
    }
    // A copy of the screen as it is now.
    std::unique_ptr<CDirectDrawSurface> Copy() {
        // Copies are taken so DrawValues can draw the expected numbers over them without touching
        // the screen itself.
        auto copy = std::make_unique<CDirectDrawSurface>();
        EXPECT_EQ(copy->Create(800, 600), 0);
        copy->Blt(0, 0, 800, 600, screen, 0, 0, BlendCopy);
        return copy;
    }
    // `texts` drawn over `picture` at the value places as the screen draws them.
    static void DrawValues(CDirectDrawSurface& picture, const std::array<const char*, 7>& texts) {
        // The same style as the screen's values: antialiased, 24 by 24, white; texts[0] goes at
        // (518, 116) and texts[1..6] at x 150 every 32 pixels down from y 154, so texts[6] lands
        // at y 314.
        CTextRenderer text;
        text.SetStyle(CTextRenderer::kStyleAntialias);
        text.SetSize(24, 24);
        text.SetColor(255, 255, 255);
        screens::DrawSpaced(text, picture, texts[0], 518, 116, 13, 26);
        for (int k = 1; k < 7; ++k)
            screens::DrawSpaced(text, picture, texts[k], 150, 154 + 32 * (k - 1), 13, 26);
    }
    // Whether the panels' part of the screen is that of `picture`.
    ::testing::AssertionResult PanelsAre(CDirectDrawSurface& picture) {
        // Checks x 70 to 569 and y 75 to 409, masking off the expected pixel's top byte, and
        // reports only the first differing pixel.
        for (int y = 75; y < 410; ++y) {
            for (int x = 70; x < 570; ++x) {
                const std::uint32_t expected = gt::GetPixel(picture, x, y) & 0xFFFFFF;
                if (Pixel(x, y) != expected) {
                    return ::testing::AssertionFailure()
                           << "(" << x << ", " << y << ") is " << std::hex << Pixel(x, y)
                           << ", not " << expected;
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<CTrainingScreen> training;
    std::optional<std::int32_t> answer;
};

// A hover of 0 means nothing is hit. The first rows' box runs x 475 to 563 and y 162 to 174, as
// the cases at x 474, x 564, y 161 and y 175 show; the end button's box runs x 439 to 567 and y
// 373 to 407; a cleared row and an end button passed as false both give 0.
TEST_F(TrainingScreenTest, hit_areas_follow_the_rows_on_offer_and_the_end_button) {
    Shown someShown = kAllShown;
    someShown[3] = 0;
    struct Case {
        int x, y;
        const Shown& shown;
        bool endButton;
        int hover;
    } cases[] = {
        {500, 168, kAllShown, true, 1},  {475, 162, kAllShown, true, 1},
        {563, 174, kAllShown, true, 1},  {474, 168, kAllShown, true, 0},
        {564, 168, kAllShown, true, 0},  {500, 161, kAllShown, true, 0},
        {500, 175, kAllShown, true, 0},  {500, 177, kAllShown, true, 2},
        {500, 191, kAllShown, true, 2},  {500, 215, kAllShown, true, 3},
        {500, 230, kAllShown, true, 4},  {500, 230, someShown, true, 0},
        {500, 245, someShown, true, 5},  {500, 330, kAllShown, true, 10},
        {500, 200, kAllShown, true, 0},  {439, 373, kAllShown, true, 12},
        {567, 407, kAllShown, true, 12}, {438, 390, kAllShown, true, 0},
        {500, 408, kAllShown, true, 0},  {500, 390, kAllShown, false, 0},
        {300, 300, kAllShown, true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CTrainingScreen::HitTest(c.x, c.y, c.shown, c.endButton), c.hover)
            << "(" << c.x << ", " << c.y << ")";
    }
}

// The text is always three characters, right-aligned, with the value clamped to -99..999: 1000
// gives "999", -100 gives "-99", and twice the largest int32 still gives "999", the reason the
// value is 64-bit.
TEST_F(TrainingScreenTest, values_keep_to_three_characters) {
    struct Case {
        std::int64_t value;
        const char* text;
    } cases[] = {{5, "  5"},   {-3, " -3"},   {0, "  0"},    {999, "999"},
                 {-99, "-99"}, {1000, "999"}, {-100, "-99"}, {2147483647LL * 2, "999"}};
    for (const Case& c : cases) EXPECT_EQ(CTrainingScreen::ValueText(c.value), c.text) << c.value;
}

TEST_F(TrainingScreenTest, a_click_chooses_the_command_under_the_pointer) {
    UsePictures(ScreenPictures());
    Shown shown = kAllShown;
    // With row 3 not offered, a click there chooses nothing, while the rows after it keep their
    // command ids.
    shown[3] = 0;
    struct Case {
        const char* what;
        int x, y;
        std::optional<std::int32_t> pid;
    } cases[] = {
        {"row 0", 500, 168, 0},
        {"row 1", 500, 184, 1},
        {"row 2", 500, 215, 3},
        {"row 9", 500, 328, 10},
        {"end button", 500, 390, 11},
        {"row 3, not offered", 500, 230, std::nullopt},
        {"between the panels", 300, 300, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenUntil(Request(shown), TrainingState::Choosing);
        Click(c.x, c.y);
        // With a limit of 1000, a click that chose nothing leaves the screen open, and UntilClosed
        // returns a negative result.
        const int closed = UntilClosed(1000);
        EXPECT_EQ(closed >= 0, c.pid.has_value());
        EXPECT_EQ(answer, c.pid);
        if (closed >= 0) {
            // It dissolves back to the picture it was shown over.
            EXPECT_EQ(Pixel(300, 300), kScene);
            EXPECT_EQ(Pixel(500, 215), kScene);
        } else {
            // The end button closes the screen, so the next case's OpenUntil starts from a closed
            // screen.
            EXPECT_EQ(training->state, TrainingState::Choosing);
            Click(500, 390);
            ASSERT_GE(UntilClosed(), 0);
        }
        Frame();
    }
}

TEST_F(TrainingScreenTest, rows_not_on_offer_are_not_drawn_and_a_pressed_row_follows_the_pointer) {
    UsePictures(ScreenPictures());
    Shown shown = kAllShown;
    shown[3] = 0;
    OpenUntil(Request(shown), TrainingState::Choosing);
    EXPECT_EQ(Pixel(500, 215), kLabel);
    // A cleared row shows only the panel beneath it, with no label drawn.
    EXPECT_EQ(Pixel(500, 230), kPanel);  // row 3
    EXPECT_EQ(Pixel(500, 390), kEndLabel);
    // Down on row 2: its pressed look, while the button is down over it.
    Send(platform::WM_MOUSEMOVE, 0, 500, 215);
    Send(platform::WM_LBUTTONDOWN, 0, 500, 215);
    Frame();
    EXPECT_EQ(Pixel(500, 215), kPressedLabel);
    // Moved to row 4 with the button down: row 4 looks pressed, row 2 no longer.
    Send(platform::WM_MOUSEMOVE, 0, 500, 245);
    Frame();
    EXPECT_EQ(Pixel(500, 215), kLabel);
    EXPECT_EQ(Pixel(500, 245), kPressedLabel);
    // Released there: row 4's command.
    Send(platform::WM_LBUTTONUP, 0, 500, 245);
    ASSERT_GE(UntilClosed(), 0);
    EXPECT_EQ(answer, 5);
    Frame();
    // The end button's pressed look.
    OpenUntil(Request(shown), TrainingState::Choosing);
    Send(platform::WM_MOUSEMOVE, 0, 500, 390);
    Send(platform::WM_LBUTTONDOWN, 0, 500, 390);
    Frame();
    EXPECT_EQ(Pixel(500, 390), kEndPressed);
    Send(platform::WM_LBUTTONUP, 0, 500, 390);
    ASSERT_GE(UntilClosed(), 0);
    EXPECT_EQ(answer, 11);
}

TEST_F(TrainingScreenTest, after_training_the_changes_blink_twice_and_the_screen_closes) {
    UsePictures(ScreenPictures());
    script::TrainingRequest request = Request();
    request.showChanges = true;
    // Rows 1 and 2 change by +5 and -3, so the expected changes picture shows "  5" and " -3"
    // there and "  0" in every other place.
    request.values[1] = request.previousValues[1] + 5;
    request.values[2] = request.previousValues[2] - 3;
    OpenUntil(request, TrainingState::Blinking);
    // Both copies come from the first fully shown Blinking frame; even blink counts must match
    // `blank` and odd ones `changes`.
    const auto blank = Copy();
    const auto changes = Copy();
    DrawValues(*changes, {"  0", "  5", " -3", "  0", "  0", "  0", "  0"});
    // The pointer over a row does not make the screen answer.
    Send(platform::WM_MOUSEMOVE, 0, 500, 215);
    std::vector<std::int32_t> counts;
    while (training->state == TrainingState::Blinking) {
        Frame();
        const std::int32_t count = training->blinkCount;
        if (counts.empty() || counts.back() != count) counts.push_back(count);
        EXPECT_TRUE(PanelsAre(count % 2 ? *changes : *blank)) << "blink " << count;
    }
    // The counts 0 to 4 come in order, so the changes show twice, at 1 and 3, before the screen
    // leaves Blinking.
    EXPECT_EQ(counts, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
    ASSERT_GE(UntilClosed(), 0);
    EXPECT_FALSE(answer.has_value());
}

TEST_F(TrainingScreenTest, a_click_while_the_changes_blink_shows_the_values_and_ends) {
    UsePictures(ScreenPictures());
    script::TrainingRequest request = Request();
    request.showChanges = true;
    // previousValues was set before these changes, so 1234 and -7 both count as changes; the final
    // picture shows the values themselves, 1234 clamped to "999".
    request.values[3] = 1234;
    request.values[4] = -7;
    OpenUntil(request, TrainingState::Blinking);
    const auto final = Copy();
    DrawValues(*final, {" 50", " 12", " 20", "999", " -7", " 50", " 60"});
    // Waiting for blink 1 puts the click in the middle of the blinking.
    ASSERT_GE(RunUntil([&] { return training->blinkCount == 1; }), 0);
    Click(500, 215);
    Frame();
    EXPECT_TRUE(PanelsAre(*final));
    const int closed = UntilClosed();
    EXPECT_GE(closed, 0);
    // The click ends the screen within 10 frames instead of letting the blinking run out.
    EXPECT_LE(closed, 10);
    EXPECT_FALSE(answer.has_value());
}

TEST_F(TrainingScreenTest, without_its_pictures_the_screen_still_shows_values_and_ends) {
    UsePictures({Solid(u8"他の絵.BMP", 4, 4, 0xFFFFFF, -1)});
    OpenUntil(Request(), TrainingState::Choosing);
    // The translucent boxes in the window colour, no panel over them.
    CDirectDrawSurface tinted;
    ASSERT_EQ(tinted.Create(1, 1), 0);
    tinted.FillRect(0, 0, 1, 1, kScene >> 16, (kScene >> 8) & 0xFF, kScene & 0xFF);
    tinted.TintRect(0, 0, 1, 1, 128, 0, 0, 80);
    const std::uint32_t box = gt::GetPixel(tinted, 0, 0) & 0xFFFFFF;
    // The box must differ from the scene, or the box checks below would prove nothing.
    EXPECT_NE(box, kScene);
    EXPECT_EQ(Pixel(72, 131), box);
    EXPECT_EQ(Pixel(140, 348), box);
    EXPECT_EQ(Pixel(72, 80), kScene);    // the date panel's place, outside the boxes
    EXPECT_EQ(Pixel(500, 215), kScene);  // the command rows
    // The date and the values are drawn.
    EXPECT_GT(CountOtherThan(box, 80, 84, 100, 24), 20);
    EXPECT_GT(CountOtherThan(box, 150, 154, 39, 24), 20);
    // The end button takes its click though it is not drawn.
    EXPECT_EQ(Pixel(500, 390), kScene);
    Click(500, 390);
    ASSERT_GE(UntilClosed(), 0);
    EXPECT_EQ(answer, 11);
}

}  // namespace
