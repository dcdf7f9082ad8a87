#pragma once
// The byte layout of an archive: an 8-byte header (count, compressed flag), then `count` index
// records of 44 bytes scrambled with the key, then the member data.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

struct ArchiveEntry;

namespace archive_format {

inline constexpr std::size_t kHeaderSize = 8;
inline constexpr std::size_t kCountOffset = 0;
inline constexpr std::size_t kCompressedOffset = 4;

inline constexpr std::size_t kEntrySize = 44;
inline constexpr std::size_t kNameOffset = 0;
inline constexpr std::size_t kNameField = 32;  // NUL-terminated: at most 31 bytes of text
inline constexpr std::size_t kMaxNameLength = kNameField - 1;
inline constexpr std::size_t kSizeOffset = 32;
inline constexpr std::size_t kStoredSizeOffset = 36;
inline constexpr std::size_t kDataOffsetOffset = 40;

// One unscrambled record; the name stops at the first NUL and never exceeds 31 bytes.
ArchiveEntry DecodeEntry(std::span<const std::uint8_t, kEntrySize> bytes);
// The name must be at most 31 bytes; the field is padded with NUL bytes.
void EncodeEntry(const ArchiveEntry& entry, std::span<std::uint8_t, kEntrySize> bytes);

// Byte i of the index gets key character i modulo the key's length added (Unscramble) or
// subtracted (Scramble). An empty key leaves the bytes as they are.
void Unscramble(std::span<std::uint8_t> index, std::string_view key);
void Scramble(std::span<std::uint8_t> index, std::string_view key);

}  // namespace archive_format
