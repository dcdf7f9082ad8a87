/*
 * Builds and orders the save dialog's rows. FindSaveSlots gives the slot numbers of the files in
 * "save\", and DialogPages turns them into a page count. ReadSlotRows then reads every slot on
 * those pages, so a slot without a readable header comes back empty. SortRows reorders the rows in
 * place: Before ranks used rows first, and Compare decides between two used rows.
 */
#include "persist/SaveSlots.h"

#include <algorithm>
#include <utility>

#include "platform/Files.h"

namespace persist {
namespace {

// -1, 0 or 1 as `a` sorts before, with or after `b` in ascending order (both used).
int Compare(const SlotRow& a, const SlotRow& b, SlotSortKey key) {
    if (key == SlotSortKey::Date) {
        const int c = a.head->header.dateText.View().compare(b.head->header.dateText.View());
        // Only the sign counts. The zero-padded fields after the year make text order follow time
        // order.
        return (c > 0) - (c < 0);
    }
    const auto value = [key](const SlotRow& row) {
        if (key == SlotSortKey::Importance) return row.head->header.importance;
        if (key == SlotSortKey::Colour) return Hue(row.Colour());
        return row.slot;
    };
    const int x = value(a), y = value(b);
    return (x > y) - (x < y);
}

bool Before(const SlotRow& a, const SlotRow& b, SlotSortKey key, bool descending) {
    if (a.Used() != b.Used()) return a.Used();
    // Two empty rows are never out of order, so the sort never swaps them.
    if (!a.Used()) return false;
    const int c = Compare(a, b, key);
    return descending ? c > 0 : c < 0;
}

}  // namespace

int DialogPages(const std::vector<int>& slotsFound) {
    int pages = 1;
    for (int slot : slotsFound) pages = std::max(pages, (slot - 1) / kDialogRowsPerPage + 1);
    // Example: files in slots 3 and 25 give 3 pages. Ten files in slots 1-10 fill page 1, so a
    // second page is added for a new save.
    if (static_cast<int>(slotsFound.size()) >= pages * kDialogRowsPerPage) ++pages;
    return std::min(pages, kDialogMaxPages);
}

std::vector<int> FindSaveSlots(std::string_view installPath) {
    std::vector<int> slots;
    for (const std::string& name : platform::ListDirectory(SaveDirectory(installPath), "*.sav")) {
        if (const auto slot = SlotOfFileName(name)) slots.push_back(*slot);
    }
    return slots;
}

std::vector<SlotRow> ReadSlotRows(std::string_view installPath) {
    const int pages = DialogPages(FindSaveSlots(installPath));
    std::vector<SlotRow> rows;
    for (int slot = 1; slot <= pages * kDialogRowsPerPage; ++slot) {
        std::optional<SaveHead> head = ReadHeader(SavePath(installPath, slot));
        // A file whose header has year 0 shows as an empty slot, the same as no file.
        if (head && head->header.Empty()) head.reset();
        rows.push_back({slot, head});
    }
    return rows;
}

int Hue(std::uint32_t colour) {
    const int r = static_cast<int>(colour & 0xFF);
    const int g = static_cast<int>((colour >> 8) & 0xFF);
    const int b = static_cast<int>((colour >> 16) & 0xFF);
    const int high = std::max({r, g, b});
    const int spread = high - std::min({r, g, b});
    if (spread == 0) return 0;
    int hue = 0;
    if (high == r) {
        hue = 60 * (g - b) / spread;
    } else if (high == g) {
        hue = 120 + 60 * (b - r) / spread;
    } else {
        hue = 240 + 60 * (r - g) / spread;
    }
    // Integer division truncates toward zero. For example, r 255, g 0, b 128 gives 60 x -128 / 255
    // = -30, which is shifted to 330.
    return (hue + 360) % 360;
}

void SortRows(std::vector<SlotRow>& rows, SlotSortKey key, bool descending) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
            if (Before(rows[j], rows[i], key, descending)) std::swap(rows[i], rows[j]);
        }
    }
}

}  // namespace persist
