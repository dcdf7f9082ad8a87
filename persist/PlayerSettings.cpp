/*
 * Keeps the player's settings as a sorted map of trimmed strings. Parse fills the map from the
 * file that Load reads, and Format turns it back into text for Save and Changed. Load must come
 * first: it records the path Save writes to and a formatted snapshot that Changed compares
 * against, so differences in comments, spacing or key order in the file never count as changes.
 * The typed getters and setters all go through the same text values, numbers as decimal and
 * switches as "on" or "off".
 */
#include "persist/PlayerSettings.h"

#include <charconv>

#include "platform/Files.h"
#include "platform/UserDirs.h"

namespace persist {
namespace {

// Strips spaces, tabs and carriage returns at both ends, so a CRLF line loses its "\r". For
// example "  a b \r" becomes "a b", and text made only of those characters becomes empty.
std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The keys and values stay on one line each: line breaks inside them become spaces.
std::string OneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return line;
}

}  // namespace

std::string PlayerSettings::DefaultPath() {
    return platform::PlayerConfigDirectory() + "settings.txt";
}

bool PlayerSettings::Load(const std::string& path) {
    path_ = path;
    // Both are cleared before reading, so a failed Load leaves no values and Changed compares
    // against an empty text.
    values_.clear();
    loaded_.clear();
    const auto bytes = platform::ReadWholeFile(path);
    if (!bytes) return false;
    Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    // The snapshot is the formatted parse, not the raw bytes, so it uses the same canonical form
    // as the Format call in Changed.
    loaded_ = Format();
    return true;
}

bool PlayerSettings::Save() const {
    if (path_.empty()) return false;
    const size_t slash = path_.rfind('/');
    // Creates the parent directory first; the slash > 0 test skips a path like "/x" whose only
    // separator is the root.
    if (slash != std::string::npos && slash > 0) platform::MakeDirectories(path_.substr(0, slash));
    const std::string text = Format();
    return platform::WriteFileAtomic(
        path_, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::string PlayerSettings::Text(std::string_view key, std::string_view fallback) const {
    const auto it = values_.find(key);
    return it == values_.end() ? std::string(fallback) : it->second;
}

std::int32_t PlayerSettings::Number(std::string_view key, std::int32_t fallback, std::int32_t low,
                                    std::int32_t high) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const std::string& text = it->second;
    std::int32_t value = 0;
    // The whole text must be a decimal number. "12px" stops early and "+5" is not accepted by
    // from_chars, so both give the fallback, as does a value that overflows int32 or lies outside
    // [low, high].
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return fallback;
    return value;
}

bool PlayerSettings::Switch(std::string_view key, bool fallback) const {
    // Only the exact texts "on" and "off" count; an absent key reads as empty, so any other value
    // gives the fallback.
    const std::string text = Text(key, "");
    if (text == "on") return true;
    if (text == "off") return false;
    return fallback;
}

void PlayerSettings::SetText(std::string_view key, std::string_view value) {
    // Trimming and OneLine keep the stored pair the same as what Parse would read back from
    // Format's line; "a\nb" is stored as "a b".
    values_.insert_or_assign(OneLine(Trim(key)), OneLine(Trim(value)));
}

void PlayerSettings::SetNumber(std::string_view key, std::int32_t value) {
    SetText(key, std::to_string(value));
}

void PlayerSettings::SetSwitch(std::string_view key, bool on) {
    SetText(key, on ? "on" : "off");
}

std::string PlayerSettings::Format() const {
    std::string text;
    // std::map iterates in key byte order, which makes the output canonical for the Changed
    // comparison.
    for (const auto& [key, value] : values_) text.append(key).append("=").append(value) += '\n';
    return text;
}

void PlayerSettings::Parse(std::string_view text) {
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        // Advances past the newline; a last line without one ends the loop by emptying the text.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        const size_t equals = line.find('=');
        // Only the first "=" splits, so "a=b=c" sets key "a" to "b=c". A later repeat of a key
        // overwrites the earlier one through insert_or_assign.
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos) continue;
        const std::string_view key = Trim(line.substr(0, equals));
        if (!key.empty()) values_.insert_or_assign(std::string(key), Trim(line.substr(equals + 1)));
    }
}

}  // namespace persist
