#pragma once
// A RIFF/WAVE file image in memory: finds the "fmt " and "data" chunks in place and reads the
// wave format record field by field. Every chunk length is bounded by the image.
#include <cstdint>
#include <span>

#include "platform/audio/AudioDefs.h"

struct WaveChunks {
    platform::WaveFormat format;
    std::span<const std::uint8_t> formatExtra;  // the extra bytes after the 18-byte record
    std::span<const std::uint8_t> data;
};

// Results of ParseWave.
inline constexpr int kWaveOk = 0;
inline constexpr int kWaveNotRiff = 1;   // no RIFF chunk of form "WAVE"
inline constexpr int kWaveNoFormat = 4;  // no "fmt " chunk
inline constexpr int kWaveNoData = 5;    // no "data" chunk after it

int ParseWave(std::span<const std::uint8_t> file, WaveChunks* out);

// Reads a wave format record (16 bytes, or 18 with the extra size); missing fields stay 0.
platform::WaveFormat ReadWaveFormat(std::span<const std::uint8_t> record);
