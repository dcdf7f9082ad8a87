#pragma once
// The comma-separated tables of the script archive, each a list of plain rows in file order (a
// row's position is its index), with a parser for the file's bytes and a loader that reads it
// from the archive. Loaders return 1, or 0 after their message box.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CArchive;

// "num.csv": variable declarations; the first line is a header.
struct VariableDeclaration {
    static constexpr std::size_t kCapacity = 2000;
    static constexpr std::size_t kNameLimit = 19;
    std::string name;
    std::int32_t initial = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
};

// "iconlist.csv": icons shown by {name} in text; the first line is a header.
struct IconEntry {
    static constexpr std::size_t kCapacity = 255;
    static constexpr std::size_t kNameLimit = 31;
    std::string name;
    std::string picture;
};

// "name.csv": speakers and their text colours; the first line is a header.
struct SpeakerEntry {
    static constexpr std::size_t kCapacity = 40;
    std::string name;
    std::uint32_t colour = 0;  // red in the low byte, then green, then blue
};

// "highlight.csv": a picture per name; every line is data, up to the first line shorter than 3
// bytes.
struct HighlightEntry {
    static constexpr std::size_t kCapacity = 365;
    static constexpr std::size_t kNameLimit = 31;
    std::string name;
    std::string picture;
};

// "name_plate.csv": a position per name; every line is data.
struct NamePlateEntry {
    static constexpr std::size_t kCapacity = 100;
    static constexpr std::size_t kNameLimit = 31;
    std::string name;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

using VariableTable = std::vector<VariableDeclaration>;
using IconTable = std::vector<IconEntry>;
using SpeakerTable = std::vector<SpeakerEntry>;
using HighlightTable = std::vector<HighlightEntry>;
using NamePlateTable = std::vector<NamePlateEntry>;

VariableTable ParseVariableTable(std::span<const std::uint8_t> data);
IconTable ParseIconTable(std::span<const std::uint8_t> data);
SpeakerTable ParseSpeakerTable(std::span<const std::uint8_t> data);
HighlightTable ParseHighlightTable(std::span<const std::uint8_t> data);
NamePlateTable ParseNamePlateTable(std::span<const std::uint8_t> data);

bool LoadVariableTable(const CArchive& archive, VariableTable* table);
bool LoadIconTable(const CArchive& archive, IconTable* table);
bool LoadSpeakerTable(const CArchive& archive, SpeakerTable* table);
bool LoadHighlightTable(const CArchive& archive, HighlightTable* table);
bool LoadNamePlateTable(const CArchive& archive, NamePlateTable* table);
