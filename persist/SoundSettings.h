#pragma once
// The sound settings of the system data as the eight sound channels take them.
#include <array>
#include <cstdint>
#include <span>

#include "persist/SystemDataRecord.h"
#include "sound/SoundChannels.h"

namespace persist {

struct ChannelSoundSetting {
    std::int32_t mute = 0;
    std::int32_t volume = 0;  // hundredths of a decibel: 0 full, -7000 at level 100
};

// Channels 0-1 take the music settings, 2-4 the sound-effect settings, 5-7 the voice settings;
// a level L (0 loudest to 100) gives the volume L x kVolumeStep.
std::array<ChannelSoundSetting, kSoundChannels> ChannelSoundSettings(const SystemData& record);
// Gives each channel its group's mute and volume (at start-up and when the game screen refreshes).
void ApplySoundSettings(const SystemData& record,
                        std::span<CSoundChannel, kSoundChannels> channels);

}  // namespace persist
