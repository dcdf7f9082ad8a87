#pragma once
// The backlog: the story's last 100 pages, kept as they are pushed, and the task that shows them
// over a tinted copy of the game screen with a scroll bar on the right edge and replays their
// voices on a sound object of its own.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/DirectDrawSurface.h"
#include "message/MessagePage.h"
#include "message/MessageWindow.h"
#include "sound/SoundChannel.h"
#include "task/AppTask.h"

class CArchive;
class CTextRenderer;

namespace message {

inline constexpr int kHistoryEntries = 100;
inline constexpr int kHistoryRows = 8;

// What a pushed page copies from its window besides the characters.
struct PushedWindow {
    int window = 0;
    TextFormat format;  // the window's colour, origin and cell size
    std::string_view speaker;
    std::int32_t speakerIndex = -1;
    std::array<std::string_view, 3> voices;
};

struct HistoryEntry {
    int window = 0;
    TextFormat format;
    Page page;
    std::string speaker;  // at most 31 bytes
    std::int32_t speakerIndex = -1;
    std::array<std::string, 3> voices;

    // The first voice file of the page, empty when it has none.
    std::string_view Voice() const;
};

// The ring: once it holds 100 entries each new page overwrites the oldest.
class CHistoryRing {
  public:
    CHistoryRing();
    // Copies the characters of `page` not pushed yet (with their ruby) into a new entry laid out
    // again within the text area, and marks the page's characters pushed.
    void Push(const PushedWindow& from, Page& page);
    void Clear();
    int Count() const { return count_; }
    // The entry at `position`, counted from the oldest (0 to Count() - 1).
    const HistoryEntry& At(int position) const;

  private:
    std::vector<HistoryEntry> entries_;
    int write_ = 0;
    int count_ = 0;
};

// The parts of the scroll bar (x 780 to 799) and a row's voice icon, by their codes.
enum class BacklogPart {
    None = 0,
    Up = 1,
    PageUp = 2,
    Down = 3,
    PageDown = 4,
    Thumb = 5,
    TrackAbove = 6,
    TrackBelow = 7,
    Voice = 8,
};

// Where the scroll bar stands: `count` entries, the first shown at `position`.
struct ScrollBar {
    int count = 1;
    int position = 0;

    int PixelsPerEntry() const;
    int ThumbTop() const;
    int ThumbHeight() const;
    // The bar's part at (x, y); None off the bar.
    BacklogPart PartAt(int x, int y) const;
    // The position after `part` acted once (the thumb follows `cursorY`), kept within the ring.
    int Acted(BacklogPart part, int cursorY) const;
};

// A row of the view: where its entry is drawn and where its name, voice icon and text go.
struct HistoryRow {
    int entry = 0;  // position of the entry
    int x = 0;
    int y = 0;
    int height = 0;
    int nameOffset = 0;  // the voice icon's offset below the name
    int textOffset = 0;  // the text's offset below the row's top
    std::string voice;
};
// The rows from `position` on: at most 8, none starting below the screen.
std::vector<HistoryRow> LayOutRows(const CHistoryRing& ring, int position);

// What the view takes from the settings when it opens.
struct HistoryLook {
    WindowLook tint;
    TextOptions text;
    bool voiceLoop = false;
};

class CHistory : public CAppTask {
  public:
    CHistory(CTextRenderer& text, CIconPictures& icons);
    ~CHistory() override;

    void SetScreen(CDirectDrawSurface* backBuffer, CDirectDrawSurface* sheet,
                   const CArchive* voices);
    void PushPage(const PushedWindow& from, Page& page) { ring_.Push(from, page); }
    void Clear() { ring_.Clear(); }
    const CHistoryRing& Ring() const { return ring_; }
    // Shows the newest entry over the captured screen; false while the ring is empty.
    bool OpenBacklog(const HistoryLook& look);
    void EventProc();
    void Draw();
    std::int32_t WndProc(WindowId window, std::uint32_t message, std::uint32_t wParam,
                         std::int32_t lParam) override;
    int Position() const { return bar_.position; }

    std::function<void()> onFrame;  // every frame while open: the story's pending actions
    std::function<void()> onClose;  // the story's task comes back

  private:
    void Close();
    void ScrollTo(int position);
    void Step(int delta);
    void Press(int x, int y);
    void PlayVoice(const HistoryRow& row);
    void LayOut();
    void DrawRow(const HistoryRow& row, CDirectDrawSurface& picture);
    void DrawScrollBar(CDirectDrawSurface& back);
    void DrawPart(CDirectDrawSurface& back, SystemPart part, int x, int y, bool pressed,
                  int height = 1);

    CTextRenderer& text_;
    CIconPictures& icons_;
    CDirectDrawSurface* backBuffer_ = nullptr;
    CDirectDrawSurface* sheet_ = nullptr;
    CHistoryRing ring_;
    HistoryLook look_;
    ScrollBar bar_;
    std::vector<HistoryRow> rows_;
    CDirectDrawSurface screen_;  // the game screen when the backlog opened
    std::array<CDirectDrawSurface, kHistoryRows> rowPictures_;
    CSoundChannel voice_;
    int playingRow_ = -1;  // the entry whose voice plays, -1 for none
    BacklogPart held_ = BacklogPart::None;
    bool buttonDown_ = false;
    bool closeRequest_ = false;
    bool redraw_ = false;
    int steps_ = 0;  // keys and the wheel since the last frame: +1 down, -1 up
};

}  // namespace message
