#pragma once
// Writes archives in the game's format: the packer behind `vesperine-tool arc pack`, test fixtures
// and the sample game's build.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ArchiveMember {
    std::string name;  // Shift-JIS, at most 31 bytes
    std::vector<std::uint8_t> data;
};

// The whole archive file: members in the given order, each LZSS-compressed when `compressed`,
// the index scrambled with `key` (an empty key leaves it plain). Names longer than 31 bytes are
// cut; callers that take names from outside check them first.
std::vector<std::uint8_t> PackArchive(std::span<const ArchiveMember> members, bool compressed,
                                      std::string_view key);
