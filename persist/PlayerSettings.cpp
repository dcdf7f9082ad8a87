#include "persist/PlayerSettings.h"

#include <charconv>
#include <span>

#include "platform/Files.h"
#include "platform/Sjis.h"
#include "platform/UserDirs.h"

namespace persist {
namespace {

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

CPlayerSettings::CPlayerSettings(std::string path) : path_(std::move(path)) {}

std::string CPlayerSettings::DefaultPath() {
    const std::string native = platform::ConfigHome() + "/vesperine/settings.ini";
    return platform::Utf8ToSjis(native).value_or(native);
}

CPlayerSettings::Pairs CPlayerSettings::Parse(std::string_view text) {
    Pairs pairs;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        const size_t equals = line.find('=');
        if (line.starts_with('#') || equals == std::string_view::npos) continue;
        const std::string_view key = Trimmed(line.substr(0, equals));
        if (!key.empty())
            pairs.insert_or_assign(std::string(key), Trimmed(line.substr(equals + 1)));
    }
    return pairs;
}

std::string CPlayerSettings::Format(const Pairs& pairs) {
    std::string text;
    for (const auto& [key, value] : pairs) text.append(key).append("=").append(value).append("\n");
    return text;
}

bool CPlayerSettings::Load() {
    const auto bytes = platform::ReadWholeFile(path_);
    if (!bytes) return false;
    values_ = Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    return true;
}

bool CPlayerSettings::Save() const {
    const std::string native = platform::NativePath(path_);
    const size_t slash = native.rfind('/');
    if (slash != std::string::npos && slash > 0)
        platform::CreateDirectories(std::string_view(native).substr(0, slash));
    const std::string text = Format(values_);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return platform::WriteFileAtomic(path_, std::span(bytes, text.size()));
}

std::string CPlayerSettings::Text(std::string_view key, std::string_view fallback) const {
    const auto it = values_.find(key);
    return it == values_.end() ? std::string(fallback) : it->second;
}

int CPlayerSettings::Number(std::string_view key, int fallback) const {
    const std::string text = Text(key, "");
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

void CPlayerSettings::SetText(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
}

void CPlayerSettings::SetNumber(std::string_view key, int value) {
    SetText(key, std::to_string(value));
}

}  // namespace persist
