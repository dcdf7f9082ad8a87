#pragma once
// The option dialog's logic (dialog 109 "オプション設定"): it works on `work`, a full copy of the
// system data record, through the controls of its three pages, and gives the record back only on
// "更新". "初期値" resets `work` (keeping the progress part), and the mutes follow their linked
// rules. The keyboard moves a focus through the page's controls as a Windows dialog does. No
// drawing here: the face (platform::BuildOptionDialog) shows a view of it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "persist/SystemDataRecord.h"
#include "platform/FontList.h"
#include "platform/OptionDialogUi.h"

namespace persist {

inline constexpr int kOptionPages = 3;  // font, message, sound

// The font page's list, Shift-JIS: the Windows names first, then each installed family once in
// byte order; never a name that begins with "@" (a vertical face), a face that is not scalable, nor
// a name the record cannot hold (not Shift-JIS, or longer than the field).
std::vector<std::string> FontChoices(std::span<const std::string> windowsNamesUtf8,
                                     std::span<const platform::InstalledFace> installed);

class COptionDialog {
  public:
    // The speaker table "初期値" takes names and colours from.
    void SetSpeakers(SpeakerTable speakers) { speakers_ = std::move(speakers); }
    // The font list shown (FontChoices).
    void SetFonts(std::vector<std::string> fonts) { fonts_ = std::move(fonts); }

    // Copies the record into `work` and shows `page` (1-3; any other page shows the first).
    void Open(const SystemData& record, int page);
    void ShowPage(int page);
    // A check box (0 or 1) or a track bar (clamped to its range): the setting in `work`. The
    // mutes follow their rules: unchecking one clears "全ｻｳﾝﾄﾞﾐｭｰﾄ"; checking or unchecking that
    // sets or clears all three.
    void Set(platform::OptionControl control, int value);
    // The setting a check box or track bar shows (0 for other controls).
    int Value(platform::OptionControl control) const;
    // An entry of the font list becomes `fontName`.
    void SelectFont(int entry);
    void SetSpeakerColour(int row, std::uint32_t colour);
    void SetReadColour(std::uint32_t colour);  // COLORREF
    std::uint32_t ReadColour() const;          // COLORREF
    // "初期値": the defaults in `work`, the progress part kept; the page stays.
    void Defaults();
    // "更新": `work` over the record. True when the field at offset 10736 differs from what the
    // record held when the dialog opened (the playing voices are then stopped).
    bool Update(SystemData& record) const;
    // The speaker list's rows: the names up to the first empty one.
    int SpeakerRows() const;
    // A key of the dialog (a Windows key code, released or held): the focus moves, a control
    // changes, or the action a button or Enter and Esc ask for (Enter or Space on the read
    // colour's button or a selected speaker opens the colour chooser on its colour).
    platform::OptionDialogAction Key(std::uint32_t key, bool shift);
    // The controls the focus visits on the page shown, in order.
    std::span<const platform::OptionControl> FocusOrder() const;

    SystemData work;
    int page = 1;
    platform::OptionControl focus = platform::OptionControl::Tabs;
    int speaker = -1;  // the speaker row selected, or -1
    int font = -1;     // the font entry equal to `fontName`, or -1
    const std::vector<std::string>& Fonts() const { return fonts_; }

  private:
    std::optional<platform::OptionDialogAction> ColourChooser() const;
    void MoveFocus(int step);
    void Step(int step);
    void FindFont();

    SpeakerTable speakers_;
    std::vector<std::string> fonts_;
    std::int32_t voiceSwitchAtOpen_ = 0;
};

}  // namespace persist
