/*
 * Builds an archive image in memory: the header, then a zeroed slot for every index record, then
 * each member's stored bytes appended in order. Each member's offset is the file's length just
 * before its bytes are appended. The whole index is scrambled once at the end, after every record
 * has been written.
 */
#include "resource/ArchivePacker.h"

#include "base/Record.h"
#include "resource/Archive.h"
#include "resource/ArchiveFormat.h"
#include "resource/Lzss.h"

using namespace archive_format;

std::vector<std::uint8_t> PackArchive(std::span<const ArchiveMember> members, bool compressed,
                                      std::string_view key) {
    const std::size_t indexSize = members.size() * kEntrySize;
    // The index slots come first, so the first member's data starts at 8 + 44 × count; with 2
    // members it starts at 96.
    std::vector<std::uint8_t> file(kHeaderSize + indexSize);
    base::Write<std::uint32_t>(file, kCountOffset, static_cast<std::uint32_t>(members.size()));
    base::Write<std::uint32_t>(file, kCompressedOffset, compressed ? 1 : 0);
    for (std::size_t i = 0; i < members.size(); ++i) {
        const ArchiveMember& member = members[i];
        // Without compression the member's bytes are stored as they are.
        const std::vector<std::uint8_t> stored = compressed ? LzssEncode(member.data) : member.data;
        ArchiveEntry entry;
        entry.name = member.name;
        entry.size = static_cast<std::uint32_t>(member.data.size());
        entry.storedSize = static_cast<std::uint32_t>(stored.size());
        entry.offset = static_cast<std::uint32_t>(file.size());
        // The record's span is made before this member's insert, so it points into the current
        // buffer when written.
        EncodeEntry(entry, std::span<std::uint8_t, kEntrySize>(
                               file.data() + kHeaderSize + i * kEntrySize, kEntrySize));
        file.insert(file.end(), stored.begin(), stored.end());
    }
    // The span is made only now, because the inserts above may have moved the buffer.
    Scramble(std::span(file).subspan(kHeaderSize, indexSize), key);
    return file;
}
