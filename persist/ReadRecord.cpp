/*
 * Keeps one read flag for each "<KW>" marker in each member of the script archive, laid out by
 * ReadRecordData offsets in archive order. LoadReadRecord, or BuildReadRecord when no file exists,
 * must run before the flag calls: it sets loaded_, without which FindScript, GetFlag, SetFlag and
 * SaveReadRecord refuse. FreshRecord derives the expected layout by reading and counting every
 * script member. A stored file is kept only when its layout matches; otherwise its flags are
 * carried over by name into the fresh one. MarkFlag ties FindScript, GetFlag and SetFlag together
 * to test and set one line's flag.
 */
#include "persist/ReadRecord.h"

#include <algorithm>
#include <limits>

#include "base/ErrorLog.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "res/Text.h"
#include "resource/Archive.h"

namespace persist {
namespace {

// Cut to the name slot with room for its NUL, so that every stored name can be found again.
constexpr std::size_t kMaxStoredName = read_record_layout::kNameSlotSize - 1;
// The token text between "<" and ">" that CountMarkersIn matches.
constexpr std::string_view kMarker = "KW";

void ShowMessage(std::string_view text, std::string_view caption) {
    platform::Sys().MessageBox(0, text, caption, platform::MB_OK);
}

void ShowError(const char8_t* text) {
    ShowMessage(res::Sjis(text), "ERROR");
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // The size test comes first, so neither string is lowered when the lengths differ.
    return a.size() == b.size() && LowerAscii(a) == LowerAscii(b);
}

bool IsTable(std::string_view name) {
    return name.size() >= 4 && EqualsIgnoringCase(name.substr(name.size() - 4), ".csv");
}

}  // namespace

// Each "<" starts a token that runs to the next ">" (or to the end of the text), and the scan
// resumes after it. For "a<KW>b<K>c<KW>" the tokens are "KW", "K" and "KW", giving 2.
int CountMarkersIn(std::span<const std::uint8_t> text) {
    int count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        const auto tokenStart = text.begin() + static_cast<std::ptrdiff_t>(i + 1);
        const auto tokenEnd = std::find(tokenStart, text.end(), std::uint8_t{'>'});
        if (std::ranges::equal(std::span(tokenStart, tokenEnd), kMarker)) ++count;
        i = static_cast<std::size_t>(tokenEnd - text.begin()) + 1;
    }
    return count;
}

MarkLine ClassifyLine(std::string_view text) {
    // Checked before "#" and "<KW>", so an empty line or one starting with a digit is never marked
    // or an end of story.
    if (text.empty() || (text[0] >= '0' && text[0] <= '9')) return MarkLine::kOther;
    if (text[0] == '#') return MarkLine::kStoryEnd;
    return text.starts_with("<KW>") ? MarkLine::kMarked : MarkLine::kOther;
}

int CReadRecord::CountMarkers(std::string_view fileName) const {
    // ".csv" members contribute no markers, so they take no flag bytes.
    if (IsTable(fileName)) return 0;
    const std::string caption(fileName);
    std::uint32_t size = 0;
    if (!scripts_ || !scripts_->GetSize(fileName, &size)) {
        ShowMessage(res::Sjis(u8"既読情報がありません"), caption);
        return 0;
    }
    // The buffer holds the member's whole text, sized from GetSize before Read fills it.
    auto text = AllocateBuffer(size);
    if (!text) {
        ShowError(u8"既読領域が確保できませんでした");
        return 0;
    }
    if (!scripts_->Read(fileName, *text)) {
        ShowMessage(res::Sjis(u8"既読情報がありません"), caption);
        return 0;
    }
    return CountMarkersIn(*text);
}

std::optional<ReadRecordData> CReadRecord::FreshRecord(const char8_t* noMemoryMessage) const {
    ReadRecordData record;
    if (scripts_) {
        for (const ArchiveEntry& entry : scripts_->Records()) record.names.push_back(entry.name);
    }
    std::size_t lineCount = 0;
    // Offsets accumulate marker counts in archive order: members with 3 and 2 markers get offsets
    // 0 and 3, and lineCount ends at 5.
    for (std::string& name : record.names) {
        // Stopping here leaves offsets shorter than names, which the check below treats as
        // failure, so no offset is ever truncated to 32 bits.
        if (lineCount > std::numeric_limits<std::uint32_t>::max()) break;
        record.offsets.push_back(static_cast<std::uint32_t>(lineCount));
        lineCount += static_cast<std::size_t>(CountMarkers(name));
        // The name is cut only after CountMarkers has looked up the member by its full name; the
        // cut keeps room for a NUL in the 32-byte slot.
        if (name.size() > kMaxStoredName) name.resize(kMaxStoredName);
    }
    auto flags = lineCount <= std::numeric_limits<std::uint32_t>::max()
                     ? AllocateBuffer(lineCount + read_record_layout::kSpareFlagBytes)
                     : std::nullopt;
    if (!flags || record.offsets.size() != record.names.size()) {
        ShowError(noMemoryMessage);
        return std::nullopt;
    }
    record.flags = std::move(*flags);
    return record;
}

bool CReadRecord::BuildReadRecord() {
    auto fresh = FreshRecord(u8"既読情報生成用の領域が確保できません");
    if (!fresh) return false;
    record_ = std::move(*fresh);
    // The record serves this run even when it cannot be written, so text is still marked read.
    loaded_ = true;
    return SaveReadRecord();
}

bool CReadRecord::LoadReadRecord() {
    const std::string path = FilePath();
    auto bytes = platform::ReadWholeFile(path);
    // A missing or unreadable file is treated as a first start and built from the archive.
    if (!bytes) return BuildReadRecord();
    // The fresh layout is built before decoding so the stored one can be compared with it and, if
    // needed, merged into it.
    auto fresh = FreshRecord(u8"既読情報展開用の領域が確保できません");
    if (!fresh) return false;
    auto stored = DecodeReadRecord(*bytes);
    // Set before either branch, since both end with a usable record.
    loaded_ = true;
    // SameLayout compares names, offsets and flag-area size, so a matching file keeps all its
    // flags as they are.
    if (stored && SameLayout(*stored, *fresh)) {
        record_ = std::move(*stored);
        return true;
    }
    // Old offsets applied to other script files would mark the wrong lines: rebuild for the
    // archive as it is, keeping what still fits.
    if (stored) {
        const std::size_t carried = CarryOverFlags(*stored, *fresh);
        ErrorLog().Log(
            "kidoku.dat does not match the script archive: rebuilt, the flags of %zu of "
            "%zu scripts kept",
            carried, fresh->names.size());
    } else {
        // The damaged bytes are copied aside before the rebuilt record is saved over the original
        // path.
        platform::WriteFileAtomic(path + ".bad", *bytes);
        ErrorLog().Log("kidoku.dat is damaged: rebuilt, the old file kept as kidoku.dat.bad");
    }
    record_ = std::move(*fresh);
    // A failed write is logged inside SaveReadRecord; the rebuilt record still serves this run, so
    // the result stays true.
    SaveReadRecord();
    return true;
}

bool CReadRecord::SaveReadRecord() const {
    if (!loaded_) return false;
    const std::string directory = dataDirectory_ + "sys\\";
    // Creates "sys\" under the data directory when it is not there yet, before the atomic write
    // into it.
    if (!platform::DirectoryExists(directory)) platform::CreateDirectory(directory);
    if (platform::WriteFileAtomic(FilePath(), EncodeReadRecord(record_))) return true;
    ErrorLog().Log("kidoku.dat could not be written; the previous file is kept");
    return false;
}

int CReadRecord::FindScript(std::string_view name) const {
    if (!loaded_) {
        ShowError(u8"既読情報が設定されていません");
        return 0;
    }
    // Linear search in archive order; the first match wins when two stored names differ only in
    // case.
    for (std::size_t k = 0; k < record_.names.size(); ++k) {
        if (EqualsIgnoringCase(record_.names[k], name)) return static_cast<int>(k);
    }
    ShowError(u8"既読ファイル名が検索できませんでした");
    return -1;
}

std::ptrdiff_t CReadRecord::FlagPosition(int file, int line) const {
    if (file < 0 || line < 0 || static_cast<std::size_t>(file) >= record_.offsets.size()) return -1;
    const std::size_t position = std::size_t{record_.offsets[static_cast<std::size_t>(file)]} +
                                 static_cast<std::size_t>(line);
    return position < record_.flags.size() ? static_cast<std::ptrdiff_t>(position) : -1;
}

bool CReadRecord::GetFlag(int file, int line, int* out) const {
    if (!loaded_) {
        ShowError(u8"既読情報が設定されていません");
        return false;
    }
    const std::ptrdiff_t position = FlagPosition(file, line);
    *out = position < 0
               ? 0
               : static_cast<std::int8_t>(record_.flags[static_cast<std::size_t>(position)]);
    return true;
}

bool CReadRecord::SetFlag(int file, int line, int value) {
    if (!loaded_) {
        ShowError(u8"既読情報が設定されていません");
        return false;
    }
    const std::ptrdiff_t position = FlagPosition(file, line);
    if (position >= 0)
        record_.flags[static_cast<std::size_t>(position)] = static_cast<std::uint8_t>(value);
    return true;
}

bool CReadRecord::MarkFlag(std::string_view script, int line) {
    const int file = FindScript(script);
    int flag = 0;
    if (!GetFlag(file, line, &flag)) return false;
    // Any nonzero flag counts as read.
    if (flag != 0) return true;
    // An unknown script makes FindScript return -1, so FlagPosition gives -1, GetFlag reads 0 and
    // SetFlag stores nothing; the call then reports false, as on a first read.
    SetFlag(file, line, 1);
    return false;
}

}  // namespace persist
