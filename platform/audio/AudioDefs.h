#pragma once
// The vocabulary of the sound device: result codes, buffer flags and status bits with the values
// the engine expects of a DirectSound device, and the wave format record.
#include <cstdint>

namespace platform {

// Results.
inline constexpr std::int32_t DS_OK = 0;
inline constexpr std::int32_t DSERR_BUFFERLOST = static_cast<std::int32_t>(0x88780096);
inline constexpr std::int32_t DSERR_INVALIDCALL = static_cast<std::int32_t>(0x88780032);
inline constexpr std::int32_t DSERR_INVALIDPARAM = static_cast<std::int32_t>(0x80070057);
inline constexpr std::int32_t DSERR_PRIOLEVELNEEDED = static_cast<std::int32_t>(0x88780046);
inline constexpr std::int32_t DSERR_BADFORMAT = static_cast<std::int32_t>(0x88780064);
inline constexpr std::int32_t DSERR_CONTROLUNAVAIL = static_cast<std::int32_t>(0x8878001E);

// Buffer creation flags.
inline constexpr std::uint32_t DSBCAPS_PRIMARYBUFFER = 0x00000001;
inline constexpr std::uint32_t DSBCAPS_CTRLFREQUENCY = 0x00000020;
inline constexpr std::uint32_t DSBCAPS_CTRLPAN = 0x00000040;
inline constexpr std::uint32_t DSBCAPS_CTRLVOLUME = 0x00000080;
inline constexpr std::uint32_t DSBCAPS_CTRLPOSITIONNOTIFY = 0x00000100;
inline constexpr std::uint32_t DSBCAPS_GLOBALFOCUS = 0x00008000;
inline constexpr std::uint32_t DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;

// Status bits.
inline constexpr std::uint32_t DSBSTATUS_PLAYING = 0x00000001;
inline constexpr std::uint32_t DSBSTATUS_BUFFERLOST = 0x00000002;
inline constexpr std::uint32_t DSBSTATUS_LOOPING = 0x00000004;

// Play and lock flags.
inline constexpr std::uint32_t DSBPLAY_LOOPING = 0x00000001;
inline constexpr std::uint32_t DSBLOCK_FROMWRITECURSOR = 0x00000001;
inline constexpr std::uint32_t DSBLOCK_ENTIREBUFFER = 0x00000002;

// Cooperative levels.
inline constexpr std::uint32_t DSSCL_NORMAL = 1;
inline constexpr std::uint32_t DSSCL_PRIORITY = 2;

// Volume and pan limits, in hundredths of a decibel.
inline constexpr std::int32_t DSBVOLUME_MIN = -10000;
inline constexpr std::int32_t DSBVOLUME_MAX = 0;
inline constexpr std::int32_t DSBPAN_LEFT = -10000;
inline constexpr std::int32_t DSBPAN_RIGHT = 10000;

// Format tags.
inline constexpr std::uint16_t WAVE_FORMAT_PCM = 1;
inline constexpr std::uint16_t WAVE_FORMAT_ADPCM = 2;
inline constexpr std::uint16_t WAVE_FORMAT_IMA_ADPCM = 0x11;
inline constexpr std::uint16_t WAVE_FORMAT_GSM610 = 0x31;
inline constexpr std::uint16_t WAVE_FORMAT_MPEGLAYER3 = 0x55;

// A wave format: the fixed 16-byte part of the record plus the size of its extra bytes.
struct WaveFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0;
};

// The PCM format the engine hands out: 16-bit samples at `rate`.
inline WaveFormat Pcm16Format(std::uint16_t channels, std::uint32_t rate) {
    WaveFormat f;
    f.formatTag = WAVE_FORMAT_PCM;
    f.channels = channels;
    f.samplesPerSec = rate;
    f.bitsPerSample = 16;
    f.blockAlign = static_cast<std::uint16_t>(channels * 2);
    f.avgBytesPerSec = f.blockAlign * rate;
    return f;
}

// What a buffer is created with.
struct BufferDesc {
    std::uint32_t size = 36;  // the size of the description record as the caller filled it
    std::uint32_t flags = 0;
    std::uint32_t bufferBytes = 0;
    const WaveFormat* format = nullptr;  // null for the primary buffer
};

}  // namespace platform
