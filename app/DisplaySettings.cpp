/*
 * Turns the player's display settings into a platform presentation and keeps the view menu's items
 * in step with them. Presentation reads the stored keys, and AddMenuItems and Apply both derive
 * their check marks from that one result. Command writes a menu choice, reapplies it to the window
 * and saves the file. RememberWindowSize stores the fitted window's size only while fit mode is
 * chosen.
 */
#include "app/DisplaySettings.h"

#include "res/Text.h"
#include "res/ViewMenu.h"

namespace {

// The player's settings: "window_scale" is 1, 2 or "fit"; the window's size in fit mode.
constexpr const char* kScaleKey = "window_scale";
constexpr const char* kWidthKey = "window_width";
constexpr const char* kHeightKey = "window_height";
constexpr const char* kIntegerKey = "integer_scale";
constexpr const char* kSmoothKey = "smooth_scale";
// Upper bound for the stored fit-mode width and height when they are read back.
constexpr std::int32_t kLargestWindow = 16384;

// Label text is converted with res::Sjis; the fields besides the id and the check mark take empty
// or false values.
platform::MenuItem Item(std::u8string_view text, std::uint32_t id, bool checked) {
    return {res::Sjis(text), id, {}, checked, false};
}

}  // namespace

platform::Presentation CDisplaySettings::Presentation() const {
    platform::Presentation p;
    // Any stored text other than "fit" or "2" reads as 1x, so "3" or a missing key gives scale 1;
    // scale 0 stands for fit mode.
    const std::string scale = settings_.Text(kScaleKey, "1");
    p.scale = scale == "fit" ? 0 : scale == "2" ? 2 : 1;
    if (p.scale == 0) {
        // Only fit mode reads the stored size; at 1x and 2x fitWidth and fitHeight keep their
        // default values.
        p.fitWidth = settings_.Number(kWidthKey, 0, 1, kLargestWindow);
        p.fitHeight = settings_.Number(kHeightKey, 0, 1, kLargestWindow);
    }
    p.integerScale = settings_.Switch(kIntegerKey, false);
    p.smooth = settings_.Switch(kSmoothKey, false);
    return p;
}

void CDisplaySettings::AddMenuItems(platform::Menu& menu) const {
    const platform::Presentation p = Presentation();
    std::vector<platform::MenuItem>& items = res::ViewMenu(menu).items;
    // A default-constructed item acts as the separator, added only when the menu already has items
    // so an empty menu does not start with one.
    if (!items.empty()) items.emplace_back();
    // All check marks come from the same Presentation, so exactly one of the three scale items is
    // checked.
    items.insert(items.end(), {Item(u8"等倍(800×600)(&1)", kCommandScaleSingle, p.scale == 1),
                               Item(u8"2倍(1600×1200)(&2)", kCommandScaleDouble, p.scale == 2),
                               Item(u8"ウィンドウに合わせる(&W)", kCommandScaleFit, p.scale == 0),
                               {},
                               Item(u8"整数倍で拡大(&I)", kCommandIntegerScale, p.integerScale),
                               Item(u8"なめらかに拡大(&S)", kCommandSmoothScale, p.smooth),
                               {},
                               Item(u8"スクリーンショット(F12)", kCommandScreenshot, false)});
}

void CDisplaySettings::Apply(platform::WindowId window) const {
    const platform::Presentation p = Presentation();
    platform::System& system = platform::Sys();
    // All five marks are refreshed, since one scale command must also clear the other two scale
    // items.
    system.SetPresentation(window, p);
    system.CheckMenuItem(window, kCommandScaleSingle, p.scale == 1);
    system.CheckMenuItem(window, kCommandScaleDouble, p.scale == 2);
    system.CheckMenuItem(window, kCommandScaleFit, p.scale == 0);
    system.CheckMenuItem(window, kCommandIntegerScale, p.integerScale);
    system.CheckMenuItem(window, kCommandSmoothScale, p.smooth);
}

bool CDisplaySettings::Command(platform::WindowId window, std::uint32_t id) {
    switch (id) {
        case kCommandScaleSingle:
            settings_.SetText(kScaleKey, "1");
            break;
        case kCommandScaleDouble:
            settings_.SetText(kScaleKey, "2");
            break;
        case kCommandScaleFit:
            // The window keeps the size it has when it becomes the player's to size.
            settings_.SetText(kScaleKey, "fit");
            // Must follow the SetText above: RememberWindowSize returns early unless the stored
            // scale is already "fit".
            RememberWindowSize(window);
            break;
        case kCommandIntegerScale:
            // A missing key reads as false, so the first toggle stores true.
            settings_.SetSwitch(kIntegerKey, !settings_.Switch(kIntegerKey, false));
            break;
        case kCommandSmoothScale:
            settings_.SetSwitch(kSmoothKey, !settings_.Switch(kSmoothKey, false));
            break;
        default:
            // Unknown ids return before Apply and Save, so nothing is written and the caller can
            // pass the id on.
            return false;
    }
    Apply(window);
    settings_.Save();
    return true;
}

void CDisplaySettings::RememberWindowSize(platform::WindowId window) {
    // Outside fit mode the stored size is left alone, so a size kept earlier survives switches to
    // 1x or 2x.
    if (settings_.Text(kScaleKey, "1") != "fit") return;
    int width = 0;
    int height = 0;
    platform::Sys().WindowedClientSize(window, &width, &height);
    // A size that is not positive leaves the previous stored size in place.
    if (width <= 0 || height <= 0) return;
    settings_.SetNumber(kWidthKey, width);
    settings_.SetNumber(kHeightKey, height);
}
