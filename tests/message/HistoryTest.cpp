// The backlog: the ring of pages, the scroll bar's parts, the rows' layout, and the task opened
// over a screen, scrolled with the keys, the wheel and the held scroll-bar buttons, and closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/TextRenderer.h"
#include "message/History.h"
#include "platform/WinDefs.h"
#include "task/EventDispatcher.h"
#include "task/Mouse.h"
#include "task/TaskHost.h"
#include "task/TaskList.h"
#include "tests/graphics/GraphicsTestSupport.h"

namespace message {
namespace {

// An icon lookup that finds no name, returning -1 for every one.
const IconLookup kNoIcons = [](std::string_view) { return -1; };

// A window page holding `text`, pushed with `speaker` and `voice`.
void PushText(CHistoryRing& ring, const std::string& text, std::string_view speaker = {},
              std::string_view voice = {}) {
    Page page;
    AppendText(page, TextFormat{}, text, kNoIcons);
    PushedWindow from;
    from.speaker = speaker;
    // The voice goes into slot 1 of voices; the row test expects each row's voice to come from
    // there.
    from.voices[1] = voice;
    ring.Push(from, page);
}

TEST(HistoryRing, KeepsTheLastHundredPagesOldestFirst) {
    CHistoryRing ring;
    // 105 pages go in and 100 are kept, with At(0) holding "p5". Take p = 50: the entry is "p55",
    // three characters, and chars[1] is its first digit, "5".
    for (int i = 0; i < 105; ++i) PushText(ring, "p" + std::to_string(i));
    ASSERT_EQ(ring.Count(), 100);
    for (int p : {0, 50, 99}) {
        const Page& page = ring.At(p).page;
        const std::string digits = std::to_string(p + 5);
        ASSERT_EQ(page.count, 1 + static_cast<int>(digits.size()));
        EXPECT_EQ(page.chars[1].Text(), digits.substr(0, 1)) << p;
    }
    ring.Clear();
    EXPECT_EQ(ring.Count(), 0);
}

// Only the characters not pushed yet are copied, with the ruby over them, laid out again from
// the window's origin; the page is then all pushed.
TEST(HistoryRing, PushCopiesTheSegmentNotPushedYet) {
    CHistoryRing ring;
    Page page;
    const TextFormat format{.originX = 4, .originY = 2};
    AppendText(page, format, "ab", kNoIcons);
    // Marking "ab" as pushed leaves only the ruby segment "cd" to go into the ring.
    page.pushed = page.count;
    AppendRuby(page, format, "cd", "x", kNoIcons);
    LayoutPage(page, 4, 2);
    // A 40-character speaker name is stored cut to 31 characters.
    const std::string longName(40, 'n');
    ring.Push({.window = 2, .format = format, .speaker = longName, .speakerIndex = 3, .voices = {}},
              page);
    EXPECT_EQ(page.pushed, 4);
    const HistoryEntry& e = ring.At(0);
    EXPECT_EQ(e.window, 2);
    EXPECT_EQ(e.speakerIndex, 3);
    EXPECT_EQ(e.speaker, std::string(31, 'n'));
    ASSERT_EQ(e.page.count, 2);
    EXPECT_EQ(e.page.chars[0].Text(), "c");
    // The copied "c" is laid out again from the origin x of 4, not after "ab"; its ruby's start is
    // rebased to 0.
    EXPECT_EQ(e.page.chars[0].x, 4);
    ASSERT_EQ(e.page.rubyCount, 1);
    EXPECT_EQ(e.page.ruby[0].start, 0);
    EXPECT_GT(e.page.rubyGlyphCount, 0);
}

TEST(HistoryScrollBar, PartsUnderTheCursor) {
    struct Case {
        int x, y, count, position;
        BacklogPart part;
    };
    // The bar takes x 780 to 799. Its parts run down it: Up is rows 0–19, PageUp 20–39, PageDown
    // 560–579 and Down 580–599. With 10 entries at 51 pixels each, entry 2's thumb starts at 40 +
    // 2 × 51 = 142 and takes rows 142–196.
    const Case cases[] = {
        {790, 0, 10, 0, BacklogPart::Up},
        {799, 19, 10, 0, BacklogPart::Up},
        {780, 20, 10, 0, BacklogPart::PageUp},
        {790, 39, 10, 0, BacklogPart::PageUp},
        {790, 560, 10, 0, BacklogPart::PageDown},
        {790, 579, 10, 0, BacklogPart::PageDown},
        {790, 580, 10, 0, BacklogPart::Down},
        {790, 599, 10, 0, BacklogPart::Down},
        {779, 10, 10, 0, BacklogPart::None},
        {800, 10, 10, 0, BacklogPart::None},
        // 51 pixels an entry: the thumb of entry 2 at 142, 55 high.
        {790, 141, 10, 2, BacklogPart::TrackAbove},
        {790, 142, 10, 2, BacklogPart::Thumb},
        {790, 196, 10, 2, BacklogPart::Thumb},
        {790, 197, 10, 2, BacklogPart::TrackBelow},
    };
    for (const Case& c : cases) {
        const ScrollBar bar{.count = c.count, .position = c.position};
        EXPECT_EQ(bar.PartAt(c.x, c.y), c.part) << c.x << "," << c.y;
    }
}

TEST(HistoryScrollBar, WhatEachPartDoesKeptWithinTheRing) {
    struct Case {
        BacklogPart part;
        int position, cursorY, expected;
    };
    // With count 20: Up moves 5 back, from 12 to 7, and from 3 clamps to 0. Down moves 5 on, from
    // 12 to 17, and from 17 clamps to 19. The track moves one entry, and PageUp and PageDown stay
    // at their ends. The thumb maps the cursor's y to an entry: y = 48 + 25 × 7 gives 7, while 0
    // and 599 clamp to 0 and 19.
    const Case cases[] = {
        {BacklogPart::Up, 12, 0, 7},
        {BacklogPart::Up, 3, 0, 0},
        {BacklogPart::Down, 12, 0, 17},
        {BacklogPart::Down, 17, 0, 19},
        {BacklogPart::PageUp, 0, 0, 0},
        {BacklogPart::TrackAbove, 5, 0, 4},
        {BacklogPart::PageDown, 19, 0, 19},
        {BacklogPart::TrackBelow, 5, 0, 6},
        {BacklogPart::Thumb, 0, 48 + 25 * 7, 7},
        {BacklogPart::Thumb, 5, 0, 0},
        {BacklogPart::Thumb, 5, 599, 19},
    };
    for (const Case& c : cases) {
        const ScrollBar bar{.count = 20, .position = c.position};  // 25 pixels an entry
        EXPECT_EQ(bar.Acted(c.part, c.cursorY), c.expected) << static_cast<int>(c.part);
    }
}

// The text goes down 30 below a voice icon and 34 below a name; a page with neither has none.
TEST(HistoryRows, IndentsForVoiceAndName) {
    struct Case {
        const char* speaker;
        const char* voice;
        int nameOffset, textOffset;
    };
    // The name offset is 34 whenever there is a name. The text offset adds 30 for a voice and 34
    // for a name, reaching 64 with both. A row's height is the page's extentBottom plus the text
    // offset plus 10.
    const Case cases[] = {
        {"", "", 0, 0}, {"", "v.ogg", 0, 30}, {"Al", "", 34, 34}, {"Al", "v.ogg", 34, 64}};
    for (const Case& c : cases) {
        CHistoryRing ring;
        PushText(ring, "abc", c.speaker, c.voice);
        const std::vector<HistoryRow> rows = LayOutRows(ring, 0);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].nameOffset, c.nameOffset) << c.speaker << c.voice;
        EXPECT_EQ(rows[0].textOffset, c.textOffset) << c.speaker << c.voice;
        EXPECT_EQ(rows[0].height, ring.At(0).page.extentBottom + c.textOffset + 10);
        EXPECT_EQ(rows[0].voice, c.voice);
    }
}

TEST(HistoryRows, AtMostEightRowsNoneStartingBelowTheScreen) {
    CHistoryRing ring;
    for (int i = 0; i < 20; ++i) PushText(ring, "a");
    // From entry 3 of 20, eight rows are laid out, each starting 20 below the bottom of the one
    // before. From entry 17 only entries 17–19 remain, so three rows.
    std::vector<HistoryRow> rows = LayOutRows(ring, 3);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0].entry, 3);
    EXPECT_EQ(rows[0].y, 0);
    EXPECT_EQ(rows[1].y, rows[0].height + 20);
    EXPECT_EQ(LayOutRows(ring, 17).size(), 3u);
    ring.Clear();
    // With six-line pages, fewer than eight rows fit, and the last row still starts above y 600.
    for (int i = 0; i < 8; ++i) PushText(ring, "a\nb\nc\nd\ne\nf");  // tall pages
    rows = LayOutRows(ring, 0);
    ASSERT_LT(rows.size(), 8u);
    EXPECT_LT(rows.back().y, 600);
}

class TestHost : public CTaskHost {
  public:
    CTaskList& Tasks() override { return tasks; }
    CEventDispatcher& Dispatcher() override { return dispatcher; }
    WindowId Window() const override { return 0; }
    CTaskList tasks;
    CEventDispatcher dispatcher;
};

class HistoryTask : public ::testing::Test {
  protected:
    void SetUp() override {
        gt::UseMode({0, 8888});
        // The host is registered here and left in TearDown only after its task list is cleared, so
        // no task stays listed once the host is gone.
        base::Host<CTaskHost>::Register(&host);
        ASSERT_EQ(back.Create(800, 600), 0);
        // A grey of 100 in each channel is 0x646464, the colour the close test expects back once
        // the backlog is gone.
        back.FillRect(0, 0, 800, 600, 100, 100, 100);
        history.SetScreen(&back, nullptr, nullptr);
        history.onClose = [this] { ++closed; };
    }
    void TearDown() override {
        host.tasks.Clear();
        base::Host<CTaskHost>::Leave(&host);
    }
    void Push(int pages) {
        for (int i = 0; i < pages; ++i) {
            Page page;
            AppendText(page, TextFormat{}, "a", kNoIcons);
            history.PushPage({}, page);
        }
    }
    // One frame runs both passes of the task list, 0 then 1.
    void Frame() {
        host.tasks.Run(0);
        host.tasks.Run(1);
    }
    void Send(std::uint32_t message, std::uint32_t wParam, int x = 0, int y = 0) {
        // lParam packs y into the high 16 bits and x into the low 16, as in Windows mouse
        // messages.
        history.WndProc(0, message, wParam, static_cast<std::int32_t>((y << 16) | x));
    }
    bool Open() {
        return history.OpenBacklog({.tint = {0, 0, 0, 160}, .text = {}, .voiceLoop = false});
    }
    bool Running() const { return host.tasks.Contains(&history); }

    TestHost host;
    CDirectDrawSurface back;
    CTextRenderer text;
    CIconPictures icons;
    CHistory history{text, icons};
    int closed = 0;
};

TEST_F(HistoryTask, AnEmptyRingDoesNotOpen) {
    // With an empty ring, OpenBacklog fails and adds no task.
    EXPECT_FALSE(Open());
    EXPECT_FALSE(Running());
}

// Opened, the newest entry is at the top; Page Down there closes and puts the screen back.
TEST_F(HistoryTask, ASingleEntryShowsAtTheTopAndPageDownCloses) {
    Push(1);
    ASSERT_TRUE(Open());
    EXPECT_EQ(history.name, "CHistory::EventProc");
    Frame();
    EXPECT_EQ(history.Position(), 0);
    // The screen is tinted by (255 - 160) x 128 / 255 of black.
    CDirectDrawSurface tinted;
    ASSERT_EQ(tinted.Create(800, 600), 0);
    tinted.FillRect(0, 0, 800, 600, 100, 100, 100);
    // (255 − 160) × 128 / 255 = 12160 / 255, truncated to 47.
    tinted.TintAll(47, 0, 0, 0);
    EXPECT_EQ(gt::GetPixel(back, 400, 500), gt::GetPixel(tinted, 400, 500));
    Send(platform::WM_KEYUP, platform::VK_NEXT);
    Frame();
    // Page Down at the newest entry closes the backlog within one frame. The task leaves the list
    // only a frame later, and then the grey screen is back.
    EXPECT_EQ(closed, 1);
    Frame();
    EXPECT_FALSE(Running());
    EXPECT_EQ(gt::GetPixel(back, 400, 500), 0x646464u);
}

TEST_F(HistoryTask, KeysAndTheWheelScrollAndTheWheelClosesAtTheLast) {
    Push(10);
    ASSERT_TRUE(Open());
    Frame();
    // Opened over 10 entries, the view starts at the newest, position 9. Both messages before the
    // next frame count within it: Page Up and a wheel notch up each move one entry, giving 7.
    EXPECT_EQ(history.Position(), 9);
    Send(platform::WM_KEYUP, platform::VK_PRIOR);
    Send(platform::WM_MOUSEWHEEL, 120u << 16);
    Frame();
    EXPECT_EQ(history.Position(), 7);
    Send(platform::WM_MOUSEWHEEL, static_cast<std::uint32_t>(-120) << 16);
    Frame();
    EXPECT_EQ(history.Position(), 8);
    EXPECT_EQ(closed, 0);
    // From 8, the first notch down reaches 9, the last entry, and the second, taken there, closes
    // the backlog.
    Send(platform::WM_MOUSEWHEEL, static_cast<std::uint32_t>(-120) << 16);
    Send(platform::WM_MOUSEWHEEL, static_cast<std::uint32_t>(-120) << 16);
    Frame();
    EXPECT_EQ(closed, 1);
}

// Held on the down arrow the view moves 5 entries a frame up to the last one; released, it stays.
TEST_F(HistoryTask, TheHeldDownArrowScrollsFiveAFrame) {
    Push(20);
    ASSERT_TRUE(Open());
    Frame();
    Send(platform::WM_LBUTTONDOWN, 0, 790, 10);  // the up arrow first
    Frame();
    // Held on the up arrow for one frame, the view moves 5 entries back, from 19 to 14.
    EXPECT_EQ(history.Position(), 14);
    // Pressed, the arrow takes its pressed look (the plain one here: the sheet is missing).
    EXPECT_EQ(gt::GetPixel(back, 790, 10), 0x606060u);
    Send(platform::WM_LBUTTONUP, 0, 790, 10);
    Frame();
    EXPECT_EQ(gt::GetPixel(back, 790, 10), 0xA0A0A0u);
    // Fifteen Page Ups from 14 stop at 0, since each moves one entry.
    for (int i = 0; i < 15; ++i) Send(platform::WM_KEYUP, platform::VK_PRIOR);
    Frame();
    ASSERT_EQ(history.Position(), 0);
    Send(platform::WM_LBUTTONDOWN, 0, 790, 590);
    std::vector<int> positions;
    for (int i = 0; i < 5; ++i) {
        Frame();
        positions.push_back(history.Position());
    }
    // Held at the bottom, the view moves 5 a frame and clamps at 19. Unlike the wheel, the arrow
    // does not close the backlog at the last entry.
    EXPECT_EQ(positions, (std::vector<int>{5, 10, 15, 19, 19}));
    Send(platform::WM_LBUTTONUP, 0, 790, 590);
    Frame();
    EXPECT_EQ(history.Position(), 19);
    EXPECT_EQ(closed, 0);
    // A right click anywhere closes it.
    Send(platform::WM_RBUTTONUP, 0, 400, 300);
    Frame();
    EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace message
