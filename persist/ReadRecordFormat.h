#pragma once
// The read-text record ("kidoku.dat"): for every member of the script archive its name and the
// offset of its flags, then the flag area (one byte per marked text line, 0 unread) and 100,000
// spare bytes. Layout, little-endian, N = the number of entries:
//   0            4       fileCount N
//   4            32 x N  names, NUL-padded (scrambled in the file with the key "rook")
//   4 + 32N      4 x N   offsets of each entry's flags within the flag area
//   4 + 36N      rest    flag area
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace persist {

namespace read_record_layout {
inline constexpr std::size_t kCountOffset = 0;
inline constexpr std::size_t kHeaderSize = 4;
inline constexpr std::size_t kNameSlotSize = 32;
inline constexpr std::size_t kFlagOffsetSize = 4;
inline constexpr std::size_t kEntrySize = kNameSlotSize + kFlagOffsetSize;
inline constexpr std::size_t kSpareFlagBytes = 100000;
inline constexpr std::string_view kNameKey = "rook";

constexpr std::size_t NameSlotOffset(std::size_t entry) {
    return kHeaderSize + kNameSlotSize * entry;
}
constexpr std::size_t FlagOffsetOffset(std::size_t count, std::size_t entry) {
    return kHeaderSize + kNameSlotSize * count + kFlagOffsetSize * entry;
}
constexpr std::size_t FlagAreaOffset(std::size_t count) {
    return kHeaderSize + kEntrySize * count;
}
}  // namespace read_record_layout

struct ReadRecordData {
    std::vector<std::string> names;      // as stored, at most 32 bytes each
    std::vector<std::uint32_t> offsets;  // one per name, into `flags`
    std::vector<std::uint8_t> flags;     // the flag area, spare bytes included

    // The whole record's size in bytes.
    std::size_t Size() const {
        return read_record_layout::FlagAreaOffset(names.size()) + flags.size();
    }
    bool operator==(const ReadRecordData&) const = default;
};

// The file image, name table scrambled.
std::vector<std::uint8_t> EncodeReadRecord(const ReadRecordData& record);
// Reads a file image and unscrambles its names. Nothing when the image is too short for its
// entry count or an offset lies outside the flag area.
std::optional<ReadRecordData> DecodeReadRecord(std::span<const std::uint8_t> bytes);

// The number of flag bytes of entry k: up to the next entry's flags, or for the last entry up to
// the spare bytes. Nothing when the offsets do not allow it.
std::optional<std::size_t> EntryLineCount(const ReadRecordData& record, std::size_t k);
// The same entries with the same offsets and the same size of flag area.
bool SameLayout(const ReadRecordData& a, const ReadRecordData& b);
// Copies the flags of every entry of `fresh` whose name and line count are the same in `old`
// (the first entry of that name). Returns how many entries were carried over.
std::size_t CarryOverFlags(const ReadRecordData& old, ReadRecordData& fresh);

// The key-dependent change of the name table: byte i gains (Scramble) or loses (Unscramble) byte
// i mod 4 of "rook", modulo 256.
void ScrambleNames(std::span<std::uint8_t> nameTable);
void UnscrambleNames(std::span<std::uint8_t> nameTable);

}  // namespace persist
