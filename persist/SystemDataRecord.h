#pragma once
// The system data record ("system.dat"): the player's settings, the save dialog's state, the flags
// of the extra modes and the stored values of the script variables. One fixed-size record of
// 26,972 little-endian bytes without header; its layout is VisitSystemDataLayout below.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "resource/CsvTables.h"

namespace persist {

inline constexpr std::size_t kSystemDataSize = 26972;
inline constexpr std::size_t kSpeakerCount = 40;
inline constexpr std::size_t kSpeakerNameBytes = 260;  // NUL-terminated: 259 bytes of text
inline constexpr std::size_t kFontNameBytes = 35;      // NUL-terminated: 34 bytes of text
inline constexpr std::size_t kExtraFlagCount = 2048;
inline constexpr std::size_t kStoredVariableCount = 2000;

struct SystemData {
    // Configuration (edited by the menu and the option dialog).
    std::int32_t fullScreen = 0;
    std::array<std::int32_t, 8> windowLayout{};  // message-window layout values
    std::uint8_t speakerColours = 0;             // 1: text drawn in each speaker's colour
    std::array<char, kFontNameBytes> fontName{};
    std::int32_t antialias = 0;
    std::int32_t bold = 0;
    std::int32_t shadow = 0;
    std::int32_t outline = 0;
    std::array<std::uint8_t, 3> textColour{};  // red, green, blue
    std::uint8_t reserved91 = 0;
    std::int32_t textSpeed = 0;  // 0-10
    std::int32_t autoPage = 0;
    std::int32_t autoSpeedSilent = 0;  // 0-10
    std::int32_t autoSpeedVoiced = 0;  // 0-10
    std::int32_t readColourOn = 0;
    std::array<std::uint8_t, 3> readColour{};  // red, green, blue
    std::uint8_t reserved115 = 0;
    std::array<std::uint32_t, kSpeakerCount> speakerColour{};  // red in the low byte, green, blue
    std::array<std::array<char, kSpeakerNameBytes>, kSpeakerCount> speakerName{};
    std::int32_t messageWindowVisible = 0;
    std::array<std::int32_t, 3> windowColour{};  // red, green, blue (0-255)
    std::int32_t windowOpacity = 0;              // 0-255
    std::int32_t seVolume = 0;                   // 0 loudest - 100
    std::int32_t bgmVolume = 0;
    std::int32_t voiceVolume = 0;
    std::int32_t reserved10708 = 0;
    std::int32_t seMute = 0;
    std::int32_t bgmMute = 0;
    std::int32_t voiceMute = 0;
    std::int32_t reserved10724 = 0;
    std::int32_t allMute = 0;
    std::int32_t lowerMusicDuringVoice = 0;
    // No control edits it; the option dialog stops the playing voices when it changes.
    std::int32_t voiceSwitch = 0;
    std::int32_t choiceMouseFollow = 0;
    std::int32_t skipEffects = 0;
    std::int32_t skipUnread = 0;
    std::array<std::uint8_t, 8> reserved10752{};
    // The save dialog.
    std::int32_t saveSortKey = 0;  // 0 number, 1 date, 2 importance, 3 colour
    std::int32_t saveSortDirection = 0;
    std::int32_t saveLastSlot = 0;
    // Progress.
    std::array<std::uint32_t, kExtraFlagCount> extraFlags{};
    std::array<std::int32_t, kStoredVariableCount>
        variables{};  // by variable index; "G_" ones used
    // Two switches with a menu check mark each; the game has no menu item for them.
    std::int32_t spareSwitch1 = 0;
    std::int32_t spareSwitch2 = 0;

    bool operator==(const SystemData&) const = default;
};

// The layout: calls visit(offset, field) for every field in ascending offset order. The fields
// cover the whole record without gap or overlap.
template <class Record, class Visitor>
constexpr void VisitSystemDataLayout(Record& r, Visitor&& visit) {
    visit(0, r.fullScreen);
    visit(4, r.windowLayout);
    visit(36, r.speakerColours);
    visit(37, r.fontName);
    visit(72, r.antialias);
    visit(76, r.bold);
    visit(80, r.shadow);
    visit(84, r.outline);
    visit(88, r.textColour);
    visit(91, r.reserved91);
    visit(92, r.textSpeed);
    visit(96, r.autoPage);
    visit(100, r.autoSpeedSilent);
    visit(104, r.autoSpeedVoiced);
    visit(108, r.readColourOn);
    visit(112, r.readColour);
    visit(115, r.reserved115);
    visit(116, r.speakerColour);
    visit(276, r.speakerName);
    visit(10676, r.messageWindowVisible);
    visit(10680, r.windowColour);
    visit(10692, r.windowOpacity);
    visit(10696, r.seVolume);
    visit(10700, r.bgmVolume);
    visit(10704, r.voiceVolume);
    visit(10708, r.reserved10708);
    visit(10712, r.seMute);
    visit(10716, r.bgmMute);
    visit(10720, r.voiceMute);
    visit(10724, r.reserved10724);
    visit(10728, r.allMute);
    visit(10732, r.lowerMusicDuringVoice);
    visit(10736, r.voiceSwitch);
    visit(10740, r.choiceMouseFollow);
    visit(10744, r.skipEffects);
    visit(10748, r.skipUnread);
    visit(10752, r.reserved10752);
    visit(10760, r.saveSortKey);
    visit(10764, r.saveSortDirection);
    visit(10768, r.saveLastSlot);
    visit(10772, r.extraFlags);
    visit(18964, r.variables);
    visit(26964, r.spareSwitch1);
    visit(26968, r.spareSwitch2);
}

std::vector<std::uint8_t> EncodeSystemData(const SystemData& record);
// Nothing unless `bytes` holds exactly kSystemDataSize bytes.
std::optional<SystemData> DecodeSystemData(std::span<const std::uint8_t> bytes);

// Writes the defaults. With keepProgress the extra-mode flags, the save dialog's sort direction and
// last slot and the stored variables stay; without, they are cleared too. The speaker colours and
// names are taken from `speakers` (at most 40 rows; names cut to 259 bytes).
void ApplySystemDataDefaults(SystemData& record, bool keepProgress,
                             std::span<const SpeakerEntry> speakers);

// The NUL-terminated text of a fixed text field.
std::string_view FieldText(std::span<const char> field);
// Copies `text` into a fixed text field, cut to its size - 1 bytes without splitting a Shift-JIS
// character, and NUL-pads the rest.
void SetFieldText(std::span<char> field, std::string_view text);

}  // namespace persist
