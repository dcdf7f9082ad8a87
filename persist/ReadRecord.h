#pragma once
// The read-text record in memory: which marked text lines of each script the player has read.
// Loaded from (or built into) "sys\kidoku.dat" at start-up, changed as text is shown, written at
// every save and at shutdown.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "persist/ReadRecordFormat.h"

class CArchive;

namespace persist {

// A script's logical lines as the read marks count them: any sequence of lines with a `text`
// (the script's lexer makes them; the record sits below the script and does not know its types).
template <class Lines>
concept LogicalLines = std::ranges::random_access_range<const Lines> &&
    std::ranges::sized_range<const Lines> && requires(const Lines& lines) {
    std::string_view(std::ranges::begin(lines)->text);
};

// What a logical line is to the read marks: a marked text line ("<KW>"), the end of the story
// ("#"), or another line (lines beginning with a digit among them).
enum class MarkLine { kOther, kMarked, kStoryEnd };
MarkLine ClassifyLine(std::string_view text);

// The read-flag index of line `lineNumber` of a script's logical lines: how many of the lines 0 to
// `lineNumber` are marked; -1 when one of them is an end-of-story line.
template <LogicalLines Lines>
int LineIndex(const Lines& lines, int lineNumber) {
    if (lineNumber < 0) return 0;
    const std::size_t last =
        std::min(static_cast<std::size_t>(lineNumber) + 1, std::ranges::size(lines));
    int index = 0;
    for (std::size_t i = 0; i < last; ++i) {
        const MarkLine kind = ClassifyLine(std::ranges::begin(lines)[i].text);
        if (kind == MarkLine::kStoryEnd) return -1;
        if (kind == MarkLine::kMarked) ++index;
    }
    return index;
}

class CReadRecord {
  public:
    // The install directory, ending with a separator; "sys\" lies in it.
    void SetDataDirectory(std::string directory) { dataDirectory_ = std::move(directory); }
    // The script archive, whose members in index order the record follows; borrowed.
    void SetScripts(const CArchive* scripts) { scripts_ = scripts; }

    // Loads "kidoku.dat", or builds it when missing. A file that does not match the script
    // archive (another or a patched game) is rebuilt, keeping the flags of every script whose name
    // and marker count are unchanged; an unreadable one is kept beside as "kidoku.dat.bad".
    // False only when memory runs out (after the message).
    bool LoadReadRecord();
    // Builds the record from the script archive and writes it. False when memory runs out (after
    // the message) or the file cannot be written; in the latter case the record is still usable.
    bool BuildReadRecord();
    // Writes the record (atomically). False when there is none or the file cannot be written.
    bool SaveReadRecord() const;

    // The entry whose name equals `name` without regard to ASCII case; -1 (after the message)
    // when there is none; 0 (after the message) when no record is loaded.
    int FindScript(std::string_view name) const;
    // False (after the message) when no record is loaded; else true with the flag byte, signed.
    // A flag outside the record reads as unread.
    bool GetFlag(int file, int line, int* out) const;
    // Stores the byte; a flag outside the record is not stored. False (after the message) when no
    // record is loaded.
    bool SetFlag(int file, int line, int value);
    // The read mark of a "KW": finds the script, takes the read-flag index of line `lineNumber`
    // of its logical lines and marks the flag read. True when it was read before.
    template <LogicalLines Lines>
    bool MarkRead(std::string_view script, const Lines& lines, int lineNumber) {
        return MarkFlag(script, LineIndex(lines, lineNumber));
    }
    // The read mark of flag `line` of the script: true when it was read before, else false (and
    // now marked).
    bool MarkFlag(std::string_view script, int line);
    // The number of "<KW>" markers in a member of the script archive; 0 for a ".csv" member.
    int CountMarkers(std::string_view fileName) const;

    bool IsLoaded() const { return loaded_; }
    const ReadRecordData& Data() const { return record_; }
    std::string FilePath() const { return dataDirectory_ + "sys\\kidoku.dat"; }

  private:
    // The record for the script archive as it is now, flags all 0.
    std::optional<ReadRecordData> FreshRecord(const char8_t* noMemoryMessage) const;
    // The flag byte's place, or -1 when it lies outside the record.
    std::ptrdiff_t FlagPosition(int file, int line) const;

    std::string dataDirectory_;
    const CArchive* scripts_ = nullptr;
    ReadRecordData record_;
    bool loaded_ = false;
};

// The number of "<KW>" tokens in a script's text (a token runs from "<" to the next ">").
int CountMarkersIn(std::span<const std::uint8_t> text);

}  // namespace persist
