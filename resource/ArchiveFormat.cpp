#include "resource/ArchiveFormat.h"

#include <algorithm>
#include <cstring>

#include "resource/Archive.h"

namespace archive_format {
namespace {

void AddKey(std::span<std::uint8_t> index, std::string_view key, int sign) {
    if (key.empty()) return;
    for (std::size_t i = 0; i < index.size(); ++i) {
        const int k = static_cast<unsigned char>(key[i % key.size()]);
        index[i] = static_cast<std::uint8_t>(index[i] + sign * k);
    }
}

}  // namespace

std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset]) |
           static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

void WriteU32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

ArchiveEntry DecodeEntry(std::span<const std::uint8_t, kEntrySize> bytes) {
    const auto* name = reinterpret_cast<const char*>(bytes.data() + kNameOffset);
    ArchiveEntry entry;
    entry.name.assign(name, ::strnlen(name, kMaxNameLength));
    entry.size = ReadU32(bytes, kSizeOffset);
    entry.storedSize = ReadU32(bytes, kStoredSizeOffset);
    entry.offset = ReadU32(bytes, kDataOffsetOffset);
    return entry;
}

void EncodeEntry(const ArchiveEntry& entry, std::span<std::uint8_t, kEntrySize> bytes) {
    std::fill(bytes.begin(), bytes.end(), 0);
    const std::size_t length = std::min(entry.name.size(), kMaxNameLength);
    std::memcpy(bytes.data() + kNameOffset, entry.name.data(), length);
    WriteU32(bytes, kSizeOffset, entry.size);
    WriteU32(bytes, kStoredSizeOffset, entry.storedSize);
    WriteU32(bytes, kDataOffsetOffset, entry.offset);
}

void Unscramble(std::span<std::uint8_t> index, std::string_view key) {
    AddKey(index, key, 1);
}

void Scramble(std::span<std::uint8_t> index, std::string_view key) {
    AddKey(index, key, -1);
}

}  // namespace archive_format
