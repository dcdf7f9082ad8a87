#pragma once
// The player's own settings, kept apart from the game's "system.dat" (whose layout is fixed):
// "settings.txt" in the player's configuration directory, one "key=value" a line in UTF-8. Each
// feature names its own keys; keys this build does not know are kept as they were read, so a file
// written by another build loses nothing.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace persist {

class PlayerSettings {
  public:
    // "settings.txt" in the player's configuration directory.
    static std::string DefaultPath();

    // Reads the file at `path` (native) and keeps the path for Save; a missing or unreadable
    // file leaves every value at its fallback. False when there was nothing to read.
    bool Load(const std::string& path);
    // Writes every value to the loaded path (making its directory), replacing the old file only
    // once the new one is complete. False when it could not be written.
    bool Save() const;
    // Whether a value differs from what Load read.
    bool Changed() const { return Format() != loaded_; }

    // The value of `key`, or `fallback` when it is absent.
    std::string Text(std::string_view key, std::string_view fallback) const;
    // The number of `key`, or `fallback` when it is absent, not a whole number or outside
    // [low, high].
    std::int32_t Number(std::string_view key, std::int32_t fallback, std::int32_t low,
                        std::int32_t high) const;
    bool Switch(std::string_view key, bool fallback) const;
    void SetText(std::string_view key, std::string_view value);
    void SetNumber(std::string_view key, std::int32_t value);
    void SetSwitch(std::string_view key, bool on);

    // The file's text, keys in byte order; and the values of such a text (blank lines, lines
    // without "=" and "#" comments are skipped; spaces around keys and values are dropped; the
    // last of a repeated key wins).
    std::string Format() const;
    void Parse(std::string_view text);

  private:
    std::string path_;
    std::string loaded_;
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace persist
