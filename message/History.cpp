/*
 * Keeps the backlog's pages in a fixed ring of 100 slots and shows them through the CHistory task.
 * OpenBacklog copies the back buffer into screen_, sets the bar to the newest entry and starts the
 * task. WndProc only records input: button state, the held part, wheel and key steps, and close
 * requests. Each frame, EventProc turns that input into scrolling or closing, and Draw lays the
 * rows out again when redraw_ is set, then composites the saved screen, the tint, the row
 * pictures, the voice icons and the bar. Close puts the saved screen back and releases the
 * pictures.
 */
#include "message/History.h"

#include <algorithm>

#include "graphics/TextRenderer.h"
#include "task/Mouse.h"

namespace message {

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr int kSpeakerBytes = 31;

// The scroll bar: its column, the buttons at both ends and the track between them.
constexpr int kBarX = 780;
constexpr int kBarWidth = 20;
constexpr int kTrackTop = 41;
constexpr int kTrackBottom = 559;
constexpr int kTrackPixels = 516;
constexpr int kThumbGrip = 48;  // the dragged thumb keeps the cursor this far below the bar top

// Rows: a voice icon line, a name line, the gap between rows.
constexpr int kRowX = kTextOffsetX;
constexpr int kRowPictureHeight = 200;
constexpr int kVoiceIndent = 30;
constexpr int kNameIndent = 34;
constexpr int kRowBottomMargin = 10;
constexpr int kRowGap = 20;
constexpr int kIconMargin = 8;
constexpr int kIconSize = 20;

constexpr int kStepRepeat = 5;  // entries per frame for the arrows

// A count of 0 or 1 gives the range [0, 0]. With 10 entries, -3 gives 0 and 12 gives 9.
int Clamp(int position, int count) {
    return std::clamp(position, 0, std::max(count - 1, 0));
}

// The page's characters from `first` on, with the ruby over them, numbered from 0.
void CopySegment(const Page& from, int first, Page& to) {
    // Both counts are clamped to the arrays' sizes before indexing. A `first` at or past the count
    // copies nothing.
    const int count = std::clamp(from.count, 0, kPageChars);
    first = std::clamp(first, 0, count);
    std::copy(from.chars.begin() + first, from.chars.begin() + count, to.chars.begin());
    to.count = count - first;
    const int rubyCount = std::clamp(from.rubyCount, 0, kRubyEntries);
    for (int r = 0; r < rubyCount; ++r) {
        RubyEntry ruby = from.ruby[static_cast<std::size_t>(r)];
        // Ruby starting before `first` or past the copied characters is dropped, and the rest is
        // renumbered. With first 10, a ruby at 12 becomes 2.
        if (ruby.start < first || ruby.start >= count) continue;
        ruby.start -= first;
        to.ruby[static_cast<std::size_t>(to.rubyCount++)] = ruby;
    }
}

// A plain look for a part the sheet lacks: a grey button, darker when pressed, or a voice icon.
void DrawPlainPart(CDirectDrawSurface& back, SystemPart part, int x, int y, bool pressed,
                   int height) {
    switch (part) {
        case SystemPart::BacklogVoice:
            // The icon is inset 2 pixels on every side of its 20-pixel square.
            back.FillRect(x + 2, y + 2, kIconSize - 4, kIconSize - 4, 80, 112, 192);
            return;
        case SystemPart::BacklogVoiceOn:
            back.FillRect(x + 2, y + 2, kIconSize - 4, kIconSize - 4, 240, 160, 64);
            return;
        case SystemPart::ThumbBody:
            back.FillRect(x, y, kBarWidth, height, 200, 200, 200);
            return;
        default: {
            // A button takes its size from the part's sheet rectangle, shade 96 when pressed and
            // 160 otherwise.
            const PartRect r = SystemPartRect(part, pressed);
            const int shade = pressed ? 96 : 160;
            back.FillRect(x, y, r.w, r.h, shade, shade, shade);
            return;
        }
    }
}

}  // namespace

std::string_view HistoryEntry::Voice() const {
    for (const std::string& v : voices)
        if (!v.empty()) return v;
    return {};
}

// All 100 entries exist from the start, and Push reuses them in turn.
CHistoryRing::CHistoryRing() : entries_(kHistoryEntries) {}

void CHistoryRing::Push(const PushedWindow& from, Page& page) {
    HistoryEntry& e = entries_[static_cast<std::size_t>(write_)];
    // Resetting the slot first keeps no voice, ruby or name from the page it overwrites.
    e = HistoryEntry{};
    e.window = from.window;
    e.format = from.format;
    e.speaker = std::string(from.speaker.substr(0, kSpeakerBytes));
    e.speakerIndex = from.speakerIndex;
    for (std::size_t v = 0; v < e.voices.size(); ++v) e.voices[v] = std::string(from.voices[v]);
    // Only the characters after `pushed` are copied, so pushing the same page twice adds only its
    // new text.
    CopySegment(page, page.pushed, e.page);
    // The layout is redone here so that extentBottom, which sizes the row later, is measured
    // inside the text area.
    LayoutPage(e.page, from.format.originX, from.format.originY, kAreaWidth);
    write_ = (write_ + 1) % kHistoryEntries;
    count_ = std::min(count_ + 1, kHistoryEntries);
    // The whole page now counts as pushed.
    page.pushed = page.count;
}

void CHistoryRing::Clear() {
    // The entries keep their contents; only the indices go back to 0.
    write_ = count_ = 0;
}

const HistoryEntry& CHistoryRing::At(int position) const {
    // The oldest entry is write_ - count_. With write_ 3 and count_ 100, position 0 gives (-97 %
    // 100 + 100) % 100 = 3, the slot the next push overwrites. The second modulo corrects C++'s
    // negative remainder.
    const int index =
        ((write_ - count_ + position) % kHistoryEntries + kHistoryEntries) % kHistoryEntries;
    return entries_[static_cast<std::size_t>(index)];
}

int ScrollBar::PixelsPerEntry() const {
    // The ring holds at most 100 entries, so this is at least 516 / 100 = 5. One entry gives 516.
    return kTrackPixels / std::max(count, 1);
}

int ScrollBar::ThumbTop() const {
    // With 100 entries at position 99, the thumb's top is 99 * 5 + 40 = 535.
    return position * PixelsPerEntry() + 40;
}

int ScrollBar::ThumbHeight() const {
    return PixelsPerEntry() + 4;
}

// The end buttons are tested before the track, so they win. y 40 falls between the page-up button
// and the track and is None.
BacklogPart ScrollBar::PartAt(int x, int y) const {
    if (x < kBarX || x >= kBarX + kBarWidth || y < 0 || y >= kScreenHeight)
        return BacklogPart::None;
    if (y < 20) return BacklogPart::Up;
    if (y < 40) return BacklogPart::PageUp;
    if (y >= 580) return BacklogPart::Down;
    if (y >= 560) return BacklogPart::PageDown;
    if (y < kTrackTop) return BacklogPart::None;
    if (y < ThumbTop()) return BacklogPart::TrackAbove;
    if (y < ThumbTop() + ThumbHeight()) return BacklogPart::Thumb;
    return BacklogPart::TrackBelow;
}

// The arrows move 5 entries per call; the page buttons and the track move 1.
int ScrollBar::Acted(BacklogPart part, int cursorY) const {
    switch (part) {
        case BacklogPart::Up:
            return Clamp(position - kStepRepeat, count);
        case BacklogPart::Down:
            return Clamp(position + kStepRepeat, count);
        case BacklogPart::PageUp:
        case BacklogPart::TrackAbove:
            return Clamp(position - 1, count);
        case BacklogPart::PageDown:
        case BacklogPart::TrackBelow:
            return Clamp(position + 1, count);
        case BacklogPart::Thumb:
            // The cursor minus the grip is divided into entries. With 100 entries, cursorY 298
            // gives 250 / 5 = 50.
            return Clamp((cursorY - kThumbGrip) / PixelsPerEntry(), count);
        default:
            return position;
    }
}

std::vector<HistoryRow> LayOutRows(const CHistoryRing& ring, int position) {
    std::vector<HistoryRow> rows;
    int y = 0;
    // Stops after 8 rows, at the ring's end, or when a row would start at y 600 or below. A row
    // may still run past the bottom.
    for (int p = position; p < ring.Count() && rows.size() < kHistoryRows; ++p) {
        if (y >= kScreenHeight) break;
        const HistoryEntry& e = ring.At(p);
        HistoryRow row{.entry = p, .x = kRowX, .y = y, .voice = std::string(e.Voice())};
        const int voiceIndent = row.voice.empty() ? 0 : kVoiceIndent;
        const int nameIndent = e.speaker.empty() ? 0 : kNameIndent;
        row.nameOffset = nameIndent;
        row.textOffset = voiceIndent + nameIndent;
        // With extentBottom 60, a voice and a speaker, textOffset is 64, the height is 84 and the
        // next row starts at y 104.
        row.height = e.page.extentBottom + row.textOffset + kRowBottomMargin;
        y += row.height + kRowGap;
        rows.push_back(std::move(row));
    }
    return rows;
}

CHistory::CHistory(CTextRenderer& text, CIconPictures& icons) : text_(text), icons_(icons) {
    name = "CHistory::EventProc";
    listenerName = "CHistory";
    SetProc(0, &CHistory::EventProc);
    SetProc(1, &CHistory::Draw);
}

CHistory::~CHistory() = default;

void CHistory::SetScreen(CDirectDrawSurface* backBuffer, CDirectDrawSurface* sheet,
                         const CArchive* voices) {
    backBuffer_ = backBuffer;
    sheet_ = sheet;
    voice_.SetSource(voices);
}

bool CHistory::OpenBacklog(const HistoryLook& look) {
    // An empty ring or an unset back buffer leaves the task unstarted.
    if (ring_.Count() == 0 || !backBuffer_) return false;
    look_ = look;
    bar_ = {.count = ring_.Count(), .position = ring_.Count() - 1};
    // The pictures are created again only when their width isn't 800, so a reopen before Close
    // keeps them.
    if (screen_.Width() != kScreenWidth) screen_.Create(kScreenWidth, kScreenHeight);
    // The capture is taken before anything draws over it. Draw restores it every frame, and Close
    // puts it back.
    screen_.Blt(0, 0, kScreenWidth, kScreenHeight, *backBuffer_, 0, 0, BlendCopy);
    for (CDirectDrawSurface& row : rowPictures_)
        if (row.Width() != kScreenWidth) row.Create(kScreenWidth, kRowPictureHeight);
    held_ = BacklogPart::None;
    buttonDown_ = closeRequest_ = false;
    steps_ = 0;
    playingRow_ = -1;
    redraw_ = true;
    StartTask(PriorityNormal);
    return true;
}

void CHistory::Close() {
    voice_.StopNow();
    playingRow_ = -1;
    // Close uses backBuffer_ without a check, so it relies on OpenBacklog having succeeded.
    backBuffer_->Blt(0, 0, kScreenWidth, kScreenHeight, screen_, 0, 0, BlendCopy);
    // Seven megabytes of pictures, made again when the backlog next opens.
    screen_.Release();
    for (CDirectDrawSurface& row : rowPictures_) row.Release();
    EndTask();
    if (onClose) onClose();
}

void CHistory::ScrollTo(int position) {
    position = Clamp(position, bar_.count);
    // An unchanged position sets no redraw, so holding a button at the end re-renders nothing.
    if (position == bar_.position) return;
    bar_.position = position;
    redraw_ = true;
}

// Page Down and the wheel towards the player close the backlog at the last entry.
void CHistory::Step(int delta) {
    // A step down from the last entry closes the backlog instead of scrolling.
    if (delta > 0 && bar_.position >= bar_.count - 1) {
        closeRequest_ = true;
        return;
    }
    ScrollTo(bar_.position + delta);
}

void CHistory::EventProc() {
    if (onFrame) onFrame();
    // Steps run one at a time so that a step past the end stops the rest. With 3 steps at count -
    // 2, the first reaches the last entry and the second requests the close.
    for (; steps_ != 0 && !closeRequest_; steps_ -= steps_ > 0 ? 1 : -1) Step(steps_ > 0 ? 1 : -1);
    steps_ = 0;
    if (closeRequest_) return Close();
    // A held part acts once every frame: the arrows repeat by 5 entries and the thumb follows the
    // cursor. Press itself doesn't scroll.
    if (buttonDown_) ScrollTo(bar_.Acted(held_, static_cast<int>(Mouse().y)));
    // The icon stops showing as playing once the sound ends.
    if (playingRow_ >= 0 && !voice_.IsPlaying()) playingRow_ = -1;
}

void CHistory::Press(int x, int y) {
    // The bar is tested first, so a press on it never reaches an icon.
    held_ = bar_.PartAt(x, y);
    if (held_ != BacklogPart::None) return;
    for (const HistoryRow& row : rows_) {
        // The same rectangle where Draw places the icon.
        const int ix = row.x + kIconMargin, iy = row.y + row.nameOffset + kIconMargin;
        if (row.voice.empty() || x < ix || x >= ix + kIconSize || y < iy || y >= iy + kIconSize)
            continue;
        // Voice isn't a case in Acted, so holding it leaves the position unchanged.
        held_ = BacklogPart::Voice;
        return PlayVoice(row);
    }
}

void CHistory::PlayVoice(const HistoryRow& row) {
    if (voice_.IsPlaying()) voice_.StopNow();
    voice_.PlayNow(CSoundChannel::kLoadStream, row.voice, look_.voiceLoop ? 1 : 0);
    // This stores the entry's ring position, not the row index, and -1 when playback didn't start.
    playingRow_ = voice_.IsPlaying() ? row.entry : -1;
}

std::int32_t CHistory::WndProc(WindowId, std::uint32_t message, std::uint32_t wParam,
                               std::int32_t lParam) {
    const int x = static_cast<int>(platform::LowWord(static_cast<std::uint32_t>(lParam)));
    const int y = static_cast<int>(platform::HighWord(static_cast<std::uint32_t>(lParam)));
    switch (message) {
        case platform::WM_LBUTTONDOWN:
            buttonDown_ = true;
            Press(x, y);
            return 0;
        case platform::WM_LBUTTONUP:
            buttonDown_ = false;
            held_ = BacklogPart::None;
            return 0;
        case platform::WM_RBUTTONUP:
            closeRequest_ = true;
            return 0;
        case platform::WM_MOUSEWHEEL:
            // The wheel delta is the signed high word: positive scrolls up one entry, anything
            // else down one.
            steps_ += static_cast<std::int16_t>(wParam >> 16) > 0 ? -1 : 1;
            return 0;
        case platform::WM_KEYUP:
            if (wParam == platform::VK_PRIOR) --steps_;
            if (wParam == platform::VK_NEXT) ++steps_;
            return 0;
        default:
            return 0;
    }
}

void CHistory::LayOut() {
    rows_ = LayOutRows(ring_, bar_.position);
    // Row r always renders into rowPictures_[r]; LayOutRows returns at most 8 rows, the array's
    // size.
    for (std::size_t r = 0; r < rows_.size(); ++r) DrawRow(rows_[r], rowPictures_[r]);
    redraw_ = false;
}

// The entry's page below its name and voice icon, the name at the top.
void CHistory::DrawRow(const HistoryRow& row, CDirectDrawSurface& picture) {
    const HistoryEntry& e = ring_.At(row.entry);
    // The shift is made on a copy so that the stored layout stays fixed. Unplaced characters keep
    // their mark.
    Page page = e.page;
    for (int c = 0; c < page.count; ++c) {
        PageChar& ch = page.chars[static_cast<std::size_t>(c)];
        if (ch.y != kUnplaced) ch.y += row.textOffset;
    }
    for (int g = 0; g < page.rubyGlyphCount; ++g)
        page.rubyGlyphs[static_cast<std::size_t>(g)].y += row.textOffset;
    DrawPage(picture, page, text_, look_.text, icons_);
    if (!e.speaker.empty()) DrawName(picture, text_, look_.text, e.speaker, 0, 0);
}

void CHistory::Draw() {
    if (!backBuffer_) return;
    // Rows are rendered again only after scrolling or opening; other frames reuse the pictures.
    if (redraw_) LayOut();
    CDirectDrawSurface& back = *backBuffer_;
    // Restoring the clean capture each frame keeps the tint from building up.
    back.Blt(0, 0, kScreenWidth, kScreenHeight, screen_, 0, 0, BlendCopy);
    // Opacity 255 gives 0 and opacity 0 gives 128.
    back.TintAll((255 - look_.tint.opacity) * 128 / 255, look_.tint.red, look_.tint.green,
                 look_.tint.blue);
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const HistoryRow& row = rows_[r];
        // Each row shows at most its 200-pixel picture, blended by the picture's alpha.
        back.Blt(row.x, row.y, kScreenWidth, std::min(row.height, kRowPictureHeight),
                 rowPictures_[r], 0, 0, BlendAlpha);
        if (row.voice.empty()) continue;
        const SystemPart icon =
            row.entry == playingRow_ ? SystemPart::BacklogVoiceOn : SystemPart::BacklogVoice;
        // The icon is drawn here rather than into the row picture, so a voice starting or ending
        // needs no re-render.
        DrawPart(back, icon, row.x + kIconMargin, row.y + row.nameOffset + kIconMargin, false);
    }
    DrawScrollBar(back);
}

void CHistory::DrawScrollBar(CDirectDrawSurface& back) {
    back.FillRect(kBarX, 0, kBarWidth, kScreenHeight, 48, 48, 48);
    const auto pressed = [this](BacklogPart part) { return buttonDown_ && held_ == part; };
    DrawPart(back, SystemPart::ScrollUp, kBarX, 0, pressed(BacklogPart::Up));
    DrawPart(back, SystemPart::ScrollPageUp, kBarX, 20, pressed(BacklogPart::PageUp));
    DrawPart(back, SystemPart::ScrollPageDown, kBarX, 560, pressed(BacklogPart::PageDown));
    DrawPart(back, SystemPart::ScrollDown, kBarX, 580, pressed(BacklogPart::Down));
    const int top = bar_.ThumbTop();
    // The thumb's bottom is capped at 560. With 100 entries at 99 it is 535 + 9 = 544.
    const int bottom = std::min(top + bar_.ThumbHeight(), kTrackBottom + 1);
    DrawPart(back, SystemPart::ThumbTop, kBarX, top, false);
    // The body fills the space between the 2-pixel end caps.
    DrawPart(back, SystemPart::ThumbBody, kBarX, top + 2, false, bottom - top - 4);
    DrawPart(back, SystemPart::ThumbBottom, kBarX, bottom - 2, false);
}

void CHistory::DrawPart(CDirectDrawSurface& back, SystemPart part, int x, int y, bool pressed,
                        int height) {
    // The sheet's picture is used when it holds the part in this state; otherwise a plain fill is
    // drawn.
    if (SheetHolds(sheet_, part, pressed)) {
        DrawSystemPart(back, *sheet_, part, x, y, pressed, height);
    } else {
        DrawPlainPart(back, part, x, y, pressed, height);
    }
}

}  // namespace message
