#pragma once
// The Dear ImGui layer of the window: the menu bar with check marks, grayed items, submenus and
// separators, and the modal message and About boxes, in a Japanese font.
#include <SDL.h>
#include <imgui.h>

#include <cfloat>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/System.h"

struct SDL_Texture;

namespace platform {

// A modal box: caption, text, buttons and the optional icon (About box).
struct BoxContent {
    std::string captionUtf8;
    std::vector<std::string> linesUtf8;
    bool okCancel = false;
    bool withIcon = false;
};

class SdlUi {
  public:
    explicit SdlUi(SDL_Window* window);
    ~SdlUi();
    SdlUi(const SdlUi&) = delete;
    SdlUi& operator=(const SdlUi&) = delete;

    void ProcessEvent(const SDL_Event& event);
    // Whether the pointer is over the menu bar, an open menu or a box.
    bool WantsMouse() const;
    // Whether a menu or box is open: it takes every key.
    bool PopupOpen() const { return popupOpen_; }
    // The menu bar's height in window pixels.
    int BarHeight() const;

    // Builds one frame: the menu bar when `menu` is given (a chosen command is passed to
    // `choose`; null greys the whole bar), then the box when one is given, whose answer (IDOK,
    // IDCANCEL) goes to `answer`. Returns what to draw.
    ImDrawData* BuildFrame(const Menu* menu, const std::function<void(std::uint32_t)>& choose,
                           const BoxContent* box, int* answer);
    // What the last frame built drew; null before the first.
    ImDrawData* LastFrame() const { return ImGui::GetDrawData(); }
    // Whether a menu is open or a notice shown: the overlay changes from frame to frame.
    bool Busy() const { return popupOpen_ || !notice_.empty(); }
    // The icon shown in the About box, as a texture of `renderer` (re-made when that changes).
    void SetIcon(const std::uint32_t* argb, int width, int height);
    // A line shown at the picture's lower left until SDL_GetTicks() reaches `untilMs`.
    void SetNotice(std::string textUtf8, std::uint32_t untilMs);
    // The renderer the overlay is drawn with; `generation` changes whenever the previous one was
    // destroyed (its textures with it).
    void SetRenderer(SDL_Renderer* renderer, int generation);

  private:
    // A menu item's text as the font draws it, converted once.
    const std::string& Label(const MenuItem& item);
    void CollectLabels(const std::vector<MenuItem>& items, std::string* out);
    // `dropDown`: the items of a drop-down menu, not of the bar itself.
    void DrawMenuItems(const std::vector<MenuItem>& items,
                       const std::function<void(std::uint32_t)>& choose, bool dropDown);
    // The check mark in the column left of an item whose top-left corner is `corner`.
    static void DrawCheckMark(ImVec2 corner, bool grayed);
    void DrawBox(const BoxContent& box, int* answer);
    void DrawNotice();

    SDL_Renderer* renderer_ = nullptr;
    int generation_ = -1;
    SDL_Texture* iconTexture_ = nullptr;
    std::vector<std::uint32_t> icon_;
    int iconSize_ = 0;
    std::unordered_map<std::string, std::string> labels_;  // Shift-JIS text -> label
    std::string checkedTexts_;  // the texts the font was last checked for
    std::string notice_;
    std::uint32_t noticeUntil_ = 0;
    bool overUi_ = false;
    bool popupOpen_ = false;
    bool closeMenus_ = false;             // Escape was pressed on an open menu
    ImVec2 pointer_{-FLT_MAX, -FLT_MAX};  // the pointer is over the bar or a box, or a menu is open
};

}  // namespace platform
