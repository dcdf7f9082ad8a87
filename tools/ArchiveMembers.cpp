/*
 * Turns files on disk into archive members. Each file's name is converted to Shift-JIS and its
 * length checked, then the file is read whole. When asked, the bytes of .txt and .csv files are
 * converted from UTF-8 to Shift-JIS one line at a time, so an error can name the first bad line.
 * ReadMember calls IsTextMember and TextToSjis. On each failure it writes the message through
 * `error` and returns empty.
 */
#include "tools/ArchiveMembers.h"

#include <filesystem>

#include "platform/Files.h"
#include "platform/Sjis.h"
#include "resource/Archive.h"
#include "resource/ArchiveFormat.h"

bool IsTextMember(const std::string& name) {
    const std::string lower = LowerAscii(name);
    return lower.ends_with(".txt") || lower.ends_with(".csv");
}

std::optional<std::string> TextToSjis(const std::string& file, const std::string& utf8,
                                      std::string* error) {
    std::string sjis;
    // A byte-order mark, as Windows editors write one, is dropped.
    std::size_t lineStart = utf8.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    for (int line = 1; lineStart <= utf8.size(); ++line) {
        const std::size_t lf = utf8.find('\n', lineStart);
        const std::size_t end = lf == std::string::npos ? utf8.size() : lf + 1;
        const std::string_view text = std::string_view(utf8).substr(lineStart, end - lineStart);
        // Invalid UTF-8 and text with no Shift-JIS form take the same path and give the same
        // message.
        auto converted = platform::IsValidUtf8(text) ? platform::Utf8ToSjis(text) : std::nullopt;
        if (!converted) {
            *error = file + ":" + std::to_string(line) + ": text without a Shift-JIS form";
            return std::nullopt;
        }
        sjis += *converted;
        if (lf == std::string::npos) break;
        lineStart = end;
    }
    return sjis;
}

std::optional<ArchiveMember> ReadMember(const std::string& path, bool sjis, std::string* error) {
    const std::string fileName = std::filesystem::path(path).filename().string();
    auto name = platform::IsValidUtf8(fileName) ? platform::Utf8ToSjis(fileName) : std::nullopt;
    if (!name) {
        *error = path + ": the name has no Shift-JIS form";
        return std::nullopt;
    }
    // The length is counted in Shift-JIS bytes and not UTF-8 bytes, since the stored name is the
    // converted one.
    if (name->size() > archive_format::kMaxNameLength) {
        *error = path + ": the name is " + std::to_string(name->size()) +
                 " bytes in Shift-JIS; an archive member name holds at most 31";
        return std::nullopt;
    }
    auto data = platform::ReadWholeFile(path);
    if (!data) {
        *error = path + ": cannot read the file";
        return std::nullopt;
    }
    ArchiveMember member{*name, std::move(*data)};
    // The extension is tested on the UTF-8 file name. Only with `sjis` set are text files
    // converted; other files keep their bytes as read.
    if (sjis && IsTextMember(fileName)) {
        auto text = TextToSjis(path, std::string(member.data.begin(), member.data.end()), error);
        if (!text) return std::nullopt;
        member.data.assign(text->begin(), text->end());
    }
    return member;
}
