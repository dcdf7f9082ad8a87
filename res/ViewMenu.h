#pragma once
// The "表示" menu: what the program offers beyond the game's own menu, its items added to one
// top-level menu of that name.
#include <cstdint>

#include "platform/System.h"

inline constexpr std::uint32_t kCommandPageTextOff = 41201;
inline constexpr std::uint32_t kCommandPageTextStdout = 41202;
inline constexpr std::uint32_t kCommandPageTextClipboard = 41203;
inline constexpr std::uint32_t kCommandSpeech = 41204;

namespace res {

// The menu's "表示" entry, added before "ﾍﾙﾌﾟ" when the menu has none yet.
platform::MenuItem& ViewMenu(platform::Menu& menu);
// The page text and speech items, added to the "表示" menu.
void AddPageTextItems(platform::Menu& menu);

}  // namespace res
