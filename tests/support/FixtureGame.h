#pragma once
// A small installed game for whole-game tests: the five archives with the tables start-up needs,
// plus whatever members a test adds.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "resource/ArchivePacker.h"

struct FixtureGame {
    // Members added to the standard tables of the script archive (names and texts in UTF-8;
    // .txt and .csv texts are stored as Shift-JIS with CR LF line ends).
    std::vector<std::pair<std::string, std::string>> scriptFiles;
    std::vector<ArchiveMember> pictures;
    std::vector<ArchiveMember> music;
    std::vector<ArchiveMember> effects;
    std::vector<ArchiveMember> voices;

    // Writes Script.arc, Pict.arc, Bgm.arc, Se.arc and Voice.arc into `dir` (created).
    void Write(const std::filesystem::path& dir) const;
};

// A w x h BMP file of one colour; `alpha` < 0 gives no alpha plane.
std::vector<std::uint8_t> SolidBmp(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                   int alpha = -1);

// Shift-JIS with CR LF line ends, as the game's text files are stored.
std::string GameText(const std::string& utf8);
