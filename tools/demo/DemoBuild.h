#pragma once
// Builds the whole sample game into a directory: the five archives and the opening movie.
#include <filesystem>
#include <string>

// `sources` is the demo/ folder (scripts/ and tables/). False with `error` set on failure.
bool BuildSampleGame(const std::filesystem::path& sources, const std::filesystem::path& out,
                     std::string* error);
