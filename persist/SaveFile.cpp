/*
 * Builds and reads save files: a fixed-size head, then the game state. The head holds the header
 * fields at saveheader offsets, then a thumbnail, and the state is scrambled with kSaveKey by a
 * running-key addition that ParseSaveFile undoes. The write paths assemble the complete image in
 * memory and hand it to WriteFileAtomic; WriteHeader reads the whole file back, rewrites only the
 * head and leaves the scrambled state as it was. ReadHeader reads just the head, while
 * ParseSaveFile, and through it ReadSaveFile, accept only images of exactly kSaveFileSize bytes.
 * Thumbnails come from an 800 x 600 XRGB frame scaled to 640 wide and averaged in 5 x 5 blocks.
 */
#include "persist/SaveFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "base/Record.h"
#include "platform/Files.h"

namespace persist {
namespace {

// These asserts make any change to the field layout or the total sizes fail to compile rather than
// silently change the file format.
static_assert(saveheader::kImportance + 4 == kSaveHeaderSize);
static_assert(kSaveHeadSize == 37212);
static_assert(kSaveStateSize == 74536);
static_assert(kSaveFileSize == 111748);

constexpr int kSourceWidth = 800;
constexpr int kSourceHeight = 600;
constexpr int kScaledWidth = 640;  // the picture is scaled to this first
constexpr int kBlock = 5;          // then averaged in blocks of 5 x 5

// A channel (0 blue, 1 green, 2 red) of the scaled picture's pixel.
std::uint32_t ScaledChannel(std::span<const std::uint32_t> xrgb, int x, int y, int channel) {
    const int sx = x * kSourceWidth / kScaledWidth;
    // Uses the width ratio for y as well; since 800 / 640 equals 600 / 480, the scaled picture is
    // 480 high.
    const int sy = y * kSourceWidth / kScaledWidth;
    const std::uint32_t pixel =
        xrgb[static_cast<std::size_t>(sy) * kSourceWidth + static_cast<std::size_t>(sx)];
    // Channel 0 takes the lowest byte, read as blue.
    return (pixel >> (8 * channel)) & 0xFF;
}

}  // namespace

void SetSaveTime(SaveHeader& header, const SaveTime& time) {
    header.year = time.year;
    header.month = time.month;
    header.day = time.day;
    header.hour = time.hour;
    header.minute = time.minute;
    char text[64];
    // Zero-pads month, day, hour and minute to two digits and writes the year as is; snprintf
    // truncates to the 64-byte buffer rather than overrunning it.
    std::snprintf(text, sizeof text, "%d/%02d/%02d/%02d:%02d", time.year, time.month, time.day,
                  time.hour, time.minute);
    header.dateText.Assign(text);
}

void WriteSaveHead(const SaveHead& head, std::span<std::uint8_t, kSaveHeadSize> out) {
    using namespace saveheader;
    const SaveHeader& h = head.header;
    // Zeroing first leaves every byte not covered by a field at 0.
    std::fill(out.begin(), out.end(), 0);
    base::Write(out, kYear, h.year);
    base::Write(out, kMonth, h.month);
    base::Write(out, kDay, h.day);
    base::Write(out, kHour, h.hour);
    base::Write(out, kMinute, h.minute);
    base::Write(out, kDateText, h.dateText);
    base::Write(out, kSceneName, h.sceneName);
    base::Write(out, kComment, h.comment);
    base::Write(out, kColour, h.colour);
    base::Write(out, kImportance, h.importance);
    // The thumbnail follows the header fields, starting at kSaveHeaderSize.
    base::WriteBytes(out, kSaveHeaderSize, head.thumbnail);
}

void ReadSaveHead(std::span<const std::uint8_t, kSaveHeadSize> in, SaveHead* head) {
    using namespace saveheader;
    SaveHeader& h = head->header;
    base::Read(in, kYear, h.year);
    base::Read(in, kMonth, h.month);
    base::Read(in, kDay, h.day);
    base::Read(in, kHour, h.hour);
    base::Read(in, kMinute, h.minute);
    base::Read(in, kDateText, h.dateText);
    base::Read(in, kSceneName, h.sceneName);
    base::Read(in, kComment, h.comment);
    base::Read(in, kColour, h.colour);
    base::Read(in, kImportance, h.importance);
    base::ReadBytes(in, kSaveHeaderSize, head->thumbnail);
}

// With an empty key the data is left unchanged. With a two-byte key k0 k1, bytes 0 to 3 use k0,
// k1, k0+1 and k1+2: each key byte grows by its index plus one after each use. Because that growth
// does not depend on the data, decoding replays the same key sequence.
void ScrambleBytes(bool decode, std::string_view key, std::span<std::uint8_t> data) {
    if (key.empty()) return;
    std::vector<std::uint8_t> k(key.begin(), key.end());
    for (std::size_t i = 0; i < data.size(); ++i) {
        const std::size_t j = i % k.size();
        data[i] = static_cast<std::uint8_t>(decode ? data[i] - k[j] : data[i] + k[j]);
        k[j] = static_cast<std::uint8_t>(k[j] + j + 1);
    }
}

std::array<std::uint8_t, kThumbnailSize> MakeThumbnail(std::span<const std::uint32_t> xrgb) {
    std::array<std::uint8_t, kThumbnailSize> out{};
    // A frame smaller than 800 x 600 gives an all-zero thumbnail.
    if (xrgb.size() < std::size_t{kSourceWidth} * kSourceHeight) return out;
    std::size_t at = 0;
    for (int ty = 0; ty < kThumbnailHeight; ++ty) {
        for (int tx = 0; tx < kThumbnailWidth; ++tx) {
            for (int channel = 0; channel < 3; ++channel) {
                std::uint32_t sum = 0;
                for (int dy = 0; dy < kBlock; ++dy) {
                    for (int dx = 0; dx < kBlock; ++dx)
                        sum += ScaledChannel(xrgb, tx * kBlock + dx, ty * kBlock + dy, channel);
                }
                // The sum is at most 25 * 255, and integer division truncates the average.
                // Channels are stored blue, green, red for each pixel.
                out[at++] = static_cast<std::uint8_t>(sum / (kBlock * kBlock));
            }
        }
    }
    return out;
}

std::string SaveDirectory(std::string_view installPath) {
    return std::string(installPath) + "save\\";
}

std::string SavePath(std::string_view installPath, int slot) {
    return SaveDirectory(installPath) + "File" + std::to_string(slot) + ".sav";
}

std::string QuickSavePath(std::string_view installPath) {
    return SaveDirectory(installPath) + "Quick.sav";
}

std::string AutoSavePath(std::string_view installPath) {
    return SaveDirectory(installPath) + "Auto.sav";
}

std::optional<int> SlotOfFileName(std::string_view name) {
    constexpr std::string_view kPrefix = "file";
    if (name.size() < kPrefix.size()) return std::nullopt;
    for (std::size_t i = 0; i < kPrefix.size(); ++i) {
        const char c = name[i];
        // The prefix is matched without regard to ASCII case, so "File" and "FILE" both pass.
        if ((c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c) != kPrefix[i]) return std::nullopt;
    }
    // Digits run from just after the prefix to the first "."; without a ".", substr takes the rest
    // of the name.
    const std::string_view digits = name.substr(kPrefix.size(), name.find('.') - kPrefix.size());
    int slot = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), slot);
    // Example: "File12.sav" gives 12, while "File.sav", "File1x.sav" and "File+3.sav" give
    // nothing.
    if (error != std::errc{} || end != digits.data() + digits.size() || digits.empty())
        return std::nullopt;
    if (slot < 1 || slot > kSaveSlots) return std::nullopt;
    return slot;
}

std::optional<SaveHead> ReadHeader(std::string_view path) {
    platform::ReadOnlyFile file;
    if (!file.Open(path)) return std::nullopt;
    std::array<std::uint8_t, kSaveHeadSize> bytes{};
    // Only the head is read, so listing slots does not load the state.
    if (!file.ReadAt(0, bytes)) return std::nullopt;
    SaveHead head;
    ReadSaveHead(bytes, &head);
    return head;
}

bool WriteHeader(std::string_view path, const SaveHead& head) {
    auto bytes = platform::ReadWholeFile(path);
    // The exact size check keeps a head from being written into a file of another layout; the
    // state bytes are written back still scrambled, exactly as read.
    if (!bytes || bytes->size() != kSaveFileSize) return false;
    WriteSaveHead(head, std::span(*bytes).first<kSaveHeadSize>());
    return platform::WriteFileAtomic(path, *bytes);
}

bool WriteSaveFile(std::string_view path, const SaveHead& head,
                   std::span<const std::uint8_t, kSaveStateSize> state) {
    const std::size_t cut = path.rfind('\\');
    if (cut != std::string_view::npos) {
        const std::string_view directory = path.substr(0, cut + 1);
        // Creates the directory, up to and including the last backslash, when it is missing.
        if (!platform::DirectoryExists(directory)) platform::CreateDirectory(directory);
    }
    std::vector<std::uint8_t> bytes(kSaveFileSize);
    const std::span<std::uint8_t> all(bytes);
    WriteSaveHead(head, all.first<kSaveHeadSize>());
    const std::span<std::uint8_t> block = all.subspan(kSaveHeadSize);
    std::copy(state.begin(), state.end(), block.begin());
    // Scrambling works on the file buffer, so the caller's state is not changed.
    ScrambleBytes(false, kSaveKey, block);
    return platform::WriteFileAtomic(path, bytes);
}

std::optional<SaveFileImage> ParseSaveFile(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != kSaveFileSize) return std::nullopt;
    SaveFileImage image;
    ReadSaveHead(bytes.first<kSaveHeadSize>(), &image.head);
    // The state is copied into the image's own vector because the input is const, then decoded
    // there.
    image.state.assign(bytes.begin() + kSaveHeadSize, bytes.end());
    ScrambleBytes(true, kSaveKey, image.state);
    return image;
}

std::optional<SaveFileImage> ReadSaveFile(std::string_view path, SaveReadError* error) {
    const auto bytes = platform::ReadWholeFile(path);
    SaveReadError cause = SaveReadError::None;
    std::optional<SaveFileImage> image;
    if (!bytes) {
        cause = SaveReadError::Missing;
    } else {
        image = ParseSaveFile(*bytes);
        if (!image) cause = SaveReadError::WrongSize;
    }
    // error may be null; on success it is set to None.
    if (error) *error = cause;
    return image;
}

}  // namespace persist
