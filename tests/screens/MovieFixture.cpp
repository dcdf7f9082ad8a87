/*
 * Writes the shared test movie through the platform's MPEG-1 encoder. The movie is 160 x 120 at 30
 * frames per second, each frame filled with a colour computed linearly from its index, plus an
 * interleaved stereo 440 Hz sine lasting frames / 30 seconds.
 */
#include "tests/screens/MovieFixture.h"

#include <cmath>

#include "platform/encode/MediaEncoders.h"

std::array<int, 3> FixtureMovieColour(int index) {
    // Frame 0 is {40, 200, 60} and frame 29 is {214, 55, 60}; all 30 stay within a byte.
    return {40 + 6 * index, 200 - 5 * index, 60};
}

bool WriteFixtureMovie(const std::string& path, int frames) {
    constexpr int kWidth = 160;
    constexpr int kHeight = 120;
    platform::PcmAudio audio;
    // For 30 frames this is one second of samples per channel.
    const int samples = audio.rate * frames / 30;
    for (int i = 0; i < samples; ++i) {
        const auto v = static_cast<std::int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / audio.rate));
        audio.samples.push_back(v);
        // The same value goes to both channels.
        audio.samples.push_back(v);
    }
    std::string error;
    return platform::EncodeMpeg1Movie(
        path, kWidth, kHeight, 30, frames,
        [](int index, std::vector<std::uint8_t>& rgb) {
            const auto bgr = FixtureMovieColour(index);
            for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
                // The encoder's buffer is R, G, B, so the B, G, R triple is written in reverse.
                rgb[i] = static_cast<std::uint8_t>(bgr[2]);
                rgb[i + 1] = static_cast<std::uint8_t>(bgr[1]);
                rgb[i + 2] = static_cast<std::uint8_t>(bgr[0]);
            }
        },
        audio, &error);
}
