#pragma once
// The eight channels as the game uses them: names and groups, their archives, the settings'
// volumes and mutes, the music lowered while a voice plays, and the sound script commands as
// the sound layer carries them out.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "sound/SoundChannel.h"

inline constexpr int kSoundChannels = 8;
inline constexpr std::array<std::string_view, kSoundChannels> kChannelNames = {
    "bgm01", "bgm02", "se01", "se02", "se03", "voice01", "voice02", "voice03"};

// Channels 0-1 are music, 2-4 effects, 5-7 voices.
inline constexpr int kFirstEffectChannel = 2;
inline constexpr int kFirstVoiceChannel = 5;
// A volume setting's level L (0 loudest to 100) plays at L x kVolumeStep hundredths of a decibel.
inline constexpr std::int32_t kVolumeStep = -70;

enum class ChannelGroup { Music, Effects, Voice };

ChannelGroup GroupOfChannel(int index);
// The channel of that name, or -1 for any other name.
int ChannelIndex(std::string_view name);
// Channels 0-1 read the music archive, 2-4 the effects archive, 5-7 the voice archive.
void BindChannels(std::span<CSoundChannel, kSoundChannels> channels, const CArchive* music,
                  const CArchive* effects, const CArchive* voices);
// A group's settings on one channel: the mute switch and the volume (-70 x level), which a
// playing sound takes at once and later fades work towards.
void ApplyChannelSetting(CSoundChannel& channel, int mute, std::int32_t volume);
// Without a fade word, "SndPlay" and "SndStop" also give the channel its group's volume: the
// level later fades work towards.
void SetChannelVolume(CSoundChannel& channel, std::int32_t volume);

// Once per frame while the setting is on: with a music channel playing, both music channels go
// 700 units (7 dB) below `musicVolume` while any voice plays, and back when none does.
void LowerMusicDuringVoice(std::span<CSoundChannel, kSoundChannels> channels,
                           std::int32_t musicVolume);
// Whether the music is lowered now (process-wide; starts cleared).
bool MusicLowered();

// The sound script commands on their channel.
// "SndLoad": stops, then loads the file as a stream without playing.
void SndLoad(CSoundChannel& channel, std::string_view file);
// "SndPlay": stops a playing sound; "BUF" plays the loaded sound from where it stands; with a
// fade word ("FADE"/"FADES") the sound fades in over `time` ms.
int SndPlay(CSoundChannel& channel, std::string_view file, int loop, bool fade, int time);
// "SndStop": with a fade word the sound fades out over `time` ms (the fade signals its waiter).
void SndStop(CSoundChannel& channel, bool fade, int time);
// "SndPlayIs": 1 while the channel plays, else 0.
int SndPlayIs(CSoundChannel& channel);
