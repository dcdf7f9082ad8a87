/*
 * Reads key-value files from the archive or from disk into a map, answers lookups, and writes the
 * map back out. Parse hands one line at a time to AddLine, which keeps only the first value of
 * each key.
 */
#include "resource/KeyValueFile.h"

#include <vector>

#include "platform/Files.h"
#include "resource/Archive.h"

bool CKeyValueFile::Load(std::string_view name, const CArchive* archive) {
    auto data = archive ? archive->ReadAll(name) : platform::ReadWholeFile(name);
    if (!data) return false;
    return Parse(*data);
}

bool CKeyValueFile::Parse(std::span<const std::uint8_t> bytes) {
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = static_cast<char>(bytes[i]);
        // Only CR ends a line, and a following LF is swallowed; a lone LF stays in the line as a
        // character.
        if (c == '\r') {
            AddLine(line);
            line.clear();
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else if (c != ' ' && c != '\t' && line.size() < kLineLimit) {
            line += c;
        }
    }
    // The last line needs no CR.
    AddLine(line);
    return true;
}

void CKeyValueFile::AddLine(std::string_view line) {
    if (line.empty() || line.starts_with("//")) return;
    const std::size_t equals = line.find('=');
    // A line without "=", or with nothing after it, adds nothing; "=x" adds the empty key.
    if (equals == std::string_view::npos || equals + 1 == line.size()) return;
    // try_emplace keeps the first value of a key.
    pairs_.try_emplace(std::string(line.substr(0, equals)), line.substr(equals + 1));
}

const std::string& CKeyValueFile::Get(std::string_view key) {
    auto it = pairs_.find(key);
    // Get adds the missing key, so a later Save writes "key=" for it.
    if (it == pairs_.end()) it = pairs_.emplace(std::string(key), std::string()).first;
    return it->second;
}

void CKeyValueFile::Set(std::string_view key, std::string_view value) {
    pairs_.insert_or_assign(std::string(key), std::string(value));
}

bool CKeyValueFile::Save(std::string_view path) const {
    std::string text;
    for (const auto& [key, value] : pairs_)
        text.append(key).append("=").append(value).append("\r\n");
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return platform::WriteFileAtomic(path, std::span(bytes, text.size()));
}
