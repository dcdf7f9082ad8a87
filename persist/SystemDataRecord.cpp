/*
 * Converts the system data record to and from its file bytes and fills in its defaults. Encoding
 * and decoding both walk VisitSystemDataLayout, so the layout is the one place that fixes each
 * field's offset. LayoutIsContiguous checks that layout at compile time.
 */
#include "persist/SystemDataRecord.h"

#include <algorithm>

#include "base/Record.h"
#include "base/SjisText.h"
#include "res/Text.h"

namespace persist {
namespace {

// True when the layout's fields follow one another from offset 0 to the record's end.
constexpr bool LayoutIsContiguous() {
    const SystemData record;
    std::size_t next = 0;
    bool contiguous = true;
    VisitSystemDataLayout(record, [&](std::size_t offset, const auto& field) {
        contiguous = contiguous && offset == next;
        // The next field must start where this one ends. For example, fontName at 37 with 35 bytes
        // puts the next field at 72.
        next = offset + base::kFieldSize<std::remove_cvref_t<decltype(field)>>;
    });
    return contiguous && next == kSystemDataSize;
}
// A wrong offset or size in the layout stops the build instead of shifting fields in players'
// files.
static_assert(LayoutIsContiguous());

}  // namespace

std::vector<std::uint8_t> EncodeSystemData(const SystemData& record) {
    // Zero-filled first; the contiguity check means every byte is then written by some field.
    std::vector<std::uint8_t> bytes(kSystemDataSize);
    VisitSystemDataLayout(
        record, [&](std::size_t offset, const auto& field) { base::Write(bytes, offset, field); });
    return bytes;
}

std::optional<SystemData> DecodeSystemData(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != kSystemDataSize) return std::nullopt;
    SystemData record;
    VisitSystemDataLayout(
        record, [&](std::size_t offset, auto& field) { base::Read(bytes, offset, field); });
    return record;
}

void ApplySystemDataDefaults(SystemData& record, bool keepProgress,
                             std::span<const SpeakerEntry> speakers) {
    // Fields not set below keep their zero values from the default-constructed record.
    SystemData defaults;
    if (keepProgress) {
        defaults.saveSortDirection = record.saveSortDirection;
        defaults.saveLastSlot = record.saveLastSlot;
        defaults.extraFlags = record.extraFlags;
        defaults.variables = record.variables;
    }
    defaults.windowLayout = {446, 324, 24, 18, 50, 300, 600, 200};
    SetFieldText(defaults.fontName, res::Sjis(u8"ＭＳ ゴシック"));
    defaults.antialias = 1;
    defaults.shadow = 1;
    defaults.textColour = {255, 255, 255};
    defaults.textSpeed = 3;
    defaults.autoSpeedSilent = 7;
    defaults.autoSpeedVoiced = 7;
    defaults.readColour = {0, 255, 255};
    // Only the first 40 speaker rows are taken. With fewer rows, the remaining speakers keep
    // colour 0 and an empty name.
    for (std::size_t i = 0; i < std::min(speakers.size(), kSpeakerCount); ++i) {
        defaults.speakerColour[i] = speakers[i].colour;
        SetFieldText(defaults.speakerName[i], speakers[i].name);
    }
    defaults.messageWindowVisible = 1;
    defaults.windowOpacity = 160;
    defaults.lowerMusicDuringVoice = 1;
    defaults.choiceMouseFollow = 1;
    defaults.spareSwitch1 = 1;
    defaults.spareSwitch2 = 1;
    record = defaults;
}

std::string_view FieldText(std::span<const char> field) {
    // A field with no NUL gives its whole length.
    return {field.data(),
            static_cast<std::size_t>(std::find(field.begin(), field.end(), '\0') - field.begin())};
}

void SetFieldText(std::span<char> field, std::string_view text) {
    std::ranges::fill(field, '\0');
    if (field.empty()) return;
    // Reserving the last byte keeps the field NUL-terminated after the zero fill.
    std::ranges::copy(base::CutToChars(text, field.size() - 1), field.begin());
}

}  // namespace persist
