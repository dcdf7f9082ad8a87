/*
 * Writes and checks the saved-game state block: the play state record, then one 4-byte slot per
 * variable by index. On save, WriteSaveState writes the play state and then the variable values.
 * On load, ReadSaveState checks the play-state bytes against two compile-time tables before it
 * deserializes anything. One table holds numeric ranges at fixed offsets and the other holds text
 * fields that must be NUL-terminated. RestoreGameVariables is a separate step that copies the
 * stored values back. Both tables are built from the record's field layout, so a layout change
 * moves the checks with it.
 */
#include "script/SaveState.h"

#include <cstring>
#include <limits>

#include "base/Record.h"
#include "message/MessagePage.h"

namespace script {
namespace {

// The upper bound for values whose only rule is that they are not negative, such as line indices
// and pool reference counts.
constexpr std::int32_t kAny = std::numeric_limits<std::int32_t>::max();
// The largest solid-colour picture a pool entry may ask for.
constexpr std::int32_t kMaxSolidSide = 4096;

// `count` 32-bit values, `stride` bytes apart from `offset`, each within [lo, hi].
struct RangeCheck {
    // With count 1 the stride is never used and is written as 0. For example, {offset, 1, 0, 0, 2}
    // checks one value against 0..2.
    std::size_t offset;
    std::size_t count;
    std::size_t stride;
    std::int32_t lo;
    std::int32_t hi;
};

// `count` texts of `size` bytes, `stride` apart from `offset`, each with its NUL.
struct TextCheck {
    std::size_t offset;
    std::size_t count;
    std::size_t stride;
    std::size_t size;
};

constexpr std::size_t At(PlayField f) {
    return Layout(f).offset;
}

constexpr std::size_t PageField(std::size_t field) {
    return At(PlayField::Windows) + kWindowPage + field;
}

// The image-index field's offset inside one layer record, and the record size. The layer checks
// step through every layer with them.
constexpr std::size_t kLayerImage = scene::layer::kImage.offset;
constexpr std::size_t kLayerSize = scene::layer::kSize;

// Each entry steps through count values. For example, the page counts start at the first window's
// page field and step by kWindowSize, so every window's count must lie in 0..kPageChars. A layer's
// image may only be kNoImage or a real pool slot.
constexpr RangeCheck kRanges[] = {
    {At(PlayField::LineIndex), 1, 0, 0, kAny},
    {At(PlayField::CallDepth), 1, 0, 0, static_cast<std::int32_t>(kCallStackFrames) - 1},
    {At(PlayField::CallStack) + 260, kCallStackFrames, kCallFrameSize, 0, kAny},
    {At(PlayField::ChoiceMode), 1, 0, 0, 2},
    {At(PlayField::TextChoiceShown), 1, 0, 0, static_cast<std::int32_t>(kTextChoiceCount)},
    {At(PlayField::MaskChoiceCount), 1, 0, 0, static_cast<std::int32_t>(kMaskChoiceCount)},
    {At(PlayField::CurrentWindow), 1, 0, 0, static_cast<std::int32_t>(kWindowCount) - 1},
    {PageField(message::pagelayout::kCount), kWindowCount, kWindowSize, 0, message::kPageChars},
    {PageField(message::pagelayout::kRubyCount), kWindowCount, kWindowSize, 0,
     message::kRubyEntries},
    {PageField(message::pagelayout::kGlyphCount), kWindowCount, kWindowSize, 0,
     message::kRubyGlyphs},
    {PageField(message::pagelayout::kPushed), kWindowCount, kWindowSize, 0, message::kPageChars},
    {At(PlayField::CurrentScene) + kLayerImage, scene::kSceneLayers, kLayerSize, scene::kNoImage,
     scene::kPoolSlots - 1},
    {At(PlayField::NextScene) + kLayerImage, scene::kSceneLayers, kLayerSize, scene::kNoImage,
     scene::kPoolSlots - 1},
    {At(PlayField::Objects) + kLayerImage, scene::kObjectLayers, kLayerSize, scene::kNoImage,
     scene::kPoolSlots - 1},
    {At(PlayField::ImagePool) + scene::poolentry::kRefCount.offset, scene::kPoolSlots,
     scene::poolentry::kSize, 0, kAny},
    {At(PlayField::ImagePool) + scene::poolentry::kWidth.offset, scene::kPoolSlots,
     scene::poolentry::kSize, 0, kMaxSolidSide},
    {At(PlayField::ImagePool) + scene::poolentry::kHeight.offset, scene::kPoolSlots,
     scene::poolentry::kSize, 0, kMaxSolidSide},
};

// Each field must contain a NUL within its size bytes. Each call-stack frame starts with a
// 260-byte text, and the frame value that kRanges checks sits right after it, at +260.
constexpr TextCheck kTexts[] = {
    {At(PlayField::ScriptName), 1, 0, 32},
    {At(PlayField::CallStack), kCallStackFrames, kCallFrameSize, 260},
    {At(PlayField::Channels), kChannelCount, kChannelSize, 32},
    {At(PlayField::Windows) + kWindowPicture, kWindowCount, kWindowSize, 32},
    {At(PlayField::ImagePool) + scene::poolentry::kName.offset, scene::kPoolSlots,
     scene::poolentry::kSize, 32},
};

bool InRange(std::span<const std::uint8_t> bytes, const RangeCheck& check) {
    for (std::size_t i = 0; i < check.count; ++i) {
        const auto value = base::Read<std::int32_t>(bytes, check.offset + i * check.stride);
        if (value < check.lo || value > check.hi) return false;
    }
    return true;
}

bool Terminated(std::span<const std::uint8_t> bytes, const TextCheck& check) {
    for (std::size_t i = 0; i < check.count; ++i) {
        const std::size_t offset = check.offset + i * check.stride;
        // A field that Fits rejects fails the whole check. Otherwise memchr searches exactly size
        // bytes for the terminator.
        if (!base::Fits(bytes.size(), offset, check.size) ||
            std::memchr(bytes.data() + offset, 0, check.size) == nullptr)
            return false;
    }
    return true;
}

}  // namespace

void WriteSaveState(const PlayState& state, const CVariableTable& variables,
                    std::span<std::uint8_t, persist::kSaveStateSize> out) {
    WritePlayState(state, out.first<kPlayStateSize>());
    const std::span<std::uint8_t> values = out.subspan(kPlayStateSize);
    // The value area is zeroed first, so any slot beyond the table's entries is stored as 0.
    std::fill(values.begin(), values.end(), 0);
    const auto entries = variables.Entries();
    // Entry i goes to byte offset i * 4. Entries past kSavedVariables are not stored.
    for (std::size_t i = 0; i < entries.size() && i < persist::kSavedVariables; ++i)
        base::Write(values, i * 4, entries[i].value);
}

bool PlayStateInRange(std::span<const std::uint8_t, kPlayStateSize> bytes) {
    for (const RangeCheck& check : kRanges) {
        if (!InRange(bytes, check)) return false;
    }
    for (const TextCheck& check : kTexts) {
        if (!Terminated(bytes, check)) return false;
    }
    // A story is always somewhere.
    return bytes[At(PlayField::ScriptName)] != 0;
}

void RestoreGameVariables(std::span<const std::uint8_t, persist::kSaveStateSize> block,
                          CVariableTable& variables) {
    const std::span<const std::uint8_t> values = block.subspan(kPlayStateSize);
    const auto entries = variables.Entries();
    for (std::size_t i = 0; i < entries.size() && i < persist::kSavedVariables; ++i) {
        // System variables keep their current values, and their stored slots are passed over.
        // Table index and slot index are the same i, so the table must keep its order between save
        // and load.
        if (IsSystemVariableName(entries[i].name)) continue;
        variables.SetVariableAt(i, base::Read<std::int32_t>(values, i * 4));
    }
}

bool ReadSaveState(std::span<const std::uint8_t, persist::kSaveStateSize> block, PlayState* state) {
    const auto bytes = block.first<kPlayStateSize>();
    // The check comes before any write to *state, so a refused block leaves the state untouched.
    if (!PlayStateInRange(bytes)) return false;
    ReadPlayState(bytes, state);
    return true;
}

}  // namespace script
