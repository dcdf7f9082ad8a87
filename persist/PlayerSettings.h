#pragma once
// The player's settings of our own, beyond what the system data holds (whose layout is fixed):
// a plain "key=value" text file, one pair a line (LF or CR LF), spaces around both ignored,
// lines starting with "#" and lines without "=" skipped, the last value of a key winning. It
// lives in the player's configuration directory. Keys this program does not know are kept when
// the file is written again.
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace persist {

class CPlayerSettings {
  public:
    // An engine path; the file need not exist yet.
    explicit CPlayerSettings(std::string path);
    // "vesperine/settings.ini" under $XDG_CONFIG_HOME.
    static std::string DefaultPath();

    // False when the file is missing or cannot be read; the settings then keep their defaults.
    bool Load();
    // Writes every pair, creating the directory when missing; false when that fails.
    bool Save() const;

    std::string Text(std::string_view key, std::string_view fallback) const;
    // The value as a whole number; `fallback` when absent or not a number.
    int Number(std::string_view key, int fallback) const;
    void SetText(std::string_view key, std::string_view value);
    void SetNumber(std::string_view key, int value);

    const std::string& Path() const { return path_; }

    // The pairs of a file's text, and the text of pairs (sorted by key, LF-ended lines).
    using Pairs = std::map<std::string, std::string, std::less<>>;
    static Pairs Parse(std::string_view text);
    static std::string Format(const Pairs& pairs);

  private:
    std::string path_;
    Pairs values_;
};

}  // namespace persist
