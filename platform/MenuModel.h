#pragma once
// Lookups in a menu bar by command id, shared by the backends that keep a window's menu.
#include "platform/System.h"

namespace platform {

// The item with command `id` anywhere in the menu (submenus included); null when there is none.
MenuItem* FindMenuItem(Menu& menu, std::uint32_t id);
// MF_CHECKED and MF_GRAYED flags of item `id`; -1 when there is none.
int MenuItemState(Menu& menu, std::uint32_t id);
// The label as shown: "&" removed ("&&" becomes "&").
std::string WithoutAccessMarks(std::string_view text);

}  // namespace platform
