// The save dialog's slot list: how many pages the files found make, the hue of slot colours and
// the exchange sort that keeps empty slots last.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "persist/SaveSlots.h"
#include "platform/Files.h"
#include "tests/support/ScopedTempDir.h"

namespace {

// Tests the save dialog's slot list: how many pages a set of saved slots makes, how ReadSlotRows
// lists the files it finds in the save directory, a slot colour's hue in whole degrees, and
// SortRows for every key and direction. Rows come either from real files or from the Used helper.
// Order then reduces a sorted list to slot numbers, so that any used slot placed after an empty
// one shows as -1.
std::vector<int> Range(int first, int last) {
    std::vector<int> slots(static_cast<std::size_t>(last - first + 1));
    std::iota(slots.begin(), slots.end(), first);
    return slots;
}

TEST(SaveSlots, PagesFollowTheHighestSlotAndGrowOnceFilesFillThem) {
    struct Case {
        const char* what;
        std::vector<int> slots;
        int pages;
    };
    // Files 1 to 10 fill page one and open a second page. Slots 11 to 20 reach page two while page
    // one stays empty, so no third page appears. Ten pages is the most, even with all hundred
    // slots used.
    const Case cases[] = {
        {"no files", {}, 1},
        {"nine files", Range(1, 9), 1},
        {"ten files make two pages", Range(1, 10), 2},
        {"slot 15 alone", {15}, 2},
        {"slots 11 to 20: second page, not full", Range(11, 20), 2},
        {"slot 95", {95}, 10},
        {"every slot, still ten pages", Range(1, 100), 10},
    };
    for (const Case& c : cases) EXPECT_EQ(c.pages, persist::DialogPages(c.slots)) << c.what;
}

TEST(SaveSlots, TenFilesListTwentyRowsAndOtherNamesAreLeftOut) {
    ScopedTempDir dir;
    const std::string install = dir.Dir().string() + "/";
    platform::CreateDirectory(persist::SaveDirectory(install));
    std::vector<std::uint8_t> state(persist::kSaveStateSize);
    persist::SaveHead head;
    persist::SetSaveTime(head.header, {2026, 1, 2, 3, 4});
    for (int slot = 1; slot <= 10; ++slot) {
        ASSERT_TRUE(persist::WriteSaveFile(persist::SavePath(install, slot), head,
                                           std::span(state).first<persist::kSaveStateSize>()));
    }
    // Slots 0 and 101 are out of range, and the other two names carry no number, so none of these
    // adds a row.
    for (const char* other : {"File0.sav", "File101.sav", "Filex.sav", "notes.sav"})
        ASSERT_TRUE(platform::WriteFileAtomic(persist::SaveDirectory(install) + other, state));
    const std::vector<persist::SlotRow> rows = persist::ReadSlotRows(install);
    // Ten used slots make two pages, so there are twenty rows: slots 1 to 10 used and 11 to 20
    // empty.
    ASSERT_EQ(20u, rows.size());
    for (const persist::SlotRow& row : rows) {
        EXPECT_EQ(row.slot <= 10, row.Used()) << row.slot;
    }
    EXPECT_EQ(persist::kEmptySlotColour, rows[15].Colour());
}

TEST(SaveSlots, HueInWholeDegreesFromRed) {
    struct Case {
        std::uint32_t colour;  // 0x00BBGGRR
        int hue;
    };
    // 0x0080FF is red with half green: 60 x 128 / 255 is about 30.1, giving 30. 0x8000FF is red
    // with half blue: 360 - 30.1 = 329.9, giving 330. Both fit rounding to the nearest degree, and
    // equal channels give 0.
    const Case cases[] = {{0x0000FF, 0},   {0x00FFFF, 60},  {0x00FF00, 120},
                          {0xFFFF00, 180}, {0xFF0000, 240}, {0xFF00FF, 300},
                          {0x808080, 0},   {0x0080FF, 30},  {0x8000FF, 330}};
    for (const Case& c : cases) EXPECT_EQ(c.hue, persist::Hue(c.colour)) << std::hex << c.colour;
}

// Builds a used row for the sort test, with the given colour, date text and importance.
persist::SlotRow Used(int slot, std::uint32_t colour, const char* date, int importance) {
    persist::SlotRow row{slot, persist::SaveHead{}};
    row.head->header.year = 2026;
    row.head->header.colour = colour;
    row.head->header.dateText.Assign(date);
    row.head->header.importance = importance;
    return row;
}

// The used slots in list order, then 0 for each empty slot behind them; -1 marks a used slot
// after an empty one.
std::vector<int> Order(const std::vector<persist::SlotRow>& rows) {
    std::vector<int> slots;
    bool emptySeen = false;
    for (const persist::SlotRow& row : rows) {
        emptySeen = emptySeen || !row.Used();
        slots.push_back(row.Used() ? (emptySeen ? -1 : row.slot) : 0);
    }
    return slots;
}

TEST(SaveSlots, EveryKeyAndDirectionSortsUsedSlotsAndLeavesEmptyOnesLast) {
    const std::vector<persist::SlotRow> rows = {
        {1, std::nullopt},
        Used(2, 0xFF0000, "2026/1/05/10:00", 0),  // blue, 240
        Used(3, 0x0000FF, "2026/1/03/10:00", 1),  // red, 0
        {4, std::nullopt},
        Used(5, 0x00FF00, "2026/1/04/10:00", 0),  // green, 120
    };
    struct Case {
        persist::SlotSortKey key;
        bool descending;
        std::vector<int> order;
    };
    using K = persist::SlotSortKey;
    // Colour sorts by hue: red 0, green 120, blue 240. Date sorts the day texts 03, 04, 05.
    // Importance descending puts slot 3 first and leaves the two importance-0 rows in slot order.
    // Empty slots end up last in every case.
    const Case cases[] = {
        {K::Number, false, {2, 3, 5, 0, 0}},    {K::Number, true, {5, 3, 2, 0, 0}},
        {K::Colour, false, {3, 5, 2, 0, 0}},    {K::Colour, true, {2, 5, 3, 0, 0}},
        {K::Date, false, {3, 5, 2, 0, 0}},      {K::Date, true, {2, 5, 3, 0, 0}},
        {K::Importance, true, {3, 2, 5, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<persist::SlotRow> sorted = rows;
        persist::SortRows(sorted, c.key, c.descending);
        EXPECT_EQ(c.order, Order(sorted))
            << static_cast<int>(c.key) << (c.descending ? " descending" : " ascending");
    }
}

}  // namespace
