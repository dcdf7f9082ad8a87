/*
 * Maps the eight channels to groups and archives, sets group volumes, lowers the music under
 * voices, and turns the sound script commands into channel calls. The lowering state is one
 * process-wide flag, which LowerMusicDuringVoice flips only when the voice state differs from it.
 */
#include "sound/SoundChannels.h"

#include <algorithm>

namespace {

constexpr std::int32_t kVoiceDucking = 700;
bool musicLowered = false;

bool IsBuf(std::string_view file) {
    // A case-insensitive match: OR with 0x20 lowercases an ASCII capital, and only 'B' and 'b'
    // give 'b'.
    return file.size() == 3 && (file[0] | 0x20) == 'b' && (file[1] | 0x20) == 'u' &&
           (file[2] | 0x20) == 'f';
}

}  // namespace

ChannelGroup GroupOfChannel(int index) {
    if (index < kFirstEffectChannel) return ChannelGroup::Music;
    if (index < kFirstVoiceChannel) return ChannelGroup::Effects;
    return ChannelGroup::Voice;
}

int ChannelIndex(std::string_view name) {
    const auto it = std::find(kChannelNames.begin(), kChannelNames.end(), name);
    return it == kChannelNames.end() ? -1 : static_cast<int>(it - kChannelNames.begin());
}

void BindChannels(std::span<CSoundChannel, kSoundChannels> channels, const CArchive* music,
                  const CArchive* effects, const CArchive* voices) {
    for (int i = 0; i < kSoundChannels; ++i) {
        const ChannelGroup group = GroupOfChannel(i);
        channels[i].SetSource(group == ChannelGroup::Music     ? music
                              : group == ChannelGroup::Effects ? effects
                                                               : voices);
    }
}

void ApplyChannelSetting(CSoundChannel& channel, int mute, std::int32_t volume) {
    channel.buffer.SetMute(mute);
    SetChannelVolume(channel, volume);
}

void SetChannelVolume(CSoundChannel& channel, std::int32_t volume) {
    channel.volume = volume;
    // fadeTarget moves too, so a running fade heads for the new level at its next step.
    channel.fadeTarget = volume;
    channel.buffer.SetVolume(volume);
}

void LowerMusicDuringVoice(std::span<CSoundChannel, kSoundChannels> channels,
                           std::int32_t musicVolume) {
    // With no music playing nothing changes, not even the flag, so the lowering catches up once
    // music plays again.
    if (!channels[0].IsPlaying() && !channels[1].IsPlaying()) return;
    const bool voice =
        channels[5].IsPlaying() || channels[6].IsPlaying() || channels[7].IsPlaying();
    if (voice == musicLowered) return;
    musicLowered = voice;
    // Example: musicVolume -1400 (level 20) becomes -2100 while a voice plays. Only the buffers
    // change, not the channels' volume or fadeTarget.
    const std::int32_t level = voice ? musicVolume - kVoiceDucking : musicVolume;
    channels[0].buffer.SetVolume(level);
    channels[1].buffer.SetVolume(level);
}

bool MusicLowered() {
    return musicLowered;
}

void SndLoad(CSoundChannel& channel, std::string_view file) {
    channel.StopNow();
    channel.Load(CSoundChannel::kLoadStream, file);
}

int SndPlay(CSoundChannel& channel, std::string_view file, int loop, bool fade, int time) {
    if (channel.IsPlaying()) channel.StopNow();
    // StopNow above only paused, so "buf" continues the loaded sound from where it stopped.
    if (IsBuf(file)) return channel.Replay(loop);
    if (fade) return channel.PlayFadeIn(CSoundChannel::kLoadStream, file, loop, 0, time);
    return channel.PlayNow(CSoundChannel::kLoadStream, file, loop);
}

void SndStop(CSoundChannel& channel, bool fade, int time) {
    if (fade) {
        // Wait 1 makes the finished fade signal the channel's token.
        channel.StopFadeOut(1, time);
    } else {
        channel.StopNow();
    }
}

int SndPlayIs(CSoundChannel& channel) {
    return channel.IsPlaying();
}
