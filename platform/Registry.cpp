/*
 * Stores each registry key as a text file named after its key path, and converts between
 * RegistryKey and the file's lines. Reads look in the in-memory overrides first, under a mutex,
 * and fall back to the file. Writes and deletes act on the file only. Writing creates any missing
 * directories, then replaces the file through WriteFileAtomic.
 */
#include "platform/Registry.h"

#include <sys/stat.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/Files.h"

namespace platform {
namespace {

std::mutex overrideMutex;
std::map<std::string, RegistryKey, std::less<>> overrides;

std::string ConfigHome() {
    // An empty XDG_CONFIG_HOME or HOME counts as unset; with neither, files go under /tmp.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return xdg;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config";
    return "/tmp";
}

// Creates every missing directory on the way to `path`'s parent.
void MakeParents(const std::string& path) {
    // Starting after position 0 skips the root of an absolute path. For "/a/b/c.reg" it makes
    // "/a", then "/a/b"; the file name has no slash after it and is not made. mkdir failures, such
    // as an existing directory, are ignored.
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0755);
    }
}

}  // namespace

std::string RegistryFilePath(std::string_view keyPath) {
    std::string rest(keyPath);
    const std::string_view software = "Software\\";
    // Only a leading "Software\" is dropped, case-sensitively, so "Software\ORI\VESPERINE" becomes
    // ConfigHome()/ORI/VESPERINE.reg.
    if (rest.starts_with(software)) rest.erase(0, software.size());
    for (char& c : rest) {
        if (c == '\\') c = '/';
    }
    return ConfigHome() + "/" + rest + ".reg";
}

std::string FormatRegistryKey(const RegistryKey& key) {
    std::string text;
    // Strings are written first, then dwords, each in the maps' name order.
    for (const auto& [name, value] : key.strings)
        text.append(name).append("=").append(value).append("\n");
    for (const auto& [name, value] : key.dwords)
        text.append(name).append("=dword:").append(std::to_string(value)).append("\n");
    return text;
}

RegistryKey ParseRegistryKey(std::string_view text) {
    RegistryKey key;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line counts even without a trailing newline.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        size_t eq = line.find('=');
        // Lines with no '=' or with an empty name are skipped; a repeated name keeps its last
        // value.
        if (eq == std::string_view::npos || eq == 0) continue;
        std::string name(line.substr(0, eq));
        std::string_view value = line.substr(eq + 1);
        // Any value beginning with "dword:" is read as a number with strtoul base 0: "0x10" and
        // "16" both give 16, and "010" gives 8.
        if (value.starts_with("dword:")) {
            key.dwords[name] = static_cast<std::uint32_t>(
                std::strtoul(std::string(value.substr(6)).c_str(), nullptr, 0));
        } else {
            key.strings[name] = std::string(value);
        }
    }
    return key;
}

std::optional<RegistryKey> ReadRegistryKey(std::string_view keyPath) {
    {
        std::lock_guard lock(overrideMutex);
        // The std::less<> comparator finds a string_view key without building a string, and the
        // override is returned as a copy.
        if (auto it = overrides.find(keyPath); it != overrides.end()) return it->second;
    }
    auto data = ReadWholeFile(RegistryFilePath(keyPath));
    // A missing or unreadable file gives no key.
    if (!data) return std::nullopt;
    return ParseRegistryKey(
        std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
}

bool WriteRegistryKey(std::string_view keyPath, const RegistryKey& key) {
    const std::string path = RegistryFilePath(keyPath);
    MakeParents(path);
    const std::string text = FormatRegistryKey(key);
    return WriteFileAtomic(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool DeleteRegistryKey(std::string_view keyPath) {
    return DeleteFile(RegistryFilePath(keyPath));
}

void OverrideRegistryKey(std::string_view keyPath, const RegistryKey& key) {
    std::lock_guard lock(overrideMutex);
    // A later override replaces an earlier one for the same path.
    overrides.insert_or_assign(std::string(keyPath), key);
}

}  // namespace platform
