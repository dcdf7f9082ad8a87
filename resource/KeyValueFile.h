#pragma once
// Key-value files ("setting.ini" and the extras tables): one "key=value" per CR-ended line, blanks
// dropped, "//" comments, the first occurrence of a key wins. Keys compare byte-wise.
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

class CArchive;

class CKeyValueFile {
  public:
    // Lines longer than this are cut.
    static constexpr std::size_t kLineLimit = 1023;

    // From the archive when one is given, else the plain file `name`. False when the file cannot
    // be read (no message).
    bool Load(std::string_view name, const CArchive* archive);
    // Adds the pairs of `bytes` to the ones already held. Always true.
    bool Parse(std::span<const std::uint8_t> bytes);
    // The value, or "" when the key is absent; an absent key is added with an empty value.
    const std::string& Get(std::string_view key);
    void Set(std::string_view key, std::string_view value);
    // Every pair in byte order of the keys as key "=" value CR LF. False when the file cannot be
    // written.
    bool Save(std::string_view path) const;

    const std::map<std::string, std::string, std::less<>>& Pairs() const { return pairs_; }

  private:
    void AddLine(std::string_view line);

    std::map<std::string, std::string, std::less<>> pairs_;
};
