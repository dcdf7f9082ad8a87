/*
 * Draws the save or load dialog with Dear ImGui each frame. On the left are the slot table with
 * its page arrows and sort options. On the right are the place for the selected slot's thumbnail,
 * its comment, colour and delete controls, and below them Confirm and Back. Each widget that fires
 * overwrites a single SaveDialogAction, so the last one drawn in a frame wins. The face itself
 * edits only the view's comment buffer and where the thumbnail goes.
 */
#include "platform/SaveDialogUi.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>

namespace platform {
namespace {

const ImVec2 kWindowAt{30, 24};
const ImVec2 kWindowSize{740, 552};
constexpr float kListWidth = 420;
constexpr float kListHeight = 300;
constexpr int kThumbnailWidth = 128;
constexpr int kThumbnailHeight = 96;
// Index 0..3 is the sort key sent as `value` and compared with view.sortKey; kSortTips follows the
// same order.
constexpr const char* kSortNames[] = {"番号", "ｼｽﾃﾑ時間", "重要度", "色"};
constexpr const char* kSortTips[] = {"番号順に並び替え", "日付順に並び替え", "重要度順に並び替え",
                                     "設定色順に並び替え"};

ImU32 RowColour(std::uint32_t colourRef) {
    return IM_COL32(colourRef & 0xFF, (colourRef >> 8) & 0xFF, (colourRef >> 16) & 0xFF, 255);
}

// Black text on light slot colours, white on dark ones.
ImU32 TextColour(std::uint32_t colourRef) {
    const std::uint32_t r = colourRef & 0xFF, g = (colourRef >> 8) & 0xFF,
                        b = (colourRef >> 16) & 0xFF;
    // Brightness uses weights of 299, 587 and 114 per mille against 128 x 1000. Pure blue 0xFF0000
    // gives 255 x 114 = 29070, so white text; yellow 0x00FFFF gives 255 x 886 = 225930, so black.
    return r * 299 + g * 587 + b * 114 < 128000 ? IM_COL32_WHITE : IM_COL32_BLACK;
}

void Tip(const char* text) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", text);
}

void SlotList(SaveDialogView& view, SaveDialogAction& action) {
    constexpr ImGuiTableFlags kFlags =
        ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY;
    // When BeginTable returns false nothing is drawn, and EndTable is skipped as ImGui requires.
    if (!ImGui::BeginTable("slots", 3, kFlags, ImVec2(kListWidth, kListHeight))) return;
    ImGui::TableSetupColumn("NO", ImGuiTableColumnFlags_WidthFixed, 50 + 30);
    ImGui::TableSetupColumn("ｾｰﾌﾞ日付", ImGuiTableColumnFlags_WidthFixed, 115);
    ImGui::TableSetupColumn("ｼﾅﾘｵ名", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableHeadersRow();
    for (int i = 0; i < static_cast<int>(view.rows.size()); ++i) {
        const SaveDialogRow& row = view.rows[static_cast<std::size_t>(i)];
        ImGui::PushID(i);
        ImGui::TableNextRow();
        ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg0, RowColour(row.colour));
        ImGui::PushStyleColor(ImGuiCol_Text, TextColour(row.colour));
        ImGui::TableSetColumnIndex(0);
        bool important = row.important;
        // A local copy, so the row's flag changes only through the logic; clicks on empty slots
        // send nothing.
        if (ImGui::Checkbox("##important", &important) && row.used)
            action = {SaveDialogRequest::Importance, i, 0};
        ImGui::SameLine();
        char number[16];
        std::snprintf(number, sizeof number, "%d", row.slot);
        // SpanAllColumns lets a click anywhere on the row select it. The request carries the row
        // index i, not row.slot.
        if (ImGui::Selectable(number, view.selected == i, ImGuiSelectableFlags_SpanAllColumns))
            action = {SaveDialogRequest::Select, i, 0};
        ImGui::TableSetColumnIndex(1);
        ImGui::TextUnformatted(row.dateUtf8.c_str());
        ImGui::TableSetColumnIndex(2);
        ImGui::TextUnformatted(row.sceneUtf8.c_str());
        ImGui::PopStyleColor();
        ImGui::PopID();
    }
    ImGui::EndTable();
}

void PagesAndSort(SaveDialogView& view, SaveDialogAction& action) {
    // Pages are 0-based in requests and shown 1-based, so page 0 of 3 reads "1 / 3". The arrows
    // request nothing past either end.
    if (ImGui::ArrowButton("##previous", ImGuiDir_Left) && view.page > 0)
        action = {SaveDialogRequest::Page, view.page - 1, 0};
    ImGui::SameLine();
    ImGui::Text("%d / %d", view.page + 1, view.pages);
    ImGui::SameLine();
    if (ImGui::ArrowButton("##next", ImGuiDir_Right) && view.page + 1 < view.pages)
        action = {SaveDialogRequest::Page, view.page + 1, 0};
    for (int key = 0; key < 4; ++key) {
        if (key > 0) ImGui::SameLine();
        if (ImGui::RadioButton(kSortNames[key], view.sortKey == key))
            action = {SaveDialogRequest::SortKey, key, 0};
        Tip(kSortTips[key]);
    }
    bool descending = view.descending;
    // The direction is reported as 1 for descending and 0 for ascending, while view.descending
    // itself stays as it was.
    if (ImGui::Checkbox("降順", &descending))
        action = {SaveDialogRequest::SortDirection, descending ? 1 : 0, 0};
}

void ColourChooser(SaveDialogView& view, SaveDialogAction& action) {
    // Static, so the picker keeps the colour being edited across the frames the modal stays open.
    static float colour[3] = {1, 1, 1};
    // The short-circuit checks view.selected before it is used as an index.
    const bool used = view.selected >= 0 && view.rows[static_cast<std::size_t>(view.selected)].used;
    ImGui::BeginDisabled(!used);
    if (ImGui::Button("色")) {
        // Reached only while the button is enabled, so view.selected names a used row here.
        const std::uint32_t c = view.rows[static_cast<std::size_t>(view.selected)].colour;
        colour[0] = static_cast<float>(c & 0xFF) / 255.0f;
        colour[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
        colour[2] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
        ImGui::OpenPopup("色の設定");
    }
    ImGui::EndDisabled();
    Tip("データの色を設定");
    // The modal is drawn on every frame it is open; otherwise the function ends here.
    if (!ImGui::BeginPopupModal("色の設定", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::ColorPicker3("##colour", colour, ImGuiColorEditFlags_DisplayRGB);
    if (ImGui::Button("OK")) {
        const auto channel = [](float v) {
            return static_cast<std::uint32_t>(std::lround(v * 255.0f));
        };
        // The colour goes in the third field as a COLORREF. For example, picker values 0.5, 0, 1
        // pack to 128 | 0 << 8 | 255 << 16 = 0x00FF0080.
        action = {SaveDialogRequest::Colour, 0,
                  channel(colour[0]) | channel(colour[1]) << 8 | channel(colour[2]) << 16};
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    // Cancel closes the popup without any request.
    if (ImGui::Button("キャンセル")) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void SelectedSlot(SaveDialogView& view, SaveDialogAction& action) {
    // The thumbnail is not drawn here. Its screen position goes to the view, and a 128 x 96 Dummy
    // reserves the space for the caller to paint into.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    view.thumbnailX = static_cast<int>(at.x);
    view.thumbnailY = static_cast<int>(at.y);
    ImGui::Dummy(ImVec2(kThumbnailWidth, kThumbnailHeight));
    const bool used = view.selected >= 0 && view.rows[static_cast<std::size_t>(view.selected)].used;
    ImGui::BeginDisabled(!used);
    // Edits view.comment in place; ImGui treats its size() as the whole capacity, terminator
    // included.
    ImGui::InputTextMultiline("##comment", view.comment.data(), view.comment.size(),
                              ImVec2(250, 120));
    Tip("コメント入力領域");
    // The request carries no text; the logic reads the edited view.comment.
    if (ImGui::Button("コメントを決定")) action = {SaveDialogRequest::Comment, 0, 0};
    Tip("コメントを決定");
    ImGui::EndDisabled();
    // Called outside the disabled blocks because ColourChooser disables its own button, and its
    // modal stays usable that way.
    ColourChooser(view, action);
    ImGui::BeginDisabled(!used);
    if (ImGui::Button("選択中のデータを削除")) action = {SaveDialogRequest::Delete, 0, 0};
    ImGui::EndDisabled();
    Tip("選択中のデータを削除");
}

}  // namespace

SaveDialogAction BuildSaveDialog(SaveDialogView& view) {
    SaveDialogAction action;
    ImGui::SetNextWindowPos(kWindowAt);
    ImGui::SetNextWindowSize(kWindowSize);
    const char* title =
        view.saving ? "セーブするファイルを選択して下さい" : "ロードするファイルを選択して下さい";
    // No open flag is passed, so the window has no title-bar close button and Back is the way out.
    ImGui::Begin(title, nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoSavedSettings);
    ImGui::BeginGroup();
    SlotList(view, action);
    PagesAndSort(view, action);
    ImGui::EndGroup();
    ImGui::SameLine();
    ImGui::BeginGroup();
    SelectedSlot(view, action);
    ImGui::EndGroup();
    ImGui::Separator();
    // Confirm is enabled whatever the selection; the logic decides what it does.
    if (ImGui::Button(view.saving ? "セーブ" : "ロード", ImVec2(120, 0)))
        action = {SaveDialogRequest::Confirm, 0, 0};
    Tip(view.saving ? "データを保存\nデータを保存してゲームに戻る"
                    : "データを読込\nデータを読込む");
    ImGui::SameLine();
    if (ImGui::Button("戻る", ImVec2(120, 0))) action = {SaveDialogRequest::Back, 0, 0};
    Tip("戻る");
    ImGui::End();
    return action;
}

}  // namespace platform
