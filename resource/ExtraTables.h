#pragma once
// The tables of the extra modes, read from three key-value files of the script archive:
// "extra_cg.csv" (gallery slots and their pictures), "extra_bgm.csv" (music room tracks) and
// "extra_mem.csv" (replayable scenes).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CArchive;
class CKeyValueFile;

struct CgPicture {
    static constexpr std::size_t kNameLimit = 11;
    std::string name;
    std::int32_t mode = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;
    std::int32_t duration = 0;  // milliseconds
};

struct CgSlot {
    static constexpr std::size_t kMaxPictures = 10;
    std::int32_t count = 0;
    std::array<CgPicture, kMaxPictures> pictures;
};

struct MusicTrack {
    static constexpr std::size_t kNameLimit = 10;
    std::string name;  // file name without extension
};

struct ReplayScene {
    static constexpr std::size_t kNameLimit = 10;
    std::string script;
    std::string variable;
};

class CExtraTables {
  public:
    // Entries beyond this count in a file's "count" are ignored.
    static constexpr std::int32_t kMaxEntries = 1000;

    // False after the message naming the file that could not be read.
    bool Load(const CArchive& archive);
    void Free();

    std::vector<CgSlot> cg;
    std::vector<MusicTrack> music;
    std::vector<ReplayScene> scenes;

    // Parsers of the files' contents (used by Load).
    static std::vector<CgSlot> ParseCg(CKeyValueFile& file);
    static std::vector<MusicTrack> ParseMusic(CKeyValueFile& file);
    static std::vector<ReplayScene> ParseScenes(CKeyValueFile& file);
};
