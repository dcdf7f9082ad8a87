/*
 * Shows every save slot in a sorted, paged list over a frozen copy of the game frame, and saves,
 * loads, deletes or edits the header of the selected slot. Open copies the back buffer, reads the
 * slot rows and starts the task. Each EventProc then rebuilds the view from the rows, lets the
 * in-frame UI draw over the copy and report one action, presents the result and carries the action
 * out. The sort key, direction and last chosen slot live in the shared system data, so they carry
 * over between openings. Close puts the copy back, sets outcome and ends the task.
 */
#include "script/SaveDialog.h"

#include <algorithm>
#include <cstring>

#include "base/FrameTimer.h"
#include "graphics/Draw.h"
#include "persist/SystemDataRecord.h"
#include "platform/Files.h"
#include "platform/PixelRows.h"
#include "platform/Sjis.h"
#include "platform/System.h"
#include "res/Menu.h"
#include "res/Text.h"
#include "script/GameMain.h"
#include "script/SaveLoadScreen.h"
#include "task/TaskHost.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// After the save/load screen, which waits for the dialog.
constexpr std::uint32_t kPriority = PriorityMessageWindow + 0x1001;
// The same listener group value that the save/load screen uses.
constexpr std::uint32_t kListenerGroup = 0xA0000000;

// Message box over the host window that returns the button pressed; a null caption falls back to
// string resource 1.
int Box(const char8_t* text, const char8_t* caption, std::uint32_t style) {
    return platform::Sys().MessageBox(HostWindow(), res::Sjis(text),
                                      caption ? res::Sjis(caption) : res::StringResource(1), style);
}

bool Ask(const char8_t* text, const char8_t* caption = nullptr) {
    // True only when the player pressed OK; any other answer counts as no.
    return Box(text, caption, platform::MB_OKCANCEL | platform::MB_ICONQUESTION) == platform::IDOK;
}

void Warn(const char8_t* text) {
    Box(text, u8"警告！", platform::MB_OK | platform::MB_ICONWARNING);
}

// Line breaks: CR LF in the file, LF in the edit box.
std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // matched again: "a\nb" becomes "a\r\nb", and the next search starts after the new LF.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Turns a row into what the list shows, converting the Shift JIS header texts to UTF-8.
platform::SaveDialogRow ViewRow(const persist::SlotRow& row) {
    platform::SaveDialogRow view;
    view.slot = row.slot;
    view.colour = row.Colour();
    view.used = row.Used();
    // An empty slot shows a placeholder date and "NO DATA" and is never marked important.
    if (!row.Used()) {
        view.dateUtf8 = "0000 00/00 00:00";
        view.sceneUtf8 = "NO DATA";
        return view;
    }
    view.dateUtf8 = platform::SjisToUtf8(row.head->header.dateText.View());
    view.sceneUtf8 = platform::SjisToUtf8(row.head->header.sceneName.View());
    // Only an importance of exactly 1 marks a slot as protected, as in Delete and Confirm.
    view.important = row.head->header.importance == 1;
    return view;
}

}  // namespace

CSaveDialog::CSaveDialog(CGameMain& game, CDraw* draw, persist::SystemData& settings)
    : game_(game), draw_(draw), settings_(settings) {
    name = "CSaveDialog::EventProc";
    listenerName = "CSaveDialog";
    group = kListenerGroup;
    SetProc(0, &CSaveDialog::EventProc);
}

void CSaveDialog::Open(SaveLoadMode mode, CAppTask& waiter) {
    // Nothing happens, and the waiter is not made to wait, when there is no task host, the dialog
    // already runs or there is no draw object.
    if (!TaskHost() || InTaskList(*this) || !draw_) return;
    mode_ = mode;
    outcome = Outcome::None;
    CDirectDrawSurface& back = draw_->backBuffer;
    const platform::Picture picture{back.Lock(), back.Width(), back.Height(), back.Pitch(),
                                    back.pixelFormat};
    // The dialog starts only when the back buffer locks and is exactly 800 by 600.
    if (!picture.bits || picture.width != kWidth || picture.height != kHeight) return;
    // base_ keeps the frame as XRGB pixels, row by row, so every later frame can start from it.
    base_.assign(std::size_t{kWidth} * kHeight, 0);
    for (int y = 0; y < kHeight; ++y)
        platform::ConvertToXrgb(picture, 0, y, kWidth,
                                &base_[static_cast<std::size_t>(y) * kWidth]);
    // The frame DIB and the thumbnail surface are made once and reused by later openings.
    if (!frame_.IsCreated()) frame_.CreateBlank(kWidth, kHeight);
    if (!thumbnail_.HasPixels())
        thumbnail_.Create(persist::kThumbnailWidth, persist::kThumbnailHeight);
    Reload();
    // The last slot chosen is selected again, on its page.
    const auto last = std::find_if(rows.begin(), rows.end(), [this](const persist::SlotRow& r) {
        return r.slot == settings_.saveLastSlot;
    });
    // If the last slot is no longer in the list, nothing is selected (-1).
    Select(last == rows.end() ? -1 : static_cast<int>(last - rows.begin()));
    StartTask(kPriority);
    waiter.WaitFor(*this);
}

void CSaveDialog::Reload() {
    rows = persist::ReadSlotRows(game_.DataDirectory());
    Sort();
}

void CSaveDialog::Sort() {
    // The slot number is kept across the sort so that the same slot stays selected; 0 stands for
    // no selection.
    const int slot = Selected() ? Selected()->slot : 0;
    persist::SortRows(rows,
                      static_cast<persist::SlotSortKey>(std::clamp(settings_.saveSortKey, 0, 3)),
                      settings_.saveSortDirection != 0);
    const auto at = std::find_if(rows.begin(), rows.end(),
                                 [slot](const persist::SlotRow& r) { return r.slot == slot; });
    selected = slot != 0 && at != rows.end() ? static_cast<int>(at - rows.begin()) : -1;
    // There is at least one page, and page is clamped into 0..pages-1 so that a shorter list never
    // leaves it past the end.
    const int pages = std::max<int>(1, static_cast<int>(rows.size()) / persist::kDialogRowsPerPage);
    page = std::clamp(page, 0, pages - 1);
}

persist::SlotRow* CSaveDialog::Selected() {
    // Returns null for -1 or for any index outside rows, so every caller checks before use.
    if (selected < 0 || selected >= static_cast<int>(rows.size())) return nullptr;
    return &rows[static_cast<std::size_t>(selected)];
}

// The view of the page shown, from the rows.
void CSaveDialog::ShowView() {
    // The view is rebuilt every frame from rows and settings, so whatever Act changed shows on the
    // next frame.
    view_.saving = mode_ == SaveLoadMode::Save;
    view_.pages = std::max<int>(1, static_cast<int>(rows.size()) / persist::kDialogRowsPerPage);
    view_.page = page;
    view_.sortKey = settings_.saveSortKey;
    view_.descending = settings_.saveSortDirection != 0;
    view_.rows.clear();
    const int first = page * persist::kDialogRowsPerPage;
    for (int i = first;
         i < first + persist::kDialogRowsPerPage && i < static_cast<int>(rows.size()); ++i)
        view_.rows.push_back(ViewRow(rows[static_cast<std::size_t>(i)]));
    // The selection becomes page-relative. With 10 rows a page, page 2 and selected 23 give 3; a
    // selection on another page gives -1.
    view_.selected =
        selected >= first && selected < first + persist::kDialogRowsPerPage ? selected - first : -1;
}

void CSaveDialog::EventProc() {
    // Nothing is drawn or handled while the task's token still waits.
    if (token.StillWaiting() || !draw_) return;
    ShowView();
    // Each frame starts from the untouched copy, so nothing drawn by an earlier frame remains.
    work_ = base_;
    platform::SaveDialogAction action;
    // Draw runs the builder, which fills action, and paints into work_. A false result closes the
    // dialog with no outcome.
    if (!ui_.Draw([&] { action = platform::BuildSaveDialog(view_); }, work_, kWidth, kHeight,
                  Now())) {
        return Close(Outcome::None);
    }
    // The action is carried out after the frame is presented, so its effect shows from the next
    // frame.
    Present();
    Act(action);
}

// The drawn frame into the back buffer, and the selected slot's thumbnail where the dialog left
// room for it.
void CSaveDialog::Present() {
    frame_.CopyFromXrgb(work_);
    CDirectDrawSurface& back = draw_->backBuffer;
    back.CopyFromDib(frame_);
    const persist::SlotRow* row = Selected();
    // The thumbnail is drawn only for a used slot, and only when the builder set a non-negative
    // thumbnailX.
    if (!row || !row->Used() || view_.thumbnailX < 0) return;
    DrawThumbnail(*row->head, thumbnail_);
    back.Blt(view_.thumbnailX, view_.thumbnailY, persist::kThumbnailWidth,
             persist::kThumbnailHeight, thumbnail_, 0, 0, BlendCopy);
}

void CSaveDialog::Act(const platform::SaveDialogAction& action) {
    using platform::SaveDialogRequest;
    // Select and Importance values are positions on the shown page, and first turns them into row
    // indices: value 4 on page 1, with 10 rows a page, is row 14.
    const int first = page * persist::kDialogRowsPerPage;
    switch (action.request) {
        case SaveDialogRequest::Select:
            return Select(first + action.value);
        case SaveDialogRequest::Page:
            page = action.value;
            return;
        case SaveDialogRequest::SortKey:
            // The key and the direction are stored in the system data before re-sorting, so the
            // next opening sorts the same way.
            settings_.saveSortKey = action.value;
            return Sort();
        case SaveDialogRequest::SortDirection:
            settings_.saveSortDirection = action.value;
            return Sort();
        case SaveDialogRequest::Importance:
            return ToggleImportance(first + action.value);
        case SaveDialogRequest::Comment:
            return StoreComment();
        case SaveDialogRequest::Colour:
            return StoreColour(action.colour);
        case SaveDialogRequest::Delete:
            return Delete();
        case SaveDialogRequest::Confirm:
            return Confirm();
        case SaveDialogRequest::Back:
            return Close(Outcome::None);
        case SaveDialogRequest::None:
            return;
    }
}

void CSaveDialog::Select(int index) {
    // An index of -1, or any index outside rows, leaves no selection and an empty comment box.
    selected = index;
    // Zeroing first means the copy below always leaves a terminating zero, and an empty slot shows
    // no comment.
    view_.comment.fill(0);
    const persist::SlotRow* row = Selected();
    if (!row) return;
    // The page follows the selection, so the selected row's page is brought into view.
    page = index / persist::kDialogRowsPerPage;
    // Open selects this slot again next time.
    settings_.saveLastSlot = row->slot;
    if (!row->Used()) return;
    const std::string text =
        Replaced(platform::SjisToUtf8(row->head->header.comment.View()), "\r\n", "\n");
    // At most size-1 bytes are copied, so a longer comment is cut there.
    std::memcpy(view_.comment.data(), text.data(), std::min(text.size(), view_.comment.size() - 1));
}

// The row's header written into its file; the list is read again when that fails.
bool CSaveDialog::StoreHead(persist::SlotRow& row) {
    // On failure the rows are read from disk again, which drops the change just made in memory.
    if (persist::WriteHeader(game_.SaveFilePath(row.slot), *row.head)) return true;
    Reload();
    return false;
}

void CSaveDialog::ToggleImportance(int index) {
    if (index < 0 || index >= static_cast<int>(rows.size())) return;
    persist::SlotRow& row = rows[static_cast<std::size_t>(index)];
    if (!row.Used()) return;
    // 1 becomes 0; any other value becomes 1.
    row.head->header.importance = row.head->header.importance == 1 ? 0 : 1;
    StoreHead(row);
}

void CSaveDialog::StoreComment() {
    persist::SlotRow* row = Selected();
    if (!row || !row->Used()) return;
    // The edit box's LF breaks go back to CR LF. Text that cannot be converted to Shift JIS is
    // stored as an empty comment.
    const auto sjis = platform::Utf8ToSjis(Replaced(view_.comment.data(), "\n", "\r\n"));
    row->head->header.comment.Assign(sjis.value_or(std::string()));
    StoreHead(*row);
}

void CSaveDialog::StoreColour(std::uint32_t colour) {
    persist::SlotRow* row = Selected();
    if (!row || !row->Used()) return;
    row->head->header.colour = colour;
    StoreHead(*row);
}

void CSaveDialog::Delete() {
    persist::SlotRow* row = Selected();
    if (!row || !row->Used()) return;
    // A protected slot cannot be deleted until its importance is cleared.
    if (row->head->header.importance == 1) {
        return Warn(
            u8"重要度保護がかかっていますので削除が出来ません。\n"
            u8"重要度チェックをはずしてから再度上書きしてください。");
    }
    if (!Ask(u8"本当に削除してよろしいですか。", u8"削除")) return;
    platform::DeleteFile(game_.SaveFilePath(row->slot));
    // The list is read again, and the row at the index that Sort left is selected anew, which
    // refreshes the comment box.
    Reload();
    Select(selected);
}

void CSaveDialog::Confirm() {
    persist::SlotRow* row = Selected();
    // With no selection, only a warning appears.
    if (!row) {
        Box(u8"データが選択されていません", nullptr, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    if (mode_ == SaveLoadMode::Load) {
        // Loading an empty slot does nothing. The dialog closes only when the load succeeds;
        // otherwise it stays open.
        if (!row->Used() || !Ask(u8"ロードしてもよろしいですか")) return;
        if (game_.LoadGame(row->slot)) Close(Outcome::Loaded);
        return;
    }
    // A protected slot is never overwritten.
    if (row->Used() && row->head->header.importance == 1) {
        return Warn(
            u8"重要度保護がかかっていますので上書きが出来ません。"
            u8"重要度チェックをはずしてから再度上書きしてください。");
    }
    // A used slot asks about overwriting and an empty one about saving. The dialog closes as Saved
    // only when the save succeeded.
    const bool asked = row->Used() ? Ask(u8"上書きしてよろしいですか。", u8"保存")
                                   : Ask(u8"セーブしてもよろしいですか");
    if (asked && game_.SaveGame(row->slot)) Close(Outcome::Saved);
}

void CSaveDialog::Close(Outcome how) {
    // The save/load screen reads outcome after its wait ends.
    outcome = how;
    // The frame as it stood at opening goes back into the back buffer before the task ends.
    if (draw_ && !base_.empty()) {
        work_ = base_;
        Present();
    }
    EndTask();
}

void CSaveDialog::MenuCommand(std::uint32_t id) {
    // Acts only while the dialog runs.
    if (id == kCommandReturnToTitle && InTaskList(*this)) Close(Outcome::None);
}

std::int32_t CSaveDialog::WndProc(WindowId, std::uint32_t message, std::uint32_t wParam,
                                  std::int32_t lParam) {
    // While the token waits, the message is left unhandled.
    if (token.IsWaiting()) return 0;
    switch (message) {
        case platform::WM_MOUSEMOVE:
        case platform::WM_LBUTTONDOWN:
        case platform::WM_LBUTTONUP:
        case platform::WM_MOUSEWHEEL:
        case platform::WM_KEYDOWN:
        case platform::WM_KEYUP:
        case platform::WM_CHAR:
            // Pointer, wheel and key input goes to the in-frame UI and is reported as handled;
            // other messages return 0.
            ui_.Input(message, wParam, lParam);
            return 1;
        default:
            return 0;
    }
}
