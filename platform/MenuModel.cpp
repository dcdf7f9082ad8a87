/*
 * Depth-first searches of the menu tree by command id, plus removal of access marks from labels.
 */
#include "platform/MenuModel.h"

namespace platform {

MenuItem* FindMenuItem(Menu& menu, std::uint32_t id) {
    for (MenuItem& item : menu) {
        // Only leaf items with a label match. A submenu header or an unlabelled entry with the
        // same id is passed over, and the submenu's children are still searched.
        if (item.items.empty() && item.id == id && !item.textSjis.empty()) return &item;
        if (MenuItem* found = FindMenuItem(item.items, id)) return found;
    }
    return nullptr;
}

int MenuItemState(Menu& menu, std::uint32_t id) {
    const MenuItem* item = FindMenuItem(menu, id);
    if (!item) return -1;
    return static_cast<int>((item->checked ? MF_CHECKED : 0) | (item->grayed ? MF_GRAYED : 0));
}

std::string WithoutAccessMarks(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // An "&" is skipped and the character after it copied as is: "&File" gives "File" and "&&"
        // gives "&". A lone "&" at the end is kept.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

}  // namespace platform
