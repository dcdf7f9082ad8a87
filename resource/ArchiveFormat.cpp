/*
 * Converts between 44-byte index records and ArchiveEntry values and applies the key to the index
 * bytes. DecodeEntry and EncodeEntry mirror each other field by field, and Scramble undoes
 * Unscramble, so PackArchive's output reads back through CArchive with the same key.
 */
#include "resource/ArchiveFormat.h"

#include <algorithm>
#include <cstring>

#include "base/Record.h"
#include "resource/Archive.h"

namespace archive_format {
namespace {

// The uint8_t cast wraps modulo 256, so subtracting and then adding the same key restores each
// byte: byte 0x10 with key character 'A' (0x41) scrambles to 0xCF and unscrambles to 0x10.
void AddKey(std::span<std::uint8_t> index, std::string_view key, int sign) {
    if (key.empty()) return;
    for (std::size_t i = 0; i < index.size(); ++i) {
        // The key repeats across the whole index, counted from its first byte, not from each
        // record.
        const int k = static_cast<unsigned char>(key[i % key.size()]);
        index[i] = static_cast<std::uint8_t>(index[i] + sign * k);
    }
}

}  // namespace

ArchiveEntry DecodeEntry(std::span<const std::uint8_t, kEntrySize> bytes) {
    const auto* name = reinterpret_cast<const char*>(bytes.data() + kNameOffset);
    ArchiveEntry entry;
    // strnlen stops at 31 bytes even when the field has no NUL, so a full 32-byte field yields 31
    // bytes.
    entry.name.assign(name, ::strnlen(name, kMaxNameLength));
    entry.size = base::Read<std::uint32_t>(bytes, kSizeOffset);
    entry.storedSize = base::Read<std::uint32_t>(bytes, kStoredSizeOffset);
    entry.offset = base::Read<std::uint32_t>(bytes, kDataOffsetOffset);
    return entry;
}

void EncodeEntry(const ArchiveEntry& entry, std::span<std::uint8_t, kEntrySize> bytes) {
    // Zeroing first pads the name field with NULs, so byte 31 is always a terminator.
    std::fill(bytes.begin(), bytes.end(), 0);
    const std::size_t length = std::min(entry.name.size(), kMaxNameLength);
    std::memcpy(bytes.data() + kNameOffset, entry.name.data(), length);
    base::Write(bytes, kSizeOffset, entry.size);
    base::Write(bytes, kStoredSizeOffset, entry.storedSize);
    base::Write(bytes, kDataOffsetOffset, entry.offset);
}

void Unscramble(std::span<std::uint8_t> index, std::string_view key) {
    AddKey(index, key, 1);
}

void Scramble(std::span<std::uint8_t> index, std::string_view key) {
    AddKey(index, key, -1);
}

}  // namespace archive_format
