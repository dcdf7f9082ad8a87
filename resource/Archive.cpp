/*
 * Reads the game's archives. Open or OpenImage reads the header and unscrambles the index once,
 * and every later lookup goes through a map of lower-cased names built from it. A file archive is
 * reopened by path for each member read, while an in-memory image is sliced directly; both check
 * the record against the source's size through Fits and then hand the stored bytes to Decode,
 * which copies or LZSS-expands them. SetKey must come before Open, because the key is applied only
 * while the index is read.
 */
#include "resource/Archive.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "base/ErrorLog.h"
#include "base/Record.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "res/Text.h"
#include "resource/ArchiveFormat.h"
#include "resource/Lzss.h"

namespace {

using namespace archive_format;

// The message of a missing or locked archive file; the box has no owner and the default caption.
void ReportMissingFile(const std::string& path) {
    // snprintf always ends the text with a NUL, cutting it at 511 bytes when the path is long.
    char text[512];
    std::snprintf(text, sizeof text, res::Sjis(u8"%sファイルが見当たりません\n"), path.c_str());
    platform::Sys().MessageBox(0, text, res::Sjis(u8"エラー"), platform::MB_OK);
}

}  // namespace

// Example: "BG01.BMP" becomes "bg01.bmp"; bytes of 0x80 and above fall outside 'A'..'Z' and stay
// as they are.
std::string LowerAscii(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// A record's size can be anything up to 4 GiB, so bad_alloc becomes a failed read instead of an
// exception.
std::optional<std::vector<std::uint8_t>> AllocateBuffer(std::size_t size) {
    try {
        return std::vector<std::uint8_t>(size);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

void CArchive::SetKey(std::string_view text) {
    key_ = text;
}

bool CArchive::Open(std::string_view path) {
    platform::ReadOnlyFile file;
    if (!file.Open(path)) {
        ReportMissingFile(std::string(path));
        return false;
    }
    // Clearing the image state sends every later ReadEntry down the file path.
    image_ = {};
    inMemory_ = false;
    path_ = path;
    // The lambda borrows the local file only while LoadIndex runs; member reads reopen path_.
    LoadIndex(file.Size(), [&](std::uint64_t offset, std::span<std::uint8_t> out) {
        return file.ReadAt(offset, out);
    });
    return true;
}

void CArchive::OpenImage(std::span<const std::uint8_t> image) {
    image_ = image;
    inMemory_ = true;
    path_.clear();
    LoadIndex(image.size(), [&](std::uint64_t offset, std::span<std::uint8_t> out) {
        return ReadImage(offset, out);
    });
}

bool CArchive::ReadImage(std::uint64_t offset, std::span<std::uint8_t> out) const {
    // Written as size minus offset so that offset plus size cannot overflow: with a 100-byte
    // image, offset 96 and 8 bytes, 8 > 4 and the read fails.
    if (offset > image_.size() || out.size() > image_.size() - offset) return false;
    std::copy_n(image_.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
    return true;
}

void CArchive::LoadIndex(std::uint64_t fileSize, const ReadAt& readAt) {
    index_.clear();
    records_.clear();
    reported_.clear();
    // A file too short for its header or index keeps what it holds: the records read whole.
    std::uint8_t header[kHeaderSize] = {};
    fileSize_ = fileSize;
    // A file shorter than the header reads only the bytes it has; the rest of `header` stays zero,
    // so a missing count or flag reads as 0.
    readAt(0, std::span(header, std::min<std::uint64_t>(fileSize_, kHeaderSize)));
    count_ = base::Read<std::uint32_t>(header, kCountOffset);
    compressed_ = base::Read<std::uint32_t>(header, kCompressedOffset);
    // Only whole records count: a 100-byte file holds (100 - 8) / 44 = 2, so a header count of 5
    // yields 2 records.
    const std::uint64_t available =
        fileSize_ > kHeaderSize ? (fileSize_ - kHeaderSize) / kEntrySize : 0;
    const std::size_t whole = static_cast<std::size_t>(std::min<std::uint64_t>(count_, available));
    std::vector<std::uint8_t> bytes(whole * kEntrySize);
    readAt(kHeaderSize, bytes);
    // The key in effect now is the one used; a later SetKey does not change this index.
    Unscramble(bytes, key_);
    records_.reserve(whole);
    std::size_t outside = 0;
    for (std::size_t i = 0; i < whole; ++i) {
        records_.push_back(DecodeEntry(
            std::span<const std::uint8_t, kEntrySize>(bytes.data() + i * kEntrySize, kEntrySize)));
        // Empty records are not counted as lying outside, but they are still indexed; Lookup
        // rejects them later.
        if (records_.back().storedSize != 0 && !Fits(records_.back(), fileSize_)) ++outside;
        // A later record with the same lower-cased name replaces an earlier one.
        index_.insert_or_assign(LowerAscii(records_.back().name),
                                Indexed{records_.back(), static_cast<std::uint32_t>(i)});
    }
    if (outside != 0)
        ErrorLog().Log("CArchive::Open %s: %zu members lie outside the file", path_.c_str(),
                       outside);
    // Set even when the index is short or empty.
    loaded_ = true;
}

const CArchive::Indexed* CArchive::Lookup(std::string_view name) const {
    // Names are cut to 255 bytes and lower-cased before lookup; stored names hold at most 31
    // bytes, so longer ones never match. The signed cast below also treats a stored size of
    // 0x80000000 or more as missing.
    auto it = index_.find(LowerAscii(name.substr(0, 255)));
    // A record whose sizes the file cannot give is missing: callers allocate what GetSize says.
    if (it == index_.end() || static_cast<std::int32_t>(it->second.entry.storedSize) <= 0 ||
        !Fits(it->second.entry, fileSize_))
        return nullptr;
    return &it->second;
}

const ArchiveEntry* CArchive::Find(std::string_view name) const {
    const Indexed* found = Lookup(name);
    return found ? &found->entry : nullptr;
}

void CArchive::ReportMissing(std::string_view name) const {
    // insert reports false for a name already there, whether logged here or put there by
    // NoteReported; case does not matter, so "A.BMP" after "a.bmp" logs nothing.
    if (name.empty() || !reported_.insert(LowerAscii(name)).second) return;
    // With no '/', find_last_of gives npos and npos + 1 wraps to 0, so the whole path is used; an
    // in-memory archive has an empty path_.
    const std::string_view file = std::string_view(path_).substr(path_.find_last_of('/') + 1);
    ErrorLog().Log("\"%.*s\" is not in %.*s", static_cast<int>(name.size()), name.data(),
                   static_cast<int>(file.size()), file.data());
}

void CArchive::NoteReported(std::string_view name) const {
    reported_.insert(LowerAscii(name));
}

std::int32_t CArchive::Position(std::string_view name) const {
    const Indexed* found = Lookup(name);
    return found ? static_cast<std::int32_t>(found->position) : -1;
}

bool CArchive::GetSize(std::string_view name, std::uint32_t* size) const {
    const ArchiveEntry* entry = Find(name);
    *size = entry ? entry->size : 0;
    return entry != nullptr;
}

bool CArchive::Read(std::string_view name, std::span<std::uint8_t> destination) const {
    const ArchiveEntry* entry = Find(name);
    return entry && ReadEntry(*entry, destination);
}

bool CArchive::Fits(const ArchiveEntry& entry, std::uint64_t fileSize) const {
    // Compressed members may claim at most kLzssMaxExpansion times their stored bytes; raw members
    // no more than they store. The sum is taken in 64 bits so offset plus stored size cannot wrap.
    const std::uint64_t maxOutput =
        compressed_ != 0 ? std::uint64_t{entry.storedSize} * kLzssMaxExpansion : entry.storedSize;
    return std::uint64_t{entry.offset} + entry.storedSize <= fileSize && entry.size <= maxOutput;
}

bool CArchive::ReadEntry(const ArchiveEntry& entry, std::span<std::uint8_t> destination) const {
    // The destination is checked first, before any file is opened.
    if (destination.size() < entry.size) return false;
    if (inMemory_) {
        // Checked against the image itself so that subspan stays inside it.
        return Fits(entry, image_.size()) &&
               Decode(entry, image_.subspan(entry.offset, entry.storedSize), destination);
    }
    platform::ReadOnlyFile file;
    // A file removed since Open gets the missing-file message again on every read.
    if (!file.Open(path_)) {
        ReportMissingFile(path_);
        return false;
    }
    // Checked against the file's size now, which may differ from its size at Open.
    if (!Fits(entry, file.Size())) return false;
    auto stored = AllocateBuffer(entry.storedSize);
    return stored && file.ReadAt(entry.offset, *stored) && Decode(entry, *stored, destination);
}

bool CArchive::Decode(const ArchiveEntry& entry, std::span<const std::uint8_t> stored,
                      std::span<std::uint8_t> destination) const {
    // ReadEntry has already made sure `destination` holds `entry.size` bytes.
    const auto out = destination.first(entry.size);
    if (compressed_ == 0) {
        // Fits required size no larger than storedSize for raw members, so `stored` has enough
        // bytes.
        std::copy_n(stored.begin(), entry.size, out.begin());
    } else if (LzssDecode(stored, out) < entry.size) {
        ErrorLog().Log("CArchive::Read %s: the compressed data ends early", entry.name.c_str());
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> CArchive::ReadEntryAll(const ArchiveEntry& entry) const {
    // Checked before allocating, so a record claiming more than the source can give allocates
    // nothing; fileSize_ is the image's size for an in-memory archive.
    if (!Fits(entry, fileSize_)) return std::nullopt;
    auto data = AllocateBuffer(entry.size);
    if (!data || !ReadEntry(entry, *data)) return std::nullopt;
    return data;
}

std::optional<std::vector<std::uint8_t>> CArchive::ReadAll(std::string_view name) const {
    const ArchiveEntry* entry = Find(name);
    return entry ? ReadEntryAll(*entry) : std::nullopt;
}
