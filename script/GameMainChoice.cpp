// The in-game main task's choices: a text choice shows its lines in boxes over the scene, the
// mouse or Up and Down highlight one and a click takes it; a picture choice takes the area of the
// mask picture under a click. Either jumps to the chosen entry's label.
#include <algorithm>
#include <string>
#include <utility>

#include "base/FrameTimer.h"
#include "graphics/SceneRenderer.h"
#include "message/MessageWindow.h"
#include "persist/SystemDataRecord.h"
#include "platform/System.h"
#include "script/GameMain.h"
#include "script/ScriptEngine.h"
#include "task/Mouse.h"
#include "task/TaskHost.h"

namespace {

// The text choices' page is laid out within 480 x 120 of the window.
constexpr int kChoiceAreaWidth = 480;
// The boxes: a dark glass, lighter under the highlight.
constexpr int kBoxOpacity = 150;
constexpr int kHighlightOpacity = 190;
constexpr int kBoxColour[3] = {16, 24, 48};
constexpr int kHighlightColour[3] = {70, 96, 160};
// The cursor glides to the first choice over this time, to this point of its box.
constexpr std::uint32_t kGlideMs = 200;
constexpr int kGlideX = 220, kGlideY = 20;
// Up and Down put it on this point of the highlighted box.
constexpr int kKeyCursorX = 200, kKeyCursorY = 26;

}  // namespace

// A choice waits for the player: auto and skip mode stop and a pending advance is dropped.
void CGameMain::StopForChoice() {
    autoMode = false;
    autoTimer = {};
    SetSkip(false);
    advanceRequest = false;
}

// The boxes of the text choices: their places and their centred lines. Returns how many.
int CGameMain::LayOutChoiceBoxes() {
    const script::PlayState& s = engine_.State();
    const int shown = select_.PlaceTextChoices(s.textChoices);
    const message::IconLookup icons = [this](std::string_view name) { return icons_.Find(name); };
    for (std::size_t i = 0; i < s.textChoices.size(); ++i) {
        const std::string_view text = s.textChoices[i].text.View();
        message::Page& box = choicePages_[i];
        box = {};
        if (text.empty()) continue;
        const script::ChoiceRect& r = *select_.ShownRect(static_cast<int>(i));
        message::AppendText(box, {}, text, icons);
        const int width = box.extentRight, height = box.extentBottom;
        message::LayoutPage(box, r.left + (r.right - r.left - width) / 2,
                            r.top + (r.bottom - r.top - height) / 2);
    }
    return shown;
}

void CGameMain::StartTextChoice() {
    script::PlayState& s = engine_.State();
    StopForChoice();
    script::MessageWindowState& window = s.CurrentWindow();
    message::ClearPage(window.page);
    const int shown = LayOutChoiceBoxes();
    cursorPlaced_.clear();
    // The window's page keeps the lines too, for the backlog and saved games.
    const message::TextFormat format = script::WindowTextFormat(window, engine_.Speakers());
    const message::IconLookup icons = [this](std::string_view name) { return icons_.Find(name); };
    for (const script::TextChoice& choice : s.textChoices) {
        if (!choice.text.View().empty())
            message::AppendText(window.page, format, std::string(choice.text.View()) + "\n", icons);
    }
    message::LayoutPage(window.page, format.originX, format.originY, kChoiceAreaWidth);
    script::PushPage(history_, s, engine_.Speakers());
    s.textChoiceShown = shown;
    if (shown == 0) {
        s.choiceRunning = 0;
        return;
    }
    // When the cursor follows the choices, the first one that can be taken is highlighted and
    // the cursor glides to it; otherwise the choice under the pointer is.
    if (settings_.choiceMouseFollow) {
        select_.highlighted = select_.NextChoosable(-1, 1);
        StartCursorGlide(select_.highlighted);
    } else {
        select_.highlighted =
            select_.HitTestText(static_cast<int>(Mouse().x), static_cast<int>(Mouse().y));
    }
    s.choiceMode = 1;
    waiting = true;
    reveal = RevealState::FinishNow;
    shown_ = drawnChars_ = 0;
    flags.redrawWindow = true;
}

// The mask picture and the key colours of the picture choices. Returns how many areas.
int CGameMain::RegisterPictureChoice() {
    const script::PlayState& s = engine_.State();
    select_.LoadMask(s.maskPicture.View(), pictures_);
    return select_.RegisterKeys(s.maskChoices);
}

void CGameMain::StartPictureChoice() {
    script::PlayState& s = engine_.State();
    StopForChoice();
    s.maskChoiceCount = RegisterPictureChoice();
    if (s.maskChoiceCount == 0) {
        s.choiceRunning = 0;
        return;
    }
    s.choiceMode = 2;
    waiting = true;
    reveal = RevealState::FinishNow;  // the question written before the choice shows whole
}

// A click while a choice runs: the highlighted text choice, or the picture area under the mouse.
bool CGameMain::ClickOnChoice() {
    const script::PlayState& s = engine_.State();
    int number = -1;
    if (s.choiceMode == 1) number = select_.highlighted;
    if (s.choiceMode == 2)
        number = select_.HitTestMask(static_cast<int>(Mouse().x), static_cast<int>(Mouse().y));
    if (number < 0) return false;
    const auto index = static_cast<std::size_t>(number);
    const std::string label(s.choiceMode == 1 ? s.textChoices[index].label.View()
                                              : s.maskChoices[index].label.View());
    TakeChoice(label);
    return true;
}

void CGameMain::TakeChoice(std::string_view label) {
    script::PlayState& s = engine_.State();
    s.choiceMode = 0;
    s.choiceRunning = 0;
    select_.highlighted = -1;
    glide_.on = false;
    message::ClearPage(s.CurrentWindow().page);
    if (CDirectDrawSurface* picture = TextPicture()) {
        picture->FillRect(0, 0, picture->Width(), picture->Height(), 0, 0, 0);
        picture->alpha.Fill(0);
    }
    engine_.GoToLabel(label);
    waiting = false;
    reveal = RevealState::Shown;
    shown_ = drawnChars_ = 0;
    flags.redrawWindow = true;
}

void CGameMain::HighlightChoiceAt(int x, int y) {
    if (engine_.State().choiceMode != 1) return;
    // The moves the choice made itself leave the highlight where it put it; the player's own
    // move ends the glide.
    if (std::find(cursorPlaced_.begin(), cursorPlaced_.end(), std::pair{x, y}) !=
        cursorPlaced_.end())
        return;
    glide_.on = false;
    const int under = select_.HitTestText(x, y);
    if (under != select_.highlighted) flags.redrawWindow = true;
    select_.highlighted = under;
}

// Up and Down move the highlight over the choices that can be taken, wrapping round.
void CGameMain::StepChoiceHighlight() {
    const int step = choiceKeyStep;
    choiceKeyStep = 0;
    if (step == 0 || engine_.State().choiceMode != 1) return;
    int from = select_.highlighted;
    if (from < 0) from = step > 0 ? -1 : static_cast<int>(script::kTextChoiceCount);
    select_.highlighted = select_.NextChoosable(from, step);
    flags.redrawWindow = true;
    if (const script::ChoiceRect* r = select_.GetChoiceRect(select_.highlighted)) {
        glide_.on = false;
        PlaceCursor(r->left + kKeyCursorX, r->top + kKeyCursorY);
    }
}

void CGameMain::StartCursorGlide(int choice) {
    const script::ChoiceRect* r = select_.GetChoiceRect(choice);
    if (!r) return;
    glide_ = {.on = true,
              .start = Now(),
              .fromX = static_cast<int>(Mouse().x),
              .fromY = static_cast<int>(Mouse().y),
              .toX = r->left + kGlideX,
              .toY = r->top + kGlideY};
}

void CGameMain::PlaceCursor(int x, int y) {
    cursorPlaced_.emplace_back(x, y);
    if (TaskHost()) platform::Sys().WarpCursor(TaskHost()->Window(), x, y);
}

// The cursor moves in a straight line and stands on the target when the time is up.
void CGameMain::GlideCursor() {
    if (!glide_.on) return;
    const std::uint32_t elapsed = Now() - glide_.start;
    if (elapsed >= kGlideMs) {
        glide_.on = false;
        PlaceCursor(glide_.toX, glide_.toY);
        return;
    }
    const int left = static_cast<int>(kGlideMs - elapsed);
    const int ms = static_cast<int>(kGlideMs);
    PlaceCursor(glide_.toX + (glide_.fromX - glide_.toX) * left / ms,
                glide_.toY + (glide_.fromY - glide_.toY) * left / ms);
}

void CGameMain::DrawChoices(CDirectDrawSurface& back) {
    if (engine_.State().choiceMode != 1) return;
    for (int i = 0; i < static_cast<int>(script::kTextChoiceCount); ++i) {
        if (select_.StateOf(i) == script::CSelect::kHidden) continue;
        const script::ChoiceRect& r = *select_.ShownRect(i);
        // The highlight is the sheet's picture at the box's corner; a sheet without it gets a
        // lighter box.
        const bool sheetLit =
            message::SheetHolds(&systemSheet_, message::SystemPart::ChoiceHighlight);
        const bool lit = i == select_.highlighted && !sheetLit;
        const int* colour = lit ? kHighlightColour : kBoxColour;
        back.TintRect(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1,
                      lit ? kHighlightOpacity : kBoxOpacity, colour[0], colour[1], colour[2]);
        if (i == select_.highlighted && sheetLit)
            message::DrawSystemPart(back, systemSheet_, message::SystemPart::ChoiceHighlight,
                                    r.left, r.top);
        const message::Page& box = choicePages_[static_cast<std::size_t>(i)];
        message::DrawPageRange(back, box, text_, TextOptions(), icons_, 0, box.count);
    }
}
