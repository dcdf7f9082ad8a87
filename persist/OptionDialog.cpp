/*
 * COptionDialog edits `work`, a copy of the system data record, and hands it back only through
 * Update. Open copies the record, remembers the voice switch, finds the font entry and shows a
 * page. Key routes each key to MoveFocus, Step or Set, or returns a request for the face to carry
 * out. The per-page focus tables decide traversal. FieldOf and Maximum decide which controls are
 * check boxes and which are track bars.
 */
#include "persist/OptionDialog.h"

#include <algorithm>

#include "platform/Sjis.h"
#include "platform/WinDefs.h"

namespace persist {
namespace {

using platform::OptionControl;
using platform::OptionDialogAction;
using platform::OptionDialogRequest;

// Each page's focus order begins with Tabs, which is where ShowPage puts the focus, so MoveFocus
// always finds it in the table.
constexpr OptionControl kFontPage[] = {
    OptionControl::Tabs,   OptionControl::FontList, OptionControl::Antialias,
    OptionControl::Shadow, OptionControl::Bold,     OptionControl::Outline,
    OptionControl::Update, OptionControl::Cancel,   OptionControl::Defaults,
};
constexpr OptionControl kMessagePage[] = {
    OptionControl::Tabs,      OptionControl::SpeakerColours,  OptionControl::SpeakerList,
    OptionControl::TextSpeed, OptionControl::AutoSpeedSilent, OptionControl::AutoSpeedVoiced,
    OptionControl::AutoPage,  OptionControl::ReadColourOn,    OptionControl::ReadColourButton,
    OptionControl::Update,    OptionControl::Cancel,          OptionControl::Defaults,
};
constexpr OptionControl kSoundPage[] = {
    OptionControl::Tabs,      OptionControl::BgmVolume, OptionControl::BgmMute,
    OptionControl::SeVolume,  OptionControl::SeMute,    OptionControl::VoiceVolume,
    OptionControl::VoiceMute, OptionControl::AllMute,   OptionControl::LowerMusicDuringVoice,
    OptionControl::Update,    OptionControl::Cancel,    OptionControl::Defaults,
};

// The largest value of a track bar; check boxes hold 0 or 1.
int Maximum(OptionControl control) {
    // The range Set clamps to. SpeakerColours and every control without a case fall to 1, so they
    // behave as check boxes.
    switch (control) {
        case OptionControl::TextSpeed:
        case OptionControl::AutoSpeedSilent:
        case OptionControl::AutoSpeedVoiced:
            return 10;
        case OptionControl::BgmVolume:
        case OptionControl::SeVolume:
        case OptionControl::VoiceVolume:
            return 100;
        default:
            return 1;
    }
}

// A control counts as a track bar only by its range, so Step moves only these, and Space toggles
// the rest.
bool IsTrackBar(OptionControl control) {
    return Maximum(control) > 1;
}

// None means the focused control is not a button, so Key goes on to its other checks.
OptionDialogRequest ButtonRequest(OptionControl control) {
    switch (control) {
        case OptionControl::Update:
            return OptionDialogRequest::Update;
        case OptionControl::Cancel:
            return OptionDialogRequest::Cancel;
        case OptionControl::Defaults:
            return OptionDialogRequest::Defaults;
        default:
            return OptionDialogRequest::None;
    }
}

// The field of `work` a check box or track bar edits (const or not), or null.
template <class Record>
auto FieldOf(Record& work, OptionControl control) -> decltype(&work.antialias) {
    // A template so Set and Value share it on a mutable or a const `work`. Every field returned
    // must have the same type as `antialias` (Set writes it through std::int32_t*). SpeakerColours
    // is absent and is handled by Set and Value directly.
    switch (control) {
        case OptionControl::Antialias:
            return &work.antialias;
        case OptionControl::Shadow:
            return &work.shadow;
        case OptionControl::Bold:
            return &work.bold;
        case OptionControl::Outline:
            return &work.outline;
        case OptionControl::TextSpeed:
            return &work.textSpeed;
        case OptionControl::AutoSpeedSilent:
            return &work.autoSpeedSilent;
        case OptionControl::AutoSpeedVoiced:
            return &work.autoSpeedVoiced;
        case OptionControl::AutoPage:
            return &work.autoPage;
        case OptionControl::ReadColourOn:
            return &work.readColourOn;
        case OptionControl::BgmVolume:
            return &work.bgmVolume;
        case OptionControl::SeVolume:
            return &work.seVolume;
        case OptionControl::VoiceVolume:
            return &work.voiceVolume;
        case OptionControl::BgmMute:
            return &work.bgmMute;
        case OptionControl::SeMute:
            return &work.seMute;
        case OptionControl::VoiceMute:
            return &work.voiceMute;
        case OptionControl::AllMute:
            return &work.allMute;
        case OptionControl::LowerMusicDuringVoice:
            return &work.lowerMusicDuringVoice;
        default:
            return nullptr;
    }
}

}  // namespace

// Duplicates are dropped across both lists. Names whose Shift-JIS form is not below kFontNameBytes
// are rejected.
std::vector<std::string> FontChoices(std::span<const std::string> windowsNamesUtf8,
                                     std::span<const platform::InstalledFace> installed) {
    std::vector<std::string> choices;
    const auto add = [&choices](std::string_view utf8) {
        if (utf8.empty() || utf8.front() == '@') return;
        const auto sjis = platform::Utf8ToSjis(utf8);
        if (!sjis || sjis->size() >= kFontNameBytes) return;
        if (std::ranges::find(choices, *sjis) == choices.end()) choices.push_back(*sjis);
    };
    for (const std::string& name : windowsNamesUtf8) add(name);
    // Only entries added after this count are sorted, so the Windows names keep their given order.
    // Example: Windows {"B","A"}, installed {"A","C"} gives B, A, C, and the installed "A" is
    // skipped as a duplicate.
    const auto windowsNames = static_cast<std::ptrdiff_t>(choices.size());
    for (const platform::InstalledFace& face : installed) {
        if (face.scalable) add(face.familyUtf8);
    }
    std::sort(choices.begin() + windowsNames, choices.end());
    return choices;
}

// The voice switch is captured before any edit so Update can report a change. FindFont needs
// `work` already assigned.
void COptionDialog::Open(const SystemData& record, int shown) {
    work = record;
    voiceSwitchAtOpen_ = record.voiceSwitch;
    speaker = -1;
    FindFont();
    ShowPage(shown);
}

void COptionDialog::ShowPage(int shown) {
    // Any page outside 1-3 shows page 1, and the focus always returns to the tabs.
    page = shown >= 1 && shown <= kOptionPages ? shown : 1;
    focus = OptionControl::Tabs;
}

// Clamping comes first, so Set(Bold, 5) stores 1. SpeakerColours is a byte field, so it is set
// before the FieldOf lookup.
void COptionDialog::Set(OptionControl control, int value) {
    value = std::clamp(value, 0, Maximum(control));
    if (control == OptionControl::SpeakerColours) {
        work.speakerColours = static_cast<std::uint8_t>(value);
        return;
    }
    std::int32_t* field = FieldOf(work, control);
    if (!field) return;
    *field = value;
    // Example: AllMute 1 sets all three mutes; unchecking BgmMute clears AllMute. Checking all
    // three singly never sets AllMute.
    if (control == OptionControl::AllMute) {
        work.bgmMute = work.seMute = work.voiceMute = value;
    } else if (value == 0 &&
               (control == OptionControl::BgmMute || control == OptionControl::SeMute ||
                control == OptionControl::VoiceMute)) {
        work.allMute = 0;
    }
}

// Buttons and lists have no field and read as 0.
int COptionDialog::Value(OptionControl control) const {
    if (control == OptionControl::SpeakerColours) return work.speakerColours;
    const std::int32_t* field = FieldOf(work, control);
    return field ? *field : 0;
}

// An out-of-range entry leaves both `font` and `fontName` unchanged.
void COptionDialog::SelectFont(int entry) {
    if (entry < 0 || entry >= static_cast<int>(fonts_.size())) return;
    font = entry;
    SetFieldText(work.fontName, fonts_[static_cast<std::size_t>(entry)]);
}

// A saved name missing from the list, such as a face no longer installed, gives -1 while
// `fontName` keeps it.
void COptionDialog::FindFont() {
    const auto at = std::ranges::find(fonts_, FieldText(work.fontName));
    font = at == fonts_.end() ? -1 : static_cast<int>(at - fonts_.begin());
}

void COptionDialog::SetSpeakerColour(int row, std::uint32_t colour) {
    if (row < 0 || row >= SpeakerRows()) return;
    // Only the low 24 bits are kept, so the top byte of a COLORREF is dropped.
    work.speakerColour[static_cast<std::size_t>(row)] = colour & 0xFFFFFF;
}

void COptionDialog::SetReadColour(std::uint32_t colour) {
    // Stored low byte first: 0x00336699 becomes {0x99, 0x66, 0x33}, and ReadColour rebuilds the
    // same value.
    work.readColour = {static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8),
                       static_cast<std::uint8_t>(colour >> 16)};
}

std::uint32_t COptionDialog::ReadColour() const {
    return work.readColour[0] | static_cast<std::uint32_t>(work.readColour[1]) << 8 |
           static_cast<std::uint32_t>(work.readColour[2]) << 16;
}

void COptionDialog::Defaults() {
    ApplySystemDataDefaults(work, true, speakers_);
    // The defaults may hold fewer speaker names, so a selection past the last row is dropped.
    if (speaker >= SpeakerRows()) speaker = -1;
    FindFont();
}

bool COptionDialog::Update(SystemData& record) const {
    record = work;
    // Compares with the value at Open, so toggling the switch and then back reports no change.
    return work.voiceSwitch != voiceSwitchAtOpen_;
}

int COptionDialog::SpeakerRows() const {
    // When no name is empty, the count is the whole array.
    const auto first = std::ranges::find_if(
        work.speakerName, [](const auto& name) { return FieldText(name).empty(); });
    return static_cast<int>(first - work.speakerName.begin());
}

std::span<const OptionControl> COptionDialog::FocusOrder() const {
    switch (page) {
        case 2:
            return kMessagePage;
        case 3:
            return kSoundPage;
        default:
            return kFontPage;
    }
}

// The next control of the page that can take the focus (the colour button only while the read
// colour is on).
void COptionDialog::MoveFocus(int step) {
    const std::span<const OptionControl> order = FocusOrder();
    const int count = static_cast<int>(order.size());
    auto at = static_cast<int>(std::ranges::find(order, focus) - order.begin());
    do {
        // The double modulo wraps both ways: at 0 with step -1 on the 9-entry font page gives 8.
        // The loop ends because every table holds controls other than the colour button.
        at = ((at + step) % count + count) % count;
    } while (order[static_cast<std::size_t>(at)] == OptionControl::ReadColourButton &&
             work.readColourOn == 0);
    focus = order[static_cast<std::size_t>(at)];
}

// The arrow keys on the focused control: the tabs turn the page, the lists move their selection,
// the track bars move by one.
void COptionDialog::Step(int step) {
    if (focus == OptionControl::Tabs) {
        // The tabs stop at the first and last page rather than wrap.
        page = std::clamp(page + step, 1, kOptionPages);
    } else if (focus == OptionControl::FontList) {
        SelectFont(std::clamp(font + step, 0, static_cast<int>(fonts_.size()) - 1));
    } else if (focus == OptionControl::SpeakerList) {
        // From no selection (-1), either arrow selects row 0.
        if (SpeakerRows() > 0) speaker = std::clamp(speaker + step, 0, SpeakerRows() - 1);
    } else if (IsTrackBar(focus)) {
        Set(focus, Value(focus) + step);
    }
}

// The colour chooser on the focused colour: the read colour's button, or the speaker selected.
std::optional<OptionDialogAction> COptionDialog::ColourChooser() const {
    // The action carries the row (0 for the read colour) and the current colour for the chooser to
    // start from.
    if (focus == OptionControl::ReadColourButton && work.readColourOn != 0)
        return OptionDialogAction{OptionDialogRequest::ChooseColour, focus, 0, ReadColour()};
    if (focus == OptionControl::SpeakerList && speaker >= 0 && speaker < SpeakerRows())
        return OptionDialogAction{OptionDialogRequest::ChooseColour, focus, speaker,
                                  work.speakerColour[static_cast<std::size_t>(speaker)]};
    return std::nullopt;
}

// Space and Return both try a button first, then the colour chooser. Space then toggles a check
// box, while Return otherwise asks for Update as a default button would. Esc cancels from any
// focus.
OptionDialogAction COptionDialog::Key(std::uint32_t key, bool shift) {
    switch (key) {
        case platform::VK_TAB:
            MoveFocus(shift ? -1 : 1);
            return {};
        case platform::VK_LEFT:
        case platform::VK_UP:
            Step(-1);
            return {};
        case platform::VK_RIGHT:
        case platform::VK_DOWN:
            Step(1);
            return {};
        case platform::VK_SPACE:
            if (ButtonRequest(focus) != OptionDialogRequest::None) return {ButtonRequest(focus)};
            if (const auto chooser = ColourChooser()) return *chooser;
            // The toggle goes through Set, so the mute links apply.
            if (!IsTrackBar(focus) &&
                (FieldOf(work, focus) || focus == OptionControl::SpeakerColours))
                Set(focus, Value(focus) == 0 ? 1 : 0);
            return {};
        case platform::VK_RETURN:
            if (ButtonRequest(focus) != OptionDialogRequest::None) return {ButtonRequest(focus)};
            if (const auto chooser = ColourChooser()) return *chooser;
            return {OptionDialogRequest::Update};
        case platform::VK_ESCAPE:
            return {OptionDialogRequest::Cancel};
        default:
            return {};
    }
}

}  // namespace persist
