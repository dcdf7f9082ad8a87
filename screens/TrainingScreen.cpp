/*
 * Runs the training screen as a task whose EventProc steps through TrainingState. It composes the
 * bare screen, dissolves in a copy carrying the values and commands, then either blinks the
 * changes or waits for a choice, dissolves back out, reports the answer and ends. Open takes the
 * request and attaches the waiter. Start recreates the four screen-sized surfaces and reloads the
 * eight pictures, and End releases them all. WndProc keeps the hover code and the button state up
 * to date. `composed` holds the panels without values, so every redraw first restores its regions
 * from it.
 */
#include "screens/TrainingScreen.h"

#include <algorithm>
#include <cstdio>

#include "base/FrameTimer.h"
#include "persist/SystemDataRecord.h"
#include "res/Text.h"

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

struct Box {
    int x, y, w, h;
};

// The translucent boxes under the date, the parameters and the stamina.
constexpr Box kTintBoxes[] = {{70, 84, 120, 48}, {138, 152, 56, 198}, {506, 114, 56, 29}};
constexpr Box kDatePanel = {70, 78, 120, 60};
constexpr Box kStaminaPanel = {438, 75, 130, 210};
constexpr Box kParameterPanel = {70, 146, 130, 210};
constexpr Box kCommandPanel = {438, 156, 130, 210};
constexpr Box kEndButtonBox = {438, 372, 130, 36};
constexpr Box kEndButtonHitBox = {439, 373, 129, 35};  // x 439-567, y 373-407

constexpr int kTextSize = 24;
constexpr int kNarrow = 13;
constexpr int kWide = 26;
constexpr int kDateTextX = 80;
constexpr int kDateTextY = 84;
constexpr int kWeekdayX = 94;
constexpr int kWeekdayY = 108;
constexpr int kStaminaX = 518;
constexpr int kStaminaY = 116;
constexpr int kParameterX = 150;
constexpr int kParameterY = 154;
constexpr int kParameterPitch = 32;

// The command rows: drawn at x 474, 90 wide, from x 36 of the label pictures; hit x 475-563.
constexpr int kRowX = 474;
constexpr int kRowWidth = 90;
constexpr int kLabelX = 36;
constexpr int kRowHitLeft = 475;
constexpr int kRowHitRight = 563;
struct Row {
    int y, height, sourceY;
};
// Each row is drawn `height` lines tall at `y`, copied from `sourceY` of the label pictures; the
// array has exactly kTrainingCommands entries, matched by `commandShown`.
constexpr Row kRows[script::kTrainingCommands] = {
    {161, 14, 5},   {176, 16, 20},  {210, 14, 54},  {224, 16, 68},  {240, 16, 84},
    {258, 14, 102}, {272, 16, 116}, {288, 16, 132}, {306, 14, 150}, {320, 16, 164}};

// "SEL_PID" for hover codes 1-12: the rows skip 2, as the command variables do; 11 ends.
constexpr std::int32_t kCommandNumbers[] = {-1, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11};

// Half-open on the right and bottom: kEndButtonHitBox takes x 439-567 because 439 + 129 = 568 is
// excluded.
bool Inside(const Box& b, int x, int y) {
    return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h;
}

// Copies the same region back from `from`, erasing whatever was drawn there since.
void Restore(CDirectDrawSurface& target, CDirectDrawSurface& from, const Box& b) {
    target.Blt(b.x, b.y, b.w, b.h, from, b.x, b.y, BlendCopy);
}

// Places the picture's top-left corner at the box, taking only the box's size from it.
void DrawPicture(CDirectDrawSurface& target, CDirectDrawSurface& picture, const Box& b, int blend) {
    target.Blt(b.x, b.y, b.w, b.h, picture, 0, 0, blend);
}

}  // namespace

// Rows are tested top to bottom before the end button, and only rows whose shown flag is exactly 1
// count. Example: (480, 170) with shown[0] == 1 has x in 475-563 and 161 < 170 < 175, so it
// returns 1.
int CTrainingScreen::HitTest(int x, int y,
                             const std::array<std::int32_t, script::kTrainingCommands>& shown,
                             bool endButtonShown) {
    for (std::size_t k = 0; k < script::kTrainingCommands; ++k) {
        // The hit rows lie one pixel inside the drawn ones.
        const Row& r = kRows[k];
        if (shown[k] == 1 && x >= kRowHitLeft && x <= kRowHitRight && y > r.y && y < r.y + r.height)
            return static_cast<int>(k) + 1;
    }
    // A hidden end button is never hit, so anything outside the shown rows gives 0.
    return endButtonShown && Inside(kEndButtonHitBox, x, y) ? kEndButton : 0;
}

std::int32_t CTrainingScreen::CommandNumber(int hover) {
    // Hover 0 and anything above 12 give -1. For example, hover 3 gives 3 (number 2 is skipped),
    // while hover 11 and the end button's 12 both give 11.
    return hover >= 1 && hover <= kEndButton ? kCommandNumbers[hover] : -1;
}

std::string CTrainingScreen::ValueText(std::int64_t value) {
    // The clamp keeps "%3d" to at most three characters plus the terminator. For example, 5
    // becomes "  5", -7 becomes " -7", and 1234 becomes "999".
    char text[8];
    std::snprintf(text, sizeof text, "%3d",
                  static_cast<int>(std::clamp<std::int64_t>(value, -99, 999)));
    return text;
}

CTrainingScreen::CTrainingScreen(const screens::StoryScreenServices& services)
    : services_(services) {
    name = "CTrainingScreen::EventProc";
    listenerName = "CTrainingScreen";
    SetProc(0, &CTrainingScreen::EventProc);
}

// These are the surfaces Open requires to have pixels.
std::array<CDirectDrawSurface*, 4> CTrainingScreen::Screens() {
    return {&background, &composed, &workOld, &workNew};
}

// The order must match the file names in Start, which loads by index.
std::array<CDirectDrawSurface*, 8> CTrainingScreen::Pictures() {
    return {&parameterPanel, &commandLabels, &pressedLabels, &commandPanel,
            &staminaPanel,   &datePanel,     &endButton,     &endButtonPressed};
}

// `waiter` is attached only after the screens exist; on a failed open it is neither attached nor
// set waiting.
bool CTrainingScreen::Open(const script::TrainingRequest& request, CWaitToken& waiter) {
    token.SetNotify(nullptr);
    Start();
    if (std::ranges::any_of(Screens(), [](CDirectDrawSurface* s) { return !s->HasPixels(); })) {
        End();
        return false;
    }
    token.SetNotify(&waiter);
    SetDate(request.date.month, request.date.day, request.date.weekday);
    // Without a request picture, the screen shows over the current back buffer.
    SetBackground(request.background ? *request.background : services_.backBuffer);
    waiter.SetWaiting(true);
    showChanges = request.showChanges;
    commandShown = request.commandShown;
    endButtonShown = request.endButtonShown;
    values = request.values;
    previousValues = request.previousValues;
    answer = request.answer;
    return true;
}

void CTrainingScreen::Start() {
    // Started again in the sweep in which it ended (the story's next line opens it): it is still
    // linked, and stays linked instead of being unlinked by the end of the sweep.
    killed = false;
    StartTask(PriorityNormal);
    // Each screen is released before being created again, so a second Start replaces the previous
    // surfaces.
    for (CDirectDrawSurface* s : Screens()) {
        s->Release();
        screens::CreateScreenSurface(*s);
    }
    // Both begin as the current back buffer; Open then overwrites `background` with the request's
    // picture.
    for (CDirectDrawSurface* s : {&background, &composed})
        s->Blt(0, 0, kScreenWidth, kScreenHeight, services_.backBuffer, 0, 0, BlendCopy);
    // A picture that cannot be read stays empty: its panel or button is not drawn.
    static const char* const kNames[] = {
        res::Sjis(u8"パラメータ.BMP"), res::Sjis(u8"コマンドA.BMP"), res::Sjis(u8"コマンドB.BMP"),
        res::Sjis(u8"コマンドC.BMP"),  res::Sjis(u8"白羽体力.BMP"),  res::Sjis(u8"日付.BMP"),
        res::Sjis(u8"調教終了A.BMP"),  res::Sjis(u8"調教終了B.BMP")};
    const std::array<CDirectDrawSurface*, 8> pictures = Pictures();
    // A failed load leaves that picture empty, and the rest still load.
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        pictures[i]->Release();
        pictures[i]->CreateFromFile(kNames[i], services_.pictures);
    }
    // The input state is reset each time, and Compose makes the first EventProc build the screen.
    hover = 0;
    pressed = decided = skipRequest = false;
    state = TrainingState::Compose;
}

void CTrainingScreen::SetDate(std::int32_t m, std::int32_t d, std::int32_t w) {
    month = m;
    day = d;
    weekday = w;
}

void CTrainingScreen::SetBackground(CDirectDrawSurface& picture) {
    background.Blt(0, 0, kScreenWidth, kScreenHeight, picture, 0, 0, BlendCopy);
}

bool CTrainingScreen::SkipsEffects() const {
    // Any non-zero setting counts as on.
    return services_.settings.skipEffects != 0;
}

// Builds `composed` from `background` by tinting the boxes in the window colour, laying the four
// panels with alpha, and writing the date and weekday. Values and commands stay off it so
// DrawPanel can erase them.
void CTrainingScreen::ComposeScreen() {
    const persist::SystemData& settings = services_.settings;
    composed.Blt(0, 0, kScreenWidth, kScreenHeight, background, 0, 0, BlendCopy);
    for (const Box& b : kTintBoxes) {
        composed.TintRect(b.x, b.y, b.w, b.h, settings.windowOpacity, settings.windowColour[0],
                          settings.windowColour[1], settings.windowColour[2]);
    }
    DrawPicture(composed, datePanel, kDatePanel, BlendAlpha);
    DrawPicture(composed, staminaPanel, kStaminaPanel, BlendAlpha);
    DrawPicture(composed, parameterPanel, kParameterPanel, BlendAlpha);
    DrawPicture(composed, commandPanel, kCommandPanel, BlendAlpha);
    // DrawValues reuses these text settings, so ComposeScreen must run before any panel is drawn.
    text_.SetFaceName(persist::FieldText(settings.fontName));
    text_.SetStyle(CTextRenderer::kStyleAntialias);
    text_.SetSize(kTextSize, kTextSize);
    text_.SetColor(255, 255, 255);
    screens::DrawSpaced(text_, composed, screens::DateText(month, day), kDateTextX, kDateTextY,
                        kNarrow, kWide);
    screens::DrawSpaced(text_, composed, screens::WeekdayName(weekday), kWeekdayX, kWeekdayY,
                        kNarrow, kWide);
}

void CTrainingScreen::DrawPanel(CDirectDrawSurface& target, bool blink) {
    // The stamina and parameter panels are restored before the values are written inside them. The
    // command panel is restored separately, just before the commands.
    for (const Box& b : {kDatePanel, kParameterPanel, kStaminaPanel}) Restore(target, composed, b);
    DrawValues(target, blink);
    Restore(target, composed, kCommandPanel);
    DrawCommands(target);
}

void CTrainingScreen::DrawValues(CDirectDrawSurface& target, bool blink) {
    // While blinking, the changes show at odd counts and nothing at even ones.
    if (blink && blinkCount % 2 == 0) return;
    for (std::size_t k = 0; k < values.size(); ++k) {
        // The difference is taken in 64 bits, so two extreme int32 values cannot overflow. For
        // example, 120 after 100 shows " 20".
        const std::int64_t shown = blink ? std::int64_t{values[k]} - previousValues[k] : values[k];
        const int x = k == 0 ? kStaminaX : kParameterX;
        // Value 0 is the stamina. Value k ≥ 1 goes down the parameter column: k = 3 lands at y 154
        // + 32 × 2 = 218.
        const int y = k == 0 ? kStaminaY : kParameterY + kParameterPitch * static_cast<int>(k - 1);
        screens::DrawSpaced(text_, target, ValueText(shown), x, y, kNarrow, kWide);
    }
}

void CTrainingScreen::DrawCommands(CDirectDrawSurface& target) {
    for (std::size_t k = 0; k < script::kTrainingCommands; ++k) {
        // Only a flag of exactly 1 shows a row.
        if (commandShown[k] != 1) continue;
        // The pressed label appears only while the button is down over this row.
        const bool down = pressed && hover == static_cast<int>(k) + 1;
        target.Blt(kRowX, kRows[k].y, kRowWidth, kRows[k].height,
                   down ? pressedLabels : commandLabels, kLabelX, kRows[k].sourceY, BlendColorKey);
    }
    if (!endButtonShown) return;
    const bool down = pressed && hover == kEndButton;
    DrawPicture(target, down ? endButtonPressed : endButton, kEndButtonBox, BlendColorKey);
}

void CTrainingScreen::DissolveTo(CDirectDrawSurface& picture) {
    // With effects skipped, the dissolve takes 0 ms.
    screens::Dissolve(*this, services_, workOld, picture, SkipsEffects() ? 0 : kDissolveMs);
}

void CTrainingScreen::Blink() {
    CDirectDrawSurface& back = services_.backBuffer;
    // A click or the skip setting ends the blinking at once, drawing the plain values, and goes to
    // Answer without a dissolve out.
    if (skipRequest || SkipsEffects()) {
        skipRequest = false;
        state = TrainingState::Answer;
        return DrawPanel(back, false);
    }
    // Each elapsed kBlinkMs advances the count by one. Once the count is past 3, the next step
    // goes to Answer without drawing again.
    if (Now() - blinkTime > kBlinkMs) {
        if (blinkCount > 3) {
            state = TrainingState::Answer;
            return;
        }
        blinkTime = Now();
        ++blinkCount;
    }
    DrawPanel(back, true);
}

void CTrainingScreen::EventProc() {
    // Nothing advances while the token waits, so a running dissolve holds the state.
    if (token.StillWaiting()) return;
    switch (state) {
        case TrainingState::Compose:
            ComposeScreen();
            state = TrainingState::DissolveIn;
            return;
        case TrainingState::DissolveIn:
            // The values and commands go over a copy, so `composed` keeps the panels bare.
            workNew.Blt(0, 0, kScreenWidth, kScreenHeight, composed, 0, 0, BlendCopy);
            blinkCount = 0;
            DrawPanel(workNew, showChanges);
            // Changes to show mean "PlayEnd" and blinking; otherwise the player chooses.
            state = showChanges ? TrainingState::Blinking : TrainingState::Choosing;
            blinkTime = Now();
            return DissolveTo(workNew);
        case TrainingState::Blinking:
            return Blink();
        case TrainingState::Choosing:
            // Redrawn on every step so hover and press changes appear at once.
            return DrawPanel(services_.backBuffer, false);
        case TrainingState::DissolveOut:
            state = TrainingState::Answer;
            // Dissolves back to the plain background, without the panels.
            return DissolveTo(background);
        case TrainingState::Answer:
            // After blinking, `decided` is still false, so no number is sent; a decided end button
            // sends 11.
            if (decided && answer && CommandNumber(hover) >= 0) answer(CommandNumber(hover));
            return End();
    }
}

void CTrainingScreen::End() {
    EndTask();
    // All twelve surfaces are released, so a later Open must go through Start again.
    for (CDirectDrawSurface* s : Screens()) s->Release();
    for (CDirectDrawSurface* s : Pictures()) s->Release();
}

std::int32_t CTrainingScreen::WndProc(WindowId, std::uint32_t message, std::uint32_t,
                                      std::int32_t lParam) {
    // While the token is waiting, every message is ignored.
    if (token.IsWaiting()) return 0;
    // The pointer's x is in the low word of lParam and its y in the high word.
    const auto position = static_cast<std::uint32_t>(lParam);
    const auto HitAtPointer = [&] {
        return HitTest(static_cast<int>(platform::LowWord(position)),
                       static_cast<int>(platform::HighWord(position)), commandShown,
                       endButtonShown);
    };
    switch (message) {
        case platform::WM_MOUSEMOVE:
            // Once a choice is made, the hover stays fixed so the chosen row remains drawn.
            if (!decided) hover = HitAtPointer();
            return 0;
        case platform::WM_LBUTTONDOWN:
            pressed = true;
            return 0;
        case platform::WM_LBUTTONUP:
            break;
        default:
            return 0;
    }
    pressed = false;
    // During blinking, a release only asks Blink to finish; it chooses nothing.
    if (state == TrainingState::Blinking) {
        skipRequest = true;
        return 0;
    }
    // The release acts on what is under the pointer then, wherever the press was.
    if (!decided) hover = HitAtPointer();
    // A release over no row or button decides nothing.
    if (hover == 0) return 1;
    // Only the Choosing step takes a decision; a release during Compose or DissolveIn just updates
    // the hover.
    if (state == TrainingState::Choosing) {
        decided = true;
        state = TrainingState::DissolveOut;
    }
    return 1;
}
