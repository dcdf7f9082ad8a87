/*
 * Draws a paged save/load screen over a darkened copy of the game screen and acts on clicks, the
 * wheel and keys. Open copies the back buffer into screen_, pauses the tasks from title to weather
 * priority, disables the ordinary listener group and starts the task. ShowPage reads the page's
 * five headers into heads_, and DrawPage composes picture_, which EventProc copies to the back
 * buffer every frame with the hover highlight. The list button opens the owned save dialog and
 * makes this task wait for it; AfterDialog then either redraws the page or closes. Close puts
 * screen_ back, frees the large surfaces and undoes the pausing.
 */
#include "script/SaveLoadScreen.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "base/SjisText.h"
#include "graphics/DIB.h"
#include "graphics/Draw.h"
#include "platform/System.h"
#include "res/Menu.h"
#include "res/Text.h"
#include "script/GameMain.h"
#include "task/KeyNavigation.h"
#include "task/Mouse.h"
#include "task/TaskHost.h"

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
// Runs after the message window, so nothing draws over it.
constexpr std::uint32_t kPriority = PriorityMessageWindow + 0x1000;
// Its listener stays enabled while the ordinary ones are disabled.
constexpr std::uint32_t kListenerGroup = 0xA0000000;
constexpr std::uint32_t kFps = 30;

struct Point {
    int x, y;
};
// The top-left corners of the five slot panels, each set further left as it goes down.
constexpr Point kSlots[CSaveLoadScreen::kSlotsPerPage] = {
    {294, 23}, {240, 112}, {192, 200}, {142, 288}, {92, 376}};

struct Button {
    SaveLoadButton kind;
    int x, y, w, h;
    const char8_t* label;
};
// The four buttons, on one row at the bottom; hit testing and drawing both read this table.
constexpr Button kButtons[] = {
    {SaveLoadButton::List, 330, 548, 100, 30, u8"一覧"},
    {SaveLoadButton::Previous, 440, 548, 100, 30, u8"前のページ"},
    {SaveLoadButton::Next, 550, 548, 100, 30, u8"次のページ"},
    {SaveLoadButton::Back, 660, 548, 100, 30, u8"戻る"},
};

// The slot panels and buttons: a dark glass, lighter under the pointer.
constexpr int kPanelOpacity = 150;
constexpr int kPanelColour[3] = {16, 24, 48};
constexpr int kHoverOpacity = 60;
// The opacity of the black tint over the whole copied screen.
constexpr int kDarken = 140;

// Where each text of a slot stands, from the slot's corner; the comment takes up to three lines.
constexpr Point kThumbnailAt{223, 6};
// The size the thumbnail is stretched to inside a panel.
constexpr int kThumbnailWidth = 96, kThumbnailHeight = 72;
constexpr Point kSceneAt{4, 2}, kDateAt{6, 24}, kCommentAt{6, 42};
constexpr int kCommentLines = 3;
// The byte limit for each comment line, passed to CutToChars.
constexpr std::size_t kCommentLineBytes = 34;
constexpr int kLineHeight = 14;

int PointerX(std::int32_t lParam) {
    // x is the low word of lParam and y the high word, both read unsigned, so a point left of or
    // above the window becomes a large value that hits nothing.
    return static_cast<int>(platform::LowWord(static_cast<std::uint32_t>(lParam)));
}
int PointerY(std::int32_t lParam) {
    return static_cast<int>(platform::HighWord(static_cast<std::uint32_t>(lParam)));
}

bool Inside(int x, int y, int left, int top, int w, int h) {
    // Half-open: the right and bottom edges lie outside.
    return x >= left && x < left + w && y >= top && y < top + h;
}

}  // namespace

void DrawThumbnail(const persist::SaveHead& head, CDirectDrawSurface& surface) {
    CDIB dib;
    // When the DIB cannot be made, the surface is left as it was.
    if (dib.CreateBlank(persist::kThumbnailWidth, persist::kThumbnailHeight) != 0) return;
    // Thumbnail pixels are stored as three bytes each, row after row, and are copied one row at a
    // time into the DIB.
    constexpr std::size_t kRow = persist::kThumbnailWidth * 3;
    for (int y = 0; y < persist::kThumbnailHeight; ++y) {
        const std::uint8_t* from = head.thumbnail.data() + static_cast<std::size_t>(y) * kRow;
        std::copy(from, from + kRow, dib.Row(y));
    }
    surface.CopyFromDib(dib);
}

CSaveLoadScreen::CSaveLoadScreen(CGameMain& game, CDraw* draw, persist::SystemData& settings)
    : game_(game), draw_(draw), dialog_(game, draw, settings) {
    name = "CSaveLoadScreen::EventProc";
    listenerName = "CSaveLoadScreen";
    group = kListenerGroup;
    SetProc(0, &CSaveLoadScreen::EventProc);
    text_.SetFaceName(res::Sjis(u8"ＭＳ Ｐゴシック"));
    text_.SetSize(12, 12);
    text_.SetColor(255, 255, 255);
}

int CSaveLoadScreen::SlotAt(int x, int y) {
    for (int place = 0; place < kSlotsPerPage; ++place) {
        if (Inside(x, y, kSlots[place].x, kSlots[place].y, kSlotWidth, kSlotHeight)) return place;
    }
    return -1;
}

int CSaveLoadScreen::TargetAt(int x, int y) {
    const int place = SlotAt(x, y);
    // Targets are numbered for key navigation: 0 is nothing, 1 to 5 are the slot panels, and a
    // button is 5 plus its enum value, so List is 6 and Back is 9.
    if (place >= 0) return place + 1;
    const SaveLoadButton button = ButtonAt(x, y);
    return button == SaveLoadButton::None ? 0 : kSlotsPerPage + static_cast<int>(button);
}

SaveLoadButton CSaveLoadScreen::ButtonAt(int x, int y) {
    for (const Button& b : kButtons) {
        if (Inside(x, y, b.x, b.y, b.w, b.h)) return b.kind;
    }
    return SaveLoadButton::None;
}

void CSaveLoadScreen::Open(SaveLoadMode newMode, CAppTask& waiter) {
    // Opening again while already open does nothing.
    if (!TaskHost() || InTaskList(*this)) return;
    mode = newMode;
    loaded = false;
    hover = -1;
    // The surfaces are made on first use, and again after Close has released them.
    for (CDirectDrawSurface* s : {&screen_, &picture_}) {
        if (!s->HasPixels()) s->Create(kScreenWidth, kScreenHeight);
    }
    if (!thumbnail_.HasPixels())
        thumbnail_.Create(persist::kThumbnailWidth, persist::kThumbnailHeight);
    if (draw_) screen_.Blt(0, 0, kScreenWidth, kScreenHeight, draw_->backBuffer, 0, 0, BlendCopy);
    // Tasks between PriorityTitle and PriorityWeather pause and the PriorityNormal listener group
    // is disabled; Close undoes both with the same ranges.
    TaskHost()->Tasks().SetPausedByPriority(PriorityTitle, PriorityWeather, true);
    TaskHost()->Dispatcher().SetDisabledByGroup(PriorityNormal, PriorityNormal, true);
    StartTask(kPriority);
    waiter.WaitFor(*this);
    if (draw_) draw_->SetFps(kFps);
    // The page from the last opening is shown again, with its headers read afresh.
    ShowPage(page);
}

void CSaveLoadScreen::OpenFromTitle(CAppTask& waiter) {
    Open(SaveLoadMode::Load, waiter);
    // Open may have done nothing, so the offer is made only when the screen really runs and an
    // automatic save exists.
    if (!InTaskList(*this) || !game_.HasAutoSave()) return;
    if (!Ask(u8"前回終了したところから再開しますか？") || !game_.LoadAutoSave()) return;
    // Taking it closes the screen at once with loaded set, so the waiter goes straight on.
    loaded = true;
    Close();
}

void CSaveLoadScreen::Close() {
    // The screen as it stood at opening goes back into the back buffer, hiding the page.
    if (draw_) draw_->backBuffer.Blt(0, 0, kScreenWidth, kScreenHeight, screen_, 0, 0, BlendCopy);
    // Made again when the screen next opens.
    screen_.Release();
    picture_.Release();
    TaskHost()->Tasks().SetPausedByPriority(PriorityTitle, PriorityWeather, false);
    TaskHost()->Dispatcher().SetDisabledByGroup(PriorityNormal, PriorityNormal, false);
    EndTask();
}

// The page's headers are read again and the page is drawn.
void CSaveLoadScreen::ShowPage(int newPage) {
    // Wraps both ways: with 10 pages, -1 gives (-1 % 10 + 10) % 10 = 9, and 10 gives 0.
    page = (newPage % kPages + kPages) % kPages;
    for (int place = 0; place < kSlotsPerPage; ++place) {
        // An empty result marks the slot as empty, and it is drawn as NO DATA.
        heads_[static_cast<std::size_t>(place)] =
            persist::ReadHeader(game_.SaveFilePath(SlotNumber(page, place)));
    }
    DrawPage();
}

void CSaveLoadScreen::DrawPage() {
    // Each redraw starts from the clean copy, so the tints never stack.
    picture_.Blt(0, 0, kScreenWidth, kScreenHeight, screen_, 0, 0, BlendCopy);
    picture_.TintAll(kDarken, 0, 0, 0);
    // The title uses size 24; DrawSlot and DrawButtons set the size back to 12.
    text_.SetSize(24, 24);
    text_.SetPosition(40, 30);
    text_.DrawString(picture_, res::Sjis(mode == SaveLoadMode::Save ? u8"セーブ" : u8"ロード"));
    for (int place = 0; place < kSlotsPerPage; ++place) DrawSlot(place);
    DrawButtons();
}

void CSaveLoadScreen::DrawSlot(int place) {
    const Point at = kSlots[place];
    picture_.TintRect(at.x, at.y, kSlotWidth, kSlotHeight, kPanelOpacity, kPanelColour[0],
                      kPanelColour[1], kPanelColour[2]);
    text_.SetSize(12, 12);
    const auto& head = heads_[static_cast<std::size_t>(place)];
    // An empty slot shows only NO DATA, placed where the date would be.
    if (!head) {
        text_.SetPosition(at.x + kDateAt.x, at.y + kDateAt.y);
        text_.DrawString(picture_, "NO DATA");
        return;
    }
    DrawThumbnail(*head, thumbnail_);
    picture_.StretchBlt(at.x + kThumbnailAt.x, at.y + kThumbnailAt.y, kThumbnailWidth,
                        kThumbnailHeight, thumbnail_, 0, 0, persist::kThumbnailWidth,
                        persist::kThumbnailHeight);
    const persist::SaveHeader& h = head->header;
    text_.SetPosition(at.x + kSceneAt.x, at.y + kSceneAt.y);
    text_.DrawString(picture_, h.sceneName.View());
    char date[64];
    // The date comes from the header's numeric fields, with a four-digit year and two digits for
    // each other field.
    std::snprintf(date, sizeof date, "%04d/%02d/%02d/%02d:%02d", h.year, h.month, h.day, h.hour,
                  h.minute);
    text_.SetPosition(at.x + kDateAt.x, at.y + kDateAt.y);
    text_.DrawString(picture_, date);
    // The comment's lines, each cut to the room beside the thumbnail.
    std::string_view rest = h.comment.View();
    for (int line = 0; line < kCommentLines && !rest.empty(); ++line) {
        // Each pass takes the text up to the next CR LF, or to the end, and cuts it to
        // kCommentLineBytes.
        const std::size_t lineEnd = rest.find("\r\n");
        const std::string_view whole = rest.substr(0, lineEnd);
        const std::string_view shown = base::CutToChars(whole, kCommentLineBytes);
        text_.SetPosition(at.x + kCommentAt.x, at.y + kCommentAt.y + line * kLineHeight);
        text_.DrawString(picture_, shown);
        // A line that was cut continues from the cut on the next line; a whole line also skips its
        // CR LF. "ab\r\ncd" draws "ab", drops 4 bytes and leaves "cd".
        rest.remove_prefix(shown.size() < whole.size() || lineEnd == std::string_view::npos
                               ? shown.size()
                               : lineEnd + 2);
    }
}

void CSaveLoadScreen::DrawButtons() {
    text_.SetSize(12, 12);
    char pageText[32];
    // The page number is shown from 1, above the list button.
    std::snprintf(pageText, sizeof pageText, "%d / %d", page + 1, kPages);
    text_.SetPosition(kButtons[0].x, kButtons[0].y - 20);
    text_.DrawString(picture_, pageText);
    for (const Button& b : kButtons) {
        picture_.TintRect(b.x, b.y, b.w, b.h, kPanelOpacity, kPanelColour[0], kPanelColour[1],
                          kPanelColour[2]);
        text_.SetPosition(b.x + 8, b.y + 9);
        text_.DrawString(picture_, res::Sjis(b.label));
    }
}

void CSaveLoadScreen::EventProc() {
    // Nothing runs while the task waits, such as while the dialog is open.
    if (token.StillWaiting() || !draw_) return;
    // The first frame after the dialog ends handles the dialog's outcome.
    if (dialogOpen_) AfterDialog();
    CDirectDrawSurface& back = draw_->backBuffer;
    back.Blt(0, 0, kScreenWidth, kScreenHeight, picture_, 0, 0, BlendCopy);
    // Only slot panels are highlighted, never the buttons.
    if (hover >= 0)
        back.TintRect(kSlots[hover].x, kSlots[hover].y, kSlotWidth, kSlotHeight, kHoverOpacity, 255,
                      255, 255);
}

// The dialog saved (back to the story), loaded (the story goes on from there) or went back.
void CSaveLoadScreen::AfterDialog() {
    dialogOpen_ = false;
    // With no outcome, the page is read again, since the dialog may have written or deleted
    // headers.
    if (dialog_.outcome == CSaveDialog::Outcome::None) return ShowPage(page);
    // Saved and Loaded both close the screen; only Loaded sets loaded.
    loaded = dialog_.outcome == CSaveDialog::Outcome::Loaded;
    Close();
}

bool CSaveLoadScreen::Ask(const char8_t* question) const {
    return platform::Sys().MessageBox(HostWindow(), res::Sjis(question), res::StringResource(1),
                                      platform::MB_OKCANCEL | platform::MB_ICONQUESTION) ==
           platform::IDOK;
}

void CSaveLoadScreen::Choose(int place) {
    const int slot = SlotNumber(page, place);
    const auto& head = heads_[static_cast<std::size_t>(place)];
    if (mode == SaveLoadMode::Load) {
        // An empty slot cannot be loaded, and a failed load keeps the screen open.
        if (!head || !Ask(u8"ロードしますか？")) return;
        if (!game_.LoadGame(slot)) return;
        loaded = true;
        return Close();
    }
    // A protected slot is refused before any question is asked.
    if (head && head->header.importance == 1) {
        platform::Sys().MessageBox(
            HostWindow(),
            res::Sjis(u8"重要度保護がかかっていますので上書きが出来ません。"
                      u8"重要度チェックをはずしてから再度上書きしてください。"),
            res::Sjis(u8"警告！"), platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    if (!Ask(head ? u8"上書きしますか？" : u8"セーブしますか？")) return;
    game_.SaveGame(slot);
    // The page is read again so that the new header shows.
    ShowPage(page);
}

void CSaveLoadScreen::Click(int x, int y) {
    switch (ButtonAt(x, y)) {
        case SaveLoadButton::List:
            // Set before Open, so EventProc runs AfterDialog once this task's wait ends.
            dialogOpen_ = true;
            return dialog_.Open(mode, *this);
        case SaveLoadButton::Previous:
            return ShowPage(page - 1);
        case SaveLoadButton::Next:
            return ShowPage(page + 1);
        case SaveLoadButton::Back:
            return Close();
        case SaveLoadButton::None:
            break;
    }
    // Buttons are tested before slots; a point on neither does nothing.
    const int place = SlotAt(x, y);
    if (place >= 0) Choose(place);
}

std::int32_t CSaveLoadScreen::WndProc(WindowId, std::uint32_t message, std::uint32_t wParam,
                                      std::int32_t lParam) {
    // While the task waits, the message is left unhandled.
    if (token.IsWaiting()) return 0;
    switch (message) {
        case platform::WM_MOUSEMOVE:
            // hover is -1 when the pointer is off the slots.
            hover = SlotAt(PointerX(lParam), PointerY(lParam));
            return 1;
        case platform::WM_LBUTTONUP:
            Click(PointerX(lParam), PointerY(lParam));
            return 1;
        case platform::WM_RBUTTONUP:
            Close();
            return 1;
        case platform::WM_MOUSEWHEEL:
            // The high word of wParam is the signed wheel delta: rolling up (a positive delta)
            // goes to the previous page, and rolling down goes to the next.
            ShowPage(static_cast<std::int16_t>(wParam >> 16) > 0 ? page - 1 : page + 1);
            return 1;
        case platform::WM_KEYUP:
            if (wParam == platform::VK_ESCAPE) Close();
            if (wParam == platform::VK_LEFT || wParam == platform::VK_PRIOR) ShowPage(page - 1);
            if (wParam == platform::VK_RIGHT || wParam == platform::VK_NEXT) ShowPage(page + 1);
            // Up and Down move the pointer over the slots and buttons, Enter clicks there.
            if (wParam == platform::VK_UP || wParam == platform::VK_DOWN)
                MovePointerByKey(HostWindow(), &CSaveLoadScreen::TargetAt, kScreenWidth,
                                 kScreenHeight, 0, wParam);
            if (wParam == platform::VK_RETURN)
                Click(static_cast<int>(Mouse().x), static_cast<int>(Mouse().y));
            // Every key release counts as handled, even for keys with no use here.
            return 1;
        default:
            return 0;
    }
}

void CSaveLoadScreen::MenuCommand(std::uint32_t id) {
    if (id == kCommandReturnToTitle) {
        // The dialog over the screen closes with it.
        if (dialogOpen_) dialog_.MenuCommand(id);
        // Cleared so that a later opening does not handle an old dialog outcome.
        dialogOpen_ = false;
        return Close();
    }
    if (id == kCommandSave || id == kCommandLoad) {
        // The mode switches while the screen is open; only the picture is redrawn, from the
        // headers already read.
        mode = id == kCommandSave ? SaveLoadMode::Save : SaveLoadMode::Load;
        DrawPage();
    }
}
