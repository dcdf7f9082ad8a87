#pragma once
// The slot list of the save dialog: the save files found in "save\", as pages of ten rows, and
// the exchange sort by number, date, importance or colour that always puts empty slots last.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "persist/SaveFile.h"

namespace persist {

inline constexpr int kDialogRowsPerPage = 10;
inline constexpr int kDialogMaxPages = 10;

// The sort keys as the system data stores them.
enum class SlotSortKey : std::int32_t { Number = 0, Date = 1, Importance = 2, Colour = 3 };

struct SlotRow {
    int slot = 0;
    std::optional<SaveHead> head;  // none: an empty slot
    bool Used() const { return head.has_value(); }
    std::uint32_t Colour() const { return head ? head->header.colour : kEmptySlotColour; }
};

// The number of pages for the slots of the files found: at least the page of the highest slot,
// one more once the files fill the pages, at most ten.
int DialogPages(const std::vector<int>& slotsFound);
// The slots of the save files in "save\" under the install directory (names that are not
// "File%d.sav" with a slot of 1-100 are left out), in no particular order.
std::vector<int> FindSaveSlots(std::string_view installPath);
// Every row of the dialog's pages: slots 1 to pages x 10, each with its file's header when there
// is one.
std::vector<SlotRow> ReadSlotRows(std::string_view installPath);

// The hue of a COLORREF (0x00BBGGRR) in whole degrees, 0-359, red 0; grey is 0.
int Hue(std::uint32_t colour);
// The exchange sort over all rows by the key; empty slots always come after used ones.
void SortRows(std::vector<SlotRow>& rows, SlotSortKey key, bool descending);

}  // namespace persist
