#pragma once
// The save dialog's face (dialog 114), drawn with Dear ImGui inside the game's frame: the list of
// slots with its three columns, slot colours and importance check boxes, its pages, the four
// sort keys and the direction, the selected slot's comment, the colour chooser and the buttons
// with their tooltips. It only shows the view and reports what the player asked for; the game
// decides. Texts are UTF-8.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct SaveDialogRow {
    int slot = 0;
    std::string dateUtf8;
    std::string sceneUtf8;
    std::uint32_t colour = 0xFFFFFF;  // COLORREF, 0x00BBGGRR
    bool used = false;
    bool important = false;
};

enum class SaveDialogRequest {
    None,
    Select,         // value: the row
    Page,           // value: the page
    SortKey,        // value: 0 number, 1 date, 2 importance, 3 colour
    SortDirection,  // value: 1 descending
    Importance,     // value: the row whose check box was clicked
    Comment,        // the edited comment is to be stored
    Colour,         // colour: the chosen colour
    Delete,
    Confirm,  // the main button: save or load the selected slot
    Back,
};

struct SaveDialogAction {
    SaveDialogRequest request = SaveDialogRequest::None;
    int value = 0;
    std::uint32_t colour = 0;
};

struct SaveDialogView {
    bool saving = true;
    std::vector<SaveDialogRow> rows;  // the page shown
    int page = 0;
    int pages = 1;
    int sortKey = 0;
    bool descending = false;
    int selected = -1;                // a row of the page, or -1
    std::array<char, 600> comment{};  // the selected slot's comment, edited in place
    int thumbnailX = -1;              // set by the dialog: where the 128 x 96 thumbnail goes
    int thumbnailY = -1;
};

// The dialog's window at its place over the frame; call inside InFrameUi::Draw.
SaveDialogAction BuildSaveDialog(SaveDialogView& view);

}  // namespace platform
