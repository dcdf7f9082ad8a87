#pragma once
// The per-user registry of installed games: one small text file per key under
// $XDG_CONFIG_HOME (default ~/.config), one value per line ("NAME=text" or "NAME=dword:N").
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct RegistryKey {
    std::map<std::string, std::string> strings;
    std::map<std::string, std::uint32_t> dwords;
};

// The file that holds a key such as "Software\\ORI\\VESPERINE".
std::string RegistryFilePath(std::string_view keyPath);
std::optional<RegistryKey> ReadRegistryKey(std::string_view keyPath);
bool WriteRegistryKey(std::string_view keyPath, const RegistryKey& key);
bool DeleteRegistryKey(std::string_view keyPath);
// Serves a key from memory instead of its file for the rest of the process (the headless runner's
// --install), so the user's own registry file is never touched.
void OverrideRegistryKey(std::string_view keyPath, const RegistryKey& key);

std::string FormatRegistryKey(const RegistryKey& key);
RegistryKey ParseRegistryKey(std::string_view text);

}  // namespace platform
