#pragma once
// The sound settings of the system data as the eight sound channels take them.
#include <array>
#include <cstdint>

#include "persist/SystemDataRecord.h"

namespace persist {

inline constexpr int kSoundChannelCount = 8;

struct ChannelSoundSetting {
    std::int32_t mute = 0;
    std::int32_t volume = 0;  // hundredths of a decibel: 0 full, -7000 at level 100
};

// Channels 0-1 take the music settings, 2-4 the sound-effect settings, 5-7 the voice settings;
// a level L (0 loudest to 100) gives the volume -70 x L.
std::array<ChannelSoundSetting, kSoundChannelCount> ChannelSoundSettings(const SystemData& record);

}  // namespace persist
