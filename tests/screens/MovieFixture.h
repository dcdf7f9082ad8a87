#pragma once
// A small test movie: 160 x 120 at 30 frames per second, every frame one flat colour that tells
// its number, with a one-second tone.
#include <array>
#include <string>

inline constexpr int kFixtureMovieFrames = 30;

// B, G, R of frame `index`.
std::array<int, 3> FixtureMovieColour(int index);
// False when the movie cannot be written.
bool WriteFixtureMovie(const std::string& path, int frames);
