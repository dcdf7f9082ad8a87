#pragma once
// Saved games: one file per slot, "save\File%d.sav" under the install directory. A file is the
// header (save time, scene name, comment, colour, importance), a 128 x 96 thumbnail, then the
// state block (the play state and the 2000 variable values) scrambled with the key "lanterne".
// Every field is read and written at its offset, little-endian; every file is written to a
// temporary file and renamed, so a failed or interrupted save never loses the old one.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/FixedText.h"

namespace persist {

inline constexpr std::size_t kSaveHeaderSize = 348;
inline constexpr int kThumbnailWidth = 128;
inline constexpr int kThumbnailHeight = 96;
inline constexpr std::size_t kThumbnailSize = kThumbnailWidth * kThumbnailHeight * 3;
// The plain part: header and thumbnail.
inline constexpr std::size_t kSaveHeadSize = kSaveHeaderSize + kThumbnailSize;
inline constexpr std::size_t kSavedVariables = 2000;
inline constexpr std::size_t kSavedPlayStateSize = 66536;
// The scrambled part: the play state, then the variable values.
inline constexpr std::size_t kSaveStateSize = kSavedPlayStateSize + kSavedVariables * 4;
inline constexpr std::size_t kSaveFileSize = kSaveHeadSize + kSaveStateSize;
inline constexpr int kSaveSlots = 100;
inline constexpr std::string_view kSaveKey = "lanterne";
// The colour of a slot without a file.
inline constexpr std::uint32_t kEmptySlotColour = 0xFFFFFF;

// Offsets of the header's fields.
namespace saveheader {
inline constexpr std::size_t kYear = 0, kMonth = 4, kDay = 8, kHour = 12, kMinute = 16,
                             kDateText = 20, kSceneName = 38, kComment = 78, kZero = 338,
                             kColour = 340, kImportance = 344;
}  // namespace saveheader

struct SaveHeader {
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    base::FixedText<18> dateText;
    base::FixedText<40> sceneName;
    base::FixedText<260> comment;
    std::uint32_t colour = 0;     // 0x00BBGGRR
    std::int32_t importance = 0;  // 1: protected
    // A header whose year is 0 counts as an empty slot.
    bool Empty() const { return year == 0; }
};

// The header and thumbnail at the start of a file.
struct SaveHead {
    SaveHeader header;
    std::array<std::uint8_t, kThumbnailSize> thumbnail{};  // B, G, R; rows top to bottom
};

struct SaveTime {
    std::int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0;
};
// Fills the time fields and the date text "%d/%02d/%02d/%02d:%02d".
void SetSaveTime(SaveHeader& header, const SaveTime& time);

void WriteSaveHead(const SaveHead& head, std::span<std::uint8_t, kSaveHeadSize> out);
void ReadSaveHead(std::span<const std::uint8_t, kSaveHeadSize> in, SaveHead* head);

// Adds (saving) or subtracts (loading) the key bytes, each key byte growing by its position + 1
// every time it is used, so that saving then loading restores the data.
void ScrambleBytes(bool decode, std::string_view key, std::span<std::uint8_t> data);

// The thumbnail of an 800 x 600 picture (XRGB pixels, rows top to bottom): scaled to 640 x 480,
// then every 5 x 5 block averaged per channel, rounded down.
std::array<std::uint8_t, kThumbnailSize> MakeThumbnail(std::span<const std::uint32_t> xrgb);

// "save\" under the install directory (which ends with a separator), and a slot's file in it.
std::string SaveDirectory(std::string_view installPath);
std::string SavePath(std::string_view installPath, int slot);
// The quick save and the automatic save, files of the same format beside the slots.
std::string QuickSavePath(std::string_view installPath);
std::string AutoSavePath(std::string_view installPath);
// The slot number of a file name "File%d.sav"; nullopt for another name or a number outside
// 1-100.
std::optional<int> SlotOfFileName(std::string_view name);

// The header and thumbnail at the start of a file; nullopt when it cannot be opened or holds
// fewer bytes. (Whether the rest is whole is for the load to tell.)
std::optional<SaveHead> ReadHeader(std::string_view path);
// Replaces the header and thumbnail of an existing whole save file, leaving its state block and
// its size as they are; false when the file is missing, not a whole save or cannot be written.
bool WriteHeader(std::string_view path, const SaveHead& head);
// Writes a whole save file (the state block given plain, scrambled here); creates "save\"
// when missing. False when it cannot be written; the old file then stays as it was.
bool WriteSaveFile(std::string_view path, const SaveHead& head,
                   std::span<const std::uint8_t, kSaveStateSize> state);

enum class SaveReadError { None, Missing, WrongSize };
struct SaveFileImage {
    SaveHead head;
    std::vector<std::uint8_t> state;  // kSaveStateSize bytes, unscrambled
};
// A whole save file; a file that cannot be read, or whose size is not exactly the save's, gives
// nullopt and the cause.
std::optional<SaveFileImage> ReadSaveFile(std::string_view path, SaveReadError* error = nullptr);
// The same from a file's bytes.
std::optional<SaveFileImage> ParseSaveFile(std::span<const std::uint8_t> bytes);

}  // namespace persist
