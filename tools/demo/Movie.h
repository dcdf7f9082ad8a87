#pragma once
#include <string>

// Writes the opening movie (MPEG-1 video with MP2 sound, 800 x 600) to `path`.
bool MakeOpeningMovie(const std::string& path, std::string* error);
