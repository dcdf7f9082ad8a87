#pragma once
// The "表示" menu: the window's scale (1x, 2x or fitted to a window the player sizes), whole-factor
// scaling and smooth filtering, kept in the player's settings and handed to the platform.
#include <cstdint>

#include "persist/PlayerSettings.h"
#include "platform/System.h"

inline constexpr std::uint32_t kCommandScaleSingle = 40301;
inline constexpr std::uint32_t kCommandScaleDouble = 40302;
inline constexpr std::uint32_t kCommandScaleFit = 40303;
inline constexpr std::uint32_t kCommandIntegerScale = 40304;
inline constexpr std::uint32_t kCommandSmoothScale = 40305;
inline constexpr std::uint32_t kCommandScreenshot = 40306;

class CDisplaySettings {
  public:
    explicit CDisplaySettings(persist::PlayerSettings& settings) : settings_(settings) {}

    // Adds the scale, filter and screenshot items to the menu's "表示", their check marks as the
    // settings have them.
    void AddMenuItems(platform::Menu& menu) const;
    // The presentation the settings ask for.
    platform::Presentation Presentation() const;
    // Hands the presentation to the platform and sets the menu's check marks.
    void Apply(platform::WindowId window) const;
    // Acts on a command of the menu's scale and filter items and keeps the choice in the
    // settings file; false for any other id.
    bool Command(platform::WindowId window, std::uint32_t id);
    // Keeps the size the player gave the window, when it is the player's to size.
    void RememberWindowSize(platform::WindowId window);

  private:
    persist::PlayerSettings& settings_;
};
