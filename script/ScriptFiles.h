#pragma once
// Where the script engine reads script files: the script archive in the game, files held in
// memory in the tools and tests. Names match without regard to ASCII case, as archive members do.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CArchive;

class CScriptFiles {
  public:
    virtual ~CScriptFiles() = default;
    // 1 and the file's size; 0 and size 0 when it is missing.
    virtual int GetSize(std::string_view name, std::uint32_t* size) const = 0;
    // Fills `destination` (the size from GetSize) with the file. 1 success, 0 failure.
    virtual int Read(std::string_view name, std::span<std::uint8_t> destination) const = 0;
};

class CMemoryScriptFiles final : public CScriptFiles {
  public:
    void Add(std::string_view name, std::string_view bytes);
    int GetSize(std::string_view name, std::uint32_t* size) const override;
    int Read(std::string_view name, std::span<std::uint8_t> destination) const override;

  private:
    const std::string* Find(std::string_view name) const;

    std::map<std::string, std::string, std::less<>> files_;  // by lower-cased name
};

// The game's script archive.
class CArchiveScriptFiles final : public CScriptFiles {
  public:
    explicit CArchiveScriptFiles(const CArchive& archive) : archive_(archive) {}
    int GetSize(std::string_view name, std::uint32_t* size) const override;
    int Read(std::string_view name, std::span<std::uint8_t> destination) const override;

  private:
    const CArchive& archive_;
};
