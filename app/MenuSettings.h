#pragma once
// The settings the menu toggles. They belong to the system data; the application keeps them here
// until it reads them from there.
#include <cstdint>

struct MenuSettings {
    std::int32_t fullScreen = 0;
    std::int32_t skipEffects = 0;
    std::int32_t skipUnread = 0;
    std::int32_t choiceMouseFollow = 0;
    std::int32_t lowerMusicDuringVoice = 0;
    std::int32_t messageWindowVisible = 1;
};
