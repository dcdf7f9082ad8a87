#pragma once
// Sounds for whole runs: a WAVE file to play, and the samples of a run's "--audio-out" file.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// `seconds` of a square wave, 16-bit mono at 22050 Hz, as a WAVE file.
inline std::vector<std::uint8_t> SquareWave(double seconds) {
    const std::uint32_t rate = 22050;
    const auto samples = static_cast<std::uint32_t>(rate * seconds), bytes = samples * 2;
    std::vector<std::uint8_t> w;
    auto put = [&](std::uint32_t v, int size) {
        for (int i = 0; i < size; ++i) w.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](std::string_view t) {
        for (char c : t) w.push_back(static_cast<std::uint8_t>(c));
    };
    tag("RIFF");
    put(36 + bytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(bytes, 4);
    for (std::uint32_t i = 0; i < samples; ++i) put((i / 50) % 2 ? 8000 : 0xFFFF - 8000, 2);
    return w;
}

// The 16-bit samples of the run's sound from `fromSecond` on (44100 Hz, stereo).
inline std::vector<std::int16_t> SamplesFrom(const std::string& wav, double fromSecond) {
    std::vector<std::int16_t> out;
    for (std::size_t at = 12; at + 8 <= wav.size();) {
        std::uint32_t size = 0;
        std::memcpy(&size, &wav[at + 4], 4);
        if (std::memcmp(&wav[at], "data", 4) == 0) {
            const std::size_t first = at + 8 + static_cast<std::size_t>(fromSecond * 44100) * 4;
            const std::size_t end = std::min(wav.size(), at + 8 + size);
            for (std::size_t i = first; i + 1 < end; i += 2) {
                std::int16_t s = 0;
                std::memcpy(&s, &wav[i], 2);
                out.push_back(s);
            }
            break;
        }
        at += 8 + size;
    }
    return out;
}

inline bool Silent(const std::vector<std::int16_t>& samples) {
    return std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 0; });
}
