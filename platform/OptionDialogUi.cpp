/*
 * Draws the option dialog with Dear ImGui once per frame and turns the player's clicks into one
 * OptionDialogAction. Each widget that fires overwrites `action`, so the last one drawn in a frame
 * wins. BuildOptionDialog lays out the tabs, the page picked by view.page, the colour chooser and
 * the buttons, in that order. Check boxes and sliders edit the view's fields in place. The face
 * also writes back where the preview goes and whether the chooser shows. The chooser's colour
 * lives in one file-scope Chooser, which the pages fill and ColourChooser draws later in the same
 * frame.
 */
#include "platform/OptionDialogUi.h"

#include <imgui.h>

#include <cmath>

namespace platform {
namespace {

// The window is pinned at this place and size every frame, and BuildOptionDialog also forbids
// moving and resizing it.
const ImVec2 kWindowAt{130, 70};
const ImVec2 kWindowSize{540, 430};
constexpr float kPageHeight = 330;
constexpr float kTrackWidth = 260;
// Indexed by page - 1, so page 1 is the first entry.
constexpr const char* kTabs[] = {"フォント", "メッセージ", "サウンド"};
const ImU32 kFocusColour = IM_COL32(0, 90, 220, 255);

// The colour chooser's state while it is open: the colour edited and whose it is.
struct Chooser {
    // Components in 0..1, as ColorPicker3 edits them, filled from a COLORREF by OpenChooser.
    float colour[3] = {1, 1, 1};
    int speaker = -1;  // the speaker's row, or -1 for the read colour
    // A one-shot request: ColourChooser turns it into OpenPopup and clears it, so each request
    // opens the popup once.
    bool open = false;
};
// Kept at file scope so the edited colour survives between frames while the modal stays open.
Chooser chooser;

// Unpacks a COLORREF (0x00BBGGRR) with red in the low byte. For example, 0x000080FF gives red
// 0xFF, green 0x80, blue 0x00, fully opaque.
ImU32 Colour(std::uint32_t colourRef) {
    return IM_COL32(colourRef & 0xFF, (colourRef >> 8) & 0xFF, (colourRef >> 16) & 0xFF, 255);
}

void Tip(const char* text) {
    // AllowWhenDisabled lets tooltips show on controls inside BeginDisabled, such as the read
    // colour button.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", text);
}

// The keyboard focus drawn around the last item.
void MarkFocus(const OptionDialogView& view, OptionControl control) {
    // Draws nothing unless this control holds the keyboard focus.
    if (view.focus != control) return;
    // The item's rectangle is grown by 2 pixels on each side and outlined 2 pixels thick, so the
    // frame sits around the control rather than over it.
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddRect(ImVec2(a.x - 2, a.y - 2), ImVec2(b.x + 2, b.y + 2),
                                        kFocusColour, 0, 0, 2);
}

void CheckBox(OptionDialogView& view, OptionDialogAction& action, const char* label, bool& value,
              OptionControl control, const char* tip) {
    // ImGui has already flipped `value` in the view when Checkbox returns true, and the request
    // reports the new state as 1 or 0.
    if (ImGui::Checkbox(label, &value)) action = {OptionDialogRequest::Set, control, value ? 1 : 0};
    Tip(tip);
    MarkFocus(view, control);
}

void TrackBar(OptionDialogView& view, OptionDialogAction& action, const char* id, int& value,
              int maximum, OptionControl control, const char* tip) {
    ImGui::SetNextItemWidth(kTrackWidth);
    // AlwaysClamp keeps typed-in values (Ctrl+click) inside 0..maximum. A Set request goes out on
    // every frame the value changes while dragging.
    if (ImGui::SliderInt(id, &value, 0, maximum, "%d", ImGuiSliderFlags_AlwaysClamp))
        action = {OptionDialogRequest::Set, control, value};
    Tip(tip);
    MarkFocus(view, control);
}

// Each byte of the COLORREF becomes 0..1, so 0x80 gives 128/255, about 0.502. The popup itself
// opens when ColourChooser next runs.
void OpenChooser(std::uint32_t colourRef, int speaker) {
    chooser.colour[0] = static_cast<float>(colourRef & 0xFF) / 255.0f;
    chooser.colour[1] = static_cast<float>((colourRef >> 8) & 0xFF) / 255.0f;
    chooser.colour[2] = static_cast<float>((colourRef >> 16) & 0xFF) / 255.0f;
    chooser.speaker = speaker;
    chooser.open = true;
}

// The colour chooser: a small picker that starts on the colour it was opened with. Enter and Esc
// (from the view) work as its buttons.
void ColourChooser(OptionDialogView& view, OptionDialogAction& action) {
    // A keyboard request from the logic: control SpeakerList means `value` is the speaker's row,
    // and anything else means the read colour. Resetting it makes the request one-shot.
    if (view.openChooser) {
        const bool speaker = view.openChooser->control == OptionControl::SpeakerList;
        OpenChooser(view.openChooser->colour, speaker ? view.openChooser->value : -1);
        view.openChooser.reset();
    }
    if (chooser.open) {
        ImGui::OpenPopup("色の設定");
        chooser.open = false;
    }
    // The key is taken and cleared every frame, so a confirm or close sent while the popup is not
    // open is dropped, not kept for later.
    const int key = view.chooserKey;
    view.chooserKey = 0;
    // Reported back so the logic knows whether its Enter and Esc belong to the chooser.
    view.chooserOpen =
        ImGui::BeginPopupModal("色の設定", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    if (!view.chooserOpen) return;
    ImGui::ColorPicker3("##colour", chooser.colour, ImGuiColorEditFlags_DisplayRGB);
    if (ImGui::Button("OK", ImVec2(90, 0)) || key == 1) {
        // Rounds each 0..1 component back to a byte: 0.5 becomes lround(127.5) = 128, and 1.0
        // becomes 255.
        const auto channel = [](float v) {
            return static_cast<std::uint32_t>(std::lround(v * 255.0f));
        };
        const std::uint32_t colour = channel(chooser.colour[0]) | channel(chooser.colour[1]) << 8 |
                                     channel(chooser.colour[2]) << 16;
        // A non-negative row means the chooser was opened for a speaker, and that row goes in
        // `value`. -1 means the read colour.
        action = chooser.speaker >= 0
                     ? OptionDialogAction{OptionDialogRequest::SpeakerColour,
                                          OptionControl::SpeakerList, chooser.speaker, colour}
                     : OptionDialogAction{OptionDialogRequest::ReadColour,
                                          OptionControl::ReadColourButton, 0, colour};
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    // Esc (key -1) acts like this button: the popup closes and no request is sent.
    if (ImGui::Button("キャンセル", ImVec2(90, 0)) || key == -1) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void Tabs(OptionDialogView& view, OptionDialogAction& action) {
    ImGui::BeginGroup();
    for (int page = 1; page <= 3; ++page) {
        if (page > 1) ImGui::SameLine();
        // A click only requests the page; view.page changes only when the logic sets it.
        if (ImGui::Selectable(kTabs[page - 1], view.page == page, 0, ImVec2(110, 0)))
            action = {OptionDialogRequest::Page, OptionControl::Tabs, page};
    }
    ImGui::EndGroup();
    // Called after EndGroup, so the focus frame surrounds all three tabs together.
    MarkFocus(view, OptionControl::Tabs);
    ImGui::Separator();
}

void FontPage(OptionDialogView& view, OptionDialogAction& action) {
    if (ImGui::BeginListBox("##fonts", ImVec2(260, 150))) {
        for (int i = 0; i < static_cast<int>(view.fontsUtf8.size()); ++i) {
            // The index as ID keeps entries apart even when two fonts share a name.
            ImGui::PushID(i);
            const bool selected = view.font == i;
            if (ImGui::Selectable(view.fontsUtf8[static_cast<std::size_t>(i)].c_str(), selected))
                action = {OptionDialogRequest::Font, OptionControl::FontList, i};
            // Keeps the selected entry scrolled into view while the keyboard moves through the
            // list.
            if (selected && view.focus == OptionControl::FontList) ImGui::SetScrollHereY();
            ImGui::PopID();
        }
        ImGui::EndListBox();
    }
    Tip("フォントのタイプ設定です。");
    MarkFocus(view, OptionControl::FontList);
    ImGui::SameLine();
    ImGui::BeginGroup();
    CheckBox(view, action, "ｱﾝﾁｴｲﾘｱｽ", view.antialias, OptionControl::Antialias,
             "文字のアンチエイリアス設定です。");
    CheckBox(view, action, "影付き", view.shadow, OptionControl::Shadow, "文字の影付設定です。");
    CheckBox(view, action, "太字", view.bold, OptionControl::Bold, "文字の太字設定です。");
    CheckBox(view, action, "縁付き", view.outline, OptionControl::Outline,
             "文字の縁取り設定です。");
    ImGui::EndGroup();
    // The preview is not drawn here. Its screen position goes to the view, and a Dummy of
    // previewWidth by previewHeight reserves the space for the caller to paint into.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    view.previewX = static_cast<int>(at.x);
    view.previewY = static_cast<int>(at.y);
    ImGui::Dummy(
        ImVec2(static_cast<float>(view.previewWidth), static_cast<float>(view.previewHeight)));
    Tip("設定フォントの表示領域です。");
}

void SpeakerList(OptionDialogView& view, OptionDialogAction& action) {
    // ScrollY with TableSetupScrollFreeze(0, 1) keeps the header row fixed while the speakers
    // scroll.
    constexpr ImGuiTableFlags kFlags =
        ImGuiTableFlags_Borders | ImGuiTableFlags_ScrollY | ImGuiTableFlags_SizingFixedFit;
    if (ImGui::BeginTable("speakers", 1, kFlags, ImVec2(290, 110))) {
        ImGui::TableSetupColumn("キャラクター", ImGuiTableColumnFlags_WidthFixed, 270);
        ImGui::TableSetupScrollFreeze(0, 1);
        ImGui::TableHeadersRow();
        for (int i = 0; i < static_cast<int>(view.speakers.size()); ++i) {
            const OptionSpeakerRow& row = view.speakers[static_cast<std::size_t>(i)];
            ImGui::PushID(i);
            ImGui::TableNextRow();
            // The row background is the complement of the speaker's colour, so the text stays
            // readable: red 0x0000FF gives 0xFFFF00, which is cyan.
            ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg0, Colour(~row.colour & 0xFFFFFF));
            ImGui::TableSetColumnIndex(0);
            ImGui::PushStyleColor(ImGuiCol_Text, Colour(row.colour));
            // AllowDoubleClick makes Selectable report the second click as well. That click still
            // sends the Speaker request and also opens the chooser on the row's colour.
            if (ImGui::Selectable(row.nameUtf8.c_str(), view.speaker == i,
                                  ImGuiSelectableFlags_AllowDoubleClick)) {
                action = {OptionDialogRequest::Speaker, OptionControl::SpeakerList, i};
                if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) OpenChooser(row.colour, i);
            }
            ImGui::PopStyleColor();
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    Tip("キャラクター別セリフ色の設定です。");
    MarkFocus(view, OptionControl::SpeakerList);
}

void MessagePage(OptionDialogView& view, OptionDialogAction& action) {
    CheckBox(view, action, "キャラクター別セリフ色", view.speakerColours,
             OptionControl::SpeakerColours, "キャラクター別セリフ色適用の設定です。");
    SpeakerList(view, action);
    ImGui::TextUnformatted("テキスト速度");
    TrackBar(view, action, "##text", view.textSpeed, 10, OptionControl::TextSpeed,
             "テキスト表示速度の設定です。");
    ImGui::TextUnformatted("自動改頁音声なし速度");
    TrackBar(view, action, "##silent", view.autoSpeedSilent, 10, OptionControl::AutoSpeedSilent,
             "音声なし自動改頁速度の設定です。");
    ImGui::TextUnformatted("自動改頁音声あり速度");
    TrackBar(view, action, "##voiced", view.autoSpeedVoiced, 10, OptionControl::AutoSpeedVoiced,
             "音声あり自動改頁速度の設定です。");
    CheckBox(view, action, "自動改頁", view.autoPage, OptionControl::AutoPage,
             "自動改頁の設定です。");
    CheckBox(view, action, "既読色の設定", view.readColourOn, OptionControl::ReadColourOn,
             "既読色表示の設定です。");
    ImGui::SameLine();
    // The colour button and its swatch are disabled while the read colour is switched off.
    ImGui::BeginDisabled(!view.readColourOn);
    if (ImGui::Button("色...")) OpenChooser(view.readColour, -1);
    Tip("既読色の設定です。");
    MarkFocus(view, OptionControl::ReadColourButton);
    ImGui::SameLine();
    const ImU32 c = Colour(view.readColour);
    ImGui::ColorButton("##read", ImGui::ColorConvertU32ToFloat4(c), ImGuiColorEditFlags_NoTooltip,
                       ImVec2(40, 0));
    ImGui::EndDisabled();
}

// One group's volume (0 loudest at the left, 100 at the right) and mute.
void Volume(OptionDialogView& view, OptionDialogAction& action, const char* name, const char* id,
            int& volume, OptionControl volumeControl, const char* volumeTip, bool& mute,
            OptionControl muteControl, const char* muteTip) {
    // The group's ID scope keeps the three groups' "##volume" and mute widgets apart.
    ImGui::PushID(id);
    ImGui::TextUnformatted(name);
    ImGui::TextUnformatted("大");
    ImGui::SameLine();
    // Range 0..100, with 大 to the left of the slider and 小 to its right.
    TrackBar(view, action, "##volume", volume, 100, volumeControl, volumeTip);
    ImGui::SameLine();
    ImGui::TextUnformatted("小");
    ImGui::SameLine();
    CheckBox(view, action, "ﾐｭｰﾄ", mute, muteControl, muteTip);
    ImGui::PopID();
}

void SoundPage(OptionDialogView& view, OptionDialogAction& action) {
    Volume(view, action, "ＢＧＭ", "bgm", view.bgmVolume, OptionControl::BgmVolume,
           "ＢＧＭのボリューム設定です。", view.bgmMute, OptionControl::BgmMute,
           "ＢＧＭのミュート設定です。");
    Volume(view, action, "効果音", "se", view.seVolume, OptionControl::SeVolume,
           "効果音のボリューム設定です。", view.seMute, OptionControl::SeMute,
           "効果音のミュート設定です。");
    Volume(view, action, "音声", "voice", view.voiceVolume, OptionControl::VoiceVolume,
           "音声のボリューム設定です。", view.voiceMute, OptionControl::VoiceMute,
           "音声のミュート設定です。");
    ImGui::Spacing();
    CheckBox(view, action, "全ｻｳﾝﾄﾞﾐｭｰﾄ", view.allMute, OptionControl::AllMute,
             "サウンド全体のミュート設定です。");
    CheckBox(view, action, "音声再生中はBGMの音量を下げる", view.lowerMusicDuringVoice,
             OptionControl::LowerMusicDuringVoice, "音声が再生中はＢＧＭの音量を下げる。");
}

void Buttons(OptionDialogView& view, OptionDialogAction& action) {
    constexpr struct {
        const char* label;
        OptionDialogRequest request;
        OptionControl control;
    } kButtons[] = {{"更新", OptionDialogRequest::Update, OptionControl::Update},
                    {"取り消し", OptionDialogRequest::Cancel, OptionControl::Cancel},
                    {"初期値", OptionDialogRequest::Defaults, OptionControl::Defaults}};
    for (const auto& b : kButtons) {
        // Update starts the row, and the other two buttons follow on the same line.
        if (b.control != OptionControl::Update) ImGui::SameLine();
        if (ImGui::Button(b.label, ImVec2(110, 0))) action = {b.request, b.control};
        MarkFocus(view, b.control);
    }
}

}  // namespace

OptionDialogAction BuildOptionDialog(OptionDialogView& view) {
    OptionDialogAction action;
    ImGui::SetNextWindowPos(kWindowAt);
    ImGui::SetNextWindowSize(kWindowSize);
    bool open = true;
    ImGui::Begin("オプション設定", &open,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoSavedSettings);
    Tabs(view, action);
    ImGui::BeginChild("page", ImVec2(0, kPageHeight));
    // Any page other than 2 or 3 shows the font page, including out-of-range values.
    switch (view.page) {
        case 2:
            MessagePage(view, action);
            break;
        case 3:
            SoundPage(view, action);
            break;
        default:
            FontPage(view, action);
            break;
    }
    // Drawn after the page, so a chooser opened by a double click or the colour button pops up in
    // the same frame.
    ColourChooser(view, action);
    ImGui::EndChild();
    ImGui::Separator();
    Buttons(view, action);
    ImGui::End();
    // Closing the window with its title-bar button counts as Cancel and overrides any other
    // request of the frame.
    if (!open) action = {OptionDialogRequest::Cancel, OptionControl::Cancel};
    return action;
}

}  // namespace platform
