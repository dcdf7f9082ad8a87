/*
 * Holds the state of one choice screen. PlaceTextChoices sets the rectangles and states of the
 * text slots, and RegisterKeys and LoadMask set up the picture choices. The hit tests and keyboard
 * stepping then only read that state. The text tests look only at states_ and rects_, while
 * HitTestMask looks only at the mask and keys_.
 */
#include "script/Select.h"

namespace script {
namespace {

constexpr int kChoiceTops[kTextChoiceCount] = {32, 107, 182, 257, 332};
constexpr int kMissingShift = 37;
constexpr int kChoiceLeft = 24;
constexpr int kChoiceRight = 776;
constexpr int kChoiceHeight = 75;

}  // namespace

int CSelect::PlaceTextChoices(const std::array<TextChoice, kTextChoiceCount>& choices) {
    int shown = 0;
    for (const TextChoice& c : choices) shown += c.text.View().empty() ? 0 : 1;
    // Each missing entry moves the block down by 37, about half of the 75-pixel slot height. With
    // 3 of 5 shown, shift = 2 x 37 = 74, so slot 0 sits at 32 + 74 = 106. Shown entries keep their
    // own slot offsets, so gaps stay where entries are missing.
    const int shift = (static_cast<int>(kTextChoiceCount) - shown) * kMissingShift;
    for (std::size_t i = 0; i < kTextChoiceCount; ++i) {
        // Reset first, so an entry without text is hidden even if an earlier call showed it. Its
        // old rectangle stays in rects_ but is never returned or hit while hidden.
        states_[i] = kHidden;
        if (choices[i].text.View().empty()) continue;
        const int top = kChoiceTops[i] + shift;
        rects_[i] = {kChoiceLeft, top, kChoiceRight, top + kChoiceHeight};
        states_[i] = choices[i].label.View().empty() ? kShown : kChoosable;
    }
    // After placing, no choice is highlighted.
    highlighted = -1;
    return shown;
}

int CSelect::RegisterKeys(const std::array<MaskChoice, kMaskChoiceCount>& choices) {
    int count = 0;
    for (std::size_t i = 0; i < kMaskChoiceCount; ++i) {
        keys_[i] = {};
        // Only entries of kind 1 get a key; the others keep number -1, which HitTestMask skips.
        if (choices[i].kind != 1) continue;
        keys_[i] = {choices[i].red, choices[i].green, choices[i].blue, static_cast<int>(i)};
        ++count;
    }
    return count;
}

void CSelect::LoadMask(std::string_view name, const CArchive* archive) {
    mask_.Release();
    // A failed read releases whatever it built, so IsCreated is false and HitTestMask returns -1.
    if (mask_.Read(name, archive) != 0) mask_.Release();
}

int CSelect::HitTestText(int x, int y) const {
    for (std::size_t i = 0; i < kTextChoiceCount; ++i) {
        const ChoiceRect& r = rects_[i];
        if (states_[i] == kChoosable && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

const ChoiceRect* CSelect::GetChoiceRect(int number) const {
    if (StateOf(number) != kChoosable) return nullptr;
    return &rects_[static_cast<std::size_t>(number)];
}

const ChoiceRect* CSelect::ShownRect(int number) const {
    if (StateOf(number) == kHidden) return nullptr;
    return &rects_[static_cast<std::size_t>(number)];
}

int CSelect::HitTestMask(int x, int y) const {
    if (!mask_.IsCreated() || x < 0 || y < 0 || x >= mask_.width || y >= mask_.height) return -1;
    // Rows hold 3 bytes per pixel in blue, green, red order, so pixel x starts at byte 3x.
    const std::uint8_t* p = mask_.Row(y) + static_cast<std::ptrdiff_t>(x) * 3;  // B, G, R
    for (const Key& k : keys_) {
        // When two entries share a colour, the lower entry number wins.
        if (k.number >= 0 && k.blue == p[0] && k.green == p[1] && k.red == p[2]) return k.number;
    }
    return -1;
}

int CSelect::NextChoosable(int from, int step) const {
    const int n = static_cast<int>(kTextChoiceCount);
    int at = from;
    // At most n tries. With a step of 1 or -1 the start itself is checked last, after a full turn,
    // and if nothing is choosable the result is -1.
    for (int tries = 0; tries < n; ++tries) {
        // The double modulo keeps the index in 0..n-1 for a negative step: from 0 with step -1 and
        // n = 5, ((-1 % 5) + 5) % 5 = 4.
        at = ((at + step) % n + n) % n;
        if (states_[static_cast<std::size_t>(at)] == kChoosable) return at;
    }
    return -1;
}

CSelect::State CSelect::StateOf(int number) const {
    // Numbers outside the slots, such as -1, read as hidden, so both rectangle getters return null
    // for them.
    if (number < 0 || number >= static_cast<int>(kTextChoiceCount)) return kHidden;
    return states_[static_cast<std::size_t>(number)];
}

}  // namespace script
