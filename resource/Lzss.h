#pragma once
// LZSS as the game's archives store it: a 4096-byte ring buffer that starts zero-filled with the
// write position at 4078, matches of 3 to 18 bytes, and one flag byte before every eight items
// (bit set: a literal byte; bit clear: a two-byte ring position and length).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr std::size_t kLzssRingSize = 4096;
inline constexpr std::size_t kLzssMaxMatch = 18;
inline constexpr std::size_t kLzssMinMatch = 3;
inline constexpr std::size_t kLzssRingStart = kLzssRingSize - kLzssMaxMatch;
// The most output one input byte can give (a two-byte item gives 18 bytes).
inline constexpr std::size_t kLzssMaxExpansion = 9;

// Fills exactly out.size() bytes. A stream that ends before that leaves the rest zero. Returns the
// number of bytes the stream itself produced.
std::size_t LzssDecode(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);

// Finds matches through hash chains over the last 4096 bytes (the zero-filled ring included),
// choosing lazily between a match here and a longer one at the next byte.
std::vector<std::uint8_t> LzssEncode(std::span<const std::uint8_t> in);
