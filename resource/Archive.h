#pragma once
// The game's data archives: a header, an index of 44-byte records scrambled with a key, and the
// members stored raw or LZSS-compressed. Members are read by name, without regard to ASCII case.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ArchiveEntry {
    std::string name;  // as stored (Shift-JIS, at most 31 bytes)
    std::uint32_t size = 0;
    std::uint32_t storedSize = 0;
    std::uint32_t offset = 0;
};

class CArchive {
  public:
    // The key every archive of the game is opened with.
    static constexpr const char* kGameKey = "KESTRALON";

    void SetKey(std::string_view text);
    // False after the "file not found" message.
    bool Open(std::string_view path);
    // Opens an archive held in memory (borrowed: it must outlive the reads), as Open opens a
    // file.
    void OpenImage(std::span<const std::uint8_t> image);
    // The record of a member, or null when missing, stored with size 0 or claiming more bytes
    // than the file (as it was at Open) can give.
    const ArchiveEntry* Find(std::string_view name) const;
    // True and the member's size; false and size 0 when missing.
    bool GetSize(std::string_view name, std::uint32_t* size) const;
    // Writes exactly `size` bytes (from GetSize) into `destination`.
    bool Read(std::string_view name, std::span<std::uint8_t> destination) const;
    // GetSize and Read in one step.
    std::optional<std::vector<std::uint8_t>> ReadAll(std::string_view name) const;

    // Reads one record's member (any record, also one that Find does not give): false when its
    // stored bytes lie outside the file, when `size` is more than they can give, or when
    // `destination` holds fewer than `size` bytes.
    bool ReadEntry(const ArchiveEntry& entry, std::span<std::uint8_t> destination) const;
    // The same into a buffer of its own, allocated only for a record that fits the file.
    std::optional<std::vector<std::uint8_t>> ReadEntryAll(const ArchiveEntry& entry) const;
    // Every record that was read whole, in index order (duplicates and empty records included).
    const std::vector<ArchiveEntry>& Records() const { return records_; }
    // The record's position in the index, or -1 when Find finds nothing.
    std::int32_t Position(std::string_view name) const;

    // A member the game wanted to load and this archive lacks: logged once per name ("NAME" is
    // not in FILE), unless NoteReported named it already.
    void ReportMissing(std::string_view name) const;
    // The member has been reported elsewhere (by the story, with its script line).
    void NoteReported(std::string_view name) const;

    bool IsLoaded() const { return loaded_; }
    bool IsCompressed() const { return compressed_ != 0; }
    const std::string& Path() const { return path_; }

  private:
    struct Indexed {
        ArchiveEntry entry;
        std::uint32_t position = 0;
    };
    using ReadAt = std::function<bool(std::uint64_t, std::span<std::uint8_t>)>;
    // Reads the header and the index of an archive of `fileSize` bytes.
    void LoadIndex(std::uint64_t fileSize, const ReadAt& readAt);
    bool ReadImage(std::uint64_t offset, std::span<std::uint8_t> out) const;
    // Writes the member's `entry.size` bytes from its stored bytes into `destination`.
    bool Decode(const ArchiveEntry& entry, std::span<const std::uint8_t> stored,
                std::span<std::uint8_t> destination) const;
    const Indexed* Lookup(std::string_view name) const;
    // Whether the record's stored bytes lie inside a file of `fileSize` bytes and can give `size`.
    bool Fits(const ArchiveEntry& entry, std::uint64_t fileSize) const;

    std::string path_;
    std::span<const std::uint8_t> image_;  // OpenImage's bytes
    bool inMemory_ = false;
    std::string key_;
    std::uint32_t compressed_ = 0;
    std::uint32_t count_ = 0;
    std::uint64_t fileSize_ = 0;  // at Open
    bool loaded_ = false;
    std::map<std::string, Indexed, std::less<>> index_;
    std::vector<ArchiveEntry> records_;
    // Lower-cased names of missing members already reported.
    mutable std::set<std::string, std::less<>> reported_;
};

// Bytes "A"-"Z" become "a"-"z"; every other byte (Shift-JIS included) stays.
std::string LowerAscii(std::string_view name);

// A zeroed buffer of `size` bytes, or nothing when the memory cannot be had.
std::optional<std::vector<std::uint8_t>> AllocateBuffer(std::size_t size);
