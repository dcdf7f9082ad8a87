/*
 * Expands the three sound groups of the system data into one mute and volume per channel, and
 * hands them to the channels in index order.
 */
#include "persist/SoundSettings.h"

#include <algorithm>

namespace persist {
namespace {

// A level outside 0-100 (a damaged file) is taken as its nearest end.
ChannelSoundSetting Setting(std::int32_t mute, std::int32_t level) {
    // With the header's -7000 at level 100, the step is -70. Level 50 gives -3500, and level 130
    // is clamped to 100.
    return {mute, kVolumeStep * std::clamp(level, 0, 100)};
}

}  // namespace

std::array<ChannelSoundSetting, kSoundChannels> ChannelSoundSettings(const SystemData& record) {
    const ChannelSoundSetting music = Setting(record.bgmMute, record.bgmVolume);
    const ChannelSoundSetting effects = Setting(record.seMute, record.seVolume);
    const ChannelSoundSetting voice = Setting(record.voiceMute, record.voiceVolume);
    return {music, music, effects, effects, effects, voice, voice, voice};
}

void ApplySoundSettings(const SystemData& record,
                        std::span<CSoundChannel, kSoundChannels> channels) {
    const auto settings = ChannelSoundSettings(record);
    for (int i = 0; i < kSoundChannels; ++i) {
        ApplyChannelSetting(channels[i], settings[i].mute, settings[i].volume);
    }
}

}  // namespace persist
