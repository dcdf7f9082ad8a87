#pragma once
// The option dialog's face (dialog 109 with its pages 110-112), drawn with Dear ImGui inside the
// game's frame: the tabs, the font list with its switches and the place of the preview, the
// speakers' colours, the text and auto-page speeds, the read colour, the volumes and mutes, the
// three buttons and every tooltip. It only shows the view and reports what the player asked for;
// the dialog's logic decides. Texts are UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The controls that hold a setting, and those the keyboard focus can rest on.
enum class OptionControl {
    Tabs,
    FontList,
    Antialias,
    Shadow,
    Bold,
    Outline,
    SpeakerColours,
    SpeakerList,
    TextSpeed,
    AutoSpeedSilent,
    AutoSpeedVoiced,
    AutoPage,
    ReadColourOn,
    ReadColourButton,
    BgmVolume,
    BgmMute,
    SeVolume,
    SeMute,
    VoiceVolume,
    VoiceMute,
    AllMute,
    LowerMusicDuringVoice,
    Update,
    Cancel,
    Defaults,
};

enum class OptionDialogRequest {
    None,
    Page,           // value: the page (1 font, 2 message, 3 sound)
    Font,           // value: the entry of the font list
    Speaker,        // value: the speaker's row selected
    Set,            // control: a check box (value 0 or 1) or a track bar (its value)
    SpeakerColour,  // value: the speaker's row; colour: the chosen colour
    ReadColour,     // colour: the chosen colour
    // The colour chooser is to open on `colour` for the read colour or (control SpeakerList) the
    // speaker of row `value`.
    ChooseColour,
    Update,
    Cancel,
    Defaults,
};

struct OptionDialogAction {
    OptionDialogRequest request = OptionDialogRequest::None;
    OptionControl control = OptionControl::Tabs;
    int value = 0;
    std::uint32_t colour = 0;  // COLORREF, 0x00BBGGRR
};

struct OptionSpeakerRow {
    std::string nameUtf8;
    std::uint32_t colour = 0;  // COLORREF
};

struct OptionDialogView {
    int page = 1;
    OptionControl focus = OptionControl::Tabs;
    // Font page.
    std::vector<std::string> fontsUtf8;
    int font = -1;  // the entry selected, or -1
    bool antialias = false, shadow = false, bold = false, outline = false;
    int previewWidth = 0, previewHeight = 0;
    int previewX = -1, previewY = -1;  // set by the face: where the preview picture goes
    // Message page.
    bool speakerColours = false;
    std::vector<OptionSpeakerRow> speakers;
    int speaker = -1;  // the row selected, or -1
    int textSpeed = 0, autoSpeedSilent = 0, autoSpeedVoiced = 0;
    bool autoPage = false, readColourOn = false;
    std::uint32_t readColour = 0;  // COLORREF
    // Sound page.
    int bgmVolume = 0, seVolume = 0, voiceVolume = 0;
    bool bgmMute = false, seMute = false, voiceMute = false, allMute = false;
    bool lowerMusicDuringVoice = false;
    // The colour chooser asked for from the keyboard (ChooseColour), and the keyboard in it:
    // 1 confirms, -1 closes. The face tells whether the chooser shows.
    std::optional<OptionDialogAction> openChooser;
    int chooserKey = 0;
    bool chooserOpen = false;
};

// The dialog's window at its place over the frame; call inside InFrameUi::Draw.
OptionDialogAction BuildOptionDialog(OptionDialogView& view);

}  // namespace platform
