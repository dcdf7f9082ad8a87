/*
 * Finds or creates the top-level "表示" menu and appends the page-text and speech items to it. Items
 * are matched by their Shift-JIS text, so the lookups convert their names with the same Sjis used
 * to build the menu.
 */
#include "res/ViewMenu.h"

#include <algorithm>

#include "res/Text.h"

namespace res {

platform::MenuItem& ViewMenu(platform::Menu& menu) {
    const std::string name = Sjis(u8"表示");
    const auto found = std::ranges::find(menu, name, &platform::MenuItem::textSjis);
    if (found != menu.end()) return *found;
    const std::string help = Sjis(u8"ﾍﾙﾌﾟ(&H)");
    const auto before = std::ranges::find(menu, help, &platform::MenuItem::textSjis);
    // With no "ﾍﾙﾌﾟ" entry, `before` is end() and the new menu goes last; the reference is taken
    // from insert's result, so a reallocation of `menu` cannot leave it dangling.
    return *menu.insert(before, platform::MenuItem{name, 0, {}});
}

void AddPageTextItems(platform::Menu& menu) {
    std::vector<platform::MenuItem>& items = ViewMenu(menu).items;
    // The submenu's entries post their own ids; the entry itself has id 0.
    items.push_back({Sjis(u8"ページの文章(&P)"),
                     0,
                     {{Sjis(u8"出力しない"), kCommandPageTextOff, {}},
                      {Sjis(u8"標準出力に書く"), kCommandPageTextStdout, {}},
                      {Sjis(u8"クリップボードに写す"), kCommandPageTextClipboard, {}}}});
    items.push_back({Sjis(u8"読み上げ(&R)"), kCommandSpeech, {}});
}

}  // namespace res
