// The option dialog's logic without its face: it edits a copy of the system data record and gives
// it back only on "更新", "初期値" resets the copy, the mutes follow their linked rules, the
// speaker list stops at the first empty name, the font list offers only faces the game can use, and
// the keyboard works the pages as a Windows dialog does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persist/OptionDialog.h"
#include "platform/Sjis.h"
#include "platform/WinDefs.h"
#include "res/Text.h"

namespace {

using persist::COptionDialog;
using persist::SystemData;
using platform::OptionControl;
using platform::OptionDialogRequest;

// A record far from the defaults, with progress that a reset keeps.
SystemData PlayedRecord() {
    // Starts from the defaults so that only the fields set below differ; extraFlags and variables
    // are the progress that Defaults must leave alone.
    SystemData record;
    persist::ApplySystemDataDefaults(record, false, {});
    persist::SetFieldText(record.fontName, "IPAMincho");
    record.textSpeed = 9;
    record.bgmVolume = 40;
    record.seMute = 1;
    record.voiceSwitch = 1;
    record.extraFlags[3] = 7;
    record.variables[10] = 42;
    return record;
}

TEST(OptionDialogTest, DefaultsThenCancelLeaveTheRecordAndDefaultsThenUpdateKeepProgress) {
    // before stays untouched for the comparison that follows Defaults.
    const SystemData before = PlayedRecord();
    SystemData record = before;
    COptionDialog dialog;
    // The speakers given to SetSpeakers are what Defaults writes into the working copy, here one
    // row, "ann".
    dialog.SetSpeakers({{"ann", 0x0000FF}});
    dialog.Open(record, 2);
    // Defaults changes only the working copy, dialog.work: text speed goes back to 3 and music
    // volume to 0.
    dialog.Defaults();
    EXPECT_EQ(3, dialog.work.textSpeed);
    EXPECT_EQ(0, dialog.work.bgmVolume);
    EXPECT_EQ("ann", persist::FieldText(dialog.work.speakerName[0]));
    EXPECT_EQ(2, dialog.page) << "the page stays";
    // "取り消し" is closing without Update: the record is as it was.
    EXPECT_EQ(before, record);

    // Reopening copies the record into work again, so this pass starts from the played record.
    dialog.Open(record, 2);
    dialog.Defaults();
    EXPECT_TRUE(dialog.Update(record)) << "the voice switch went from 1 to 0";
    EXPECT_EQ(3, record.textSpeed);
    // The font goes back to the default face, compared in its res::Sjis form.
    EXPECT_EQ(res::Sjis(u8"ＭＳ ゴシック"), persist::FieldText(record.fontName));
    EXPECT_EQ(7u, record.extraFlags[3]);
    EXPECT_EQ(42, record.variables[10]);
}

TEST(OptionDialogTest, UpdateGivesTheEditsBackAndTellsWhetherTheVoiceSwitchChanged) {
    SystemData record = PlayedRecord();
    COptionDialog dialog;
    dialog.Open(record, 3);
    // Set writes only to the working copy; Update below returns false because the voice switch is
    // untouched.
    dialog.Set(OptionControl::BgmVolume, 55);
    EXPECT_EQ(40, record.bgmVolume) << "nothing reaches the record before the update";
    EXPECT_FALSE(dialog.Update(record));
    EXPECT_EQ(55, record.bgmVolume);
    EXPECT_EQ(1, record.seMute);
}

TEST(OptionDialogTest, TheMutesFollowTheirLinkedRules) {
    struct Case {
        const char* name;
        std::vector<std::pair<OptionControl, int>> clicks;
        int bgm, se, voice, all;
    };
    // In the first case, all-mute sets music, effects, voice and all to 1, and unchecking the
    // music then clears both it and the all flag, leaving effects and voice at 1. Checking two
    // mutes alone never turns all on, and unchecking one under all clears all with it.
    const Case cases[] = {
        {"all, then the music unchecked",
         {{OptionControl::AllMute, 1}, {OptionControl::BgmMute, 0}},
         0,
         1,
         1,
         0},
        {"all on then off", {{OptionControl::AllMute, 1}, {OptionControl::AllMute, 0}}, 0, 0, 0, 0},
        {"two checked alone",
         {{OptionControl::SeMute, 1}, {OptionControl::VoiceMute, 1}},
         0,
         1,
         1,
         0},
        {"all, then one checked again",
         {{OptionControl::AllMute, 1}, {OptionControl::SeMute, 1}},
         1,
         1,
         1,
         1},
        {"the voice unchecked under all",
         {{OptionControl::AllMute, 1}, {OptionControl::VoiceMute, 0}},
         1,
         1,
         0,
         0},
    };
    for (const Case& c : cases) {
        COptionDialog dialog;
        // Each case starts from an empty record, so every mute begins at 0.
        dialog.Open(SystemData{}, 3);
        for (const auto& [control, value] : c.clicks) dialog.Set(control, value);
        EXPECT_EQ(c.bgm, dialog.work.bgmMute) << c.name;
        EXPECT_EQ(c.se, dialog.work.seMute) << c.name;
        EXPECT_EQ(c.voice, dialog.work.voiceMute) << c.name;
        EXPECT_EQ(c.all, dialog.work.allMute) << c.name;
    }
}

TEST(OptionDialogTest, TrackBarsAndCheckBoxesHoldTheirRanges) {
    struct Case {
        OptionControl control;
        int value, expected;
    };
    // Text speed clamps to 0..10 and the volumes to 0..100, while a check box reads any non-zero
    // value as 1, as 3 becoming 1 shows.
    const Case cases[] = {
        {OptionControl::TextSpeed, 14, 10},     {OptionControl::TextSpeed, -1, 0},
        {OptionControl::AutoSpeedVoiced, 6, 6}, {OptionControl::BgmVolume, 101, 100},
        {OptionControl::VoiceVolume, 70, 70},   {OptionControl::Bold, 3, 1},
        {OptionControl::SpeakerColours, 1, 1},  {OptionControl::LowerMusicDuringVoice, 0, 0},
    };
    for (const Case& c : cases) {
        COptionDialog dialog;
        dialog.Open(SystemData{}, 1);
        dialog.Set(c.control, c.value);
        EXPECT_EQ(c.expected, dialog.Value(c.control)) << static_cast<int>(c.control);
    }
}

TEST(OptionDialogTest, TheSpeakerListStopsAtTheFirstEmptyName) {
    SystemData record;
    for (int i : {0, 1, 2, 5, 6}) persist::SetFieldText(record.speakerName[i], "name");
    COptionDialog dialog;
    dialog.Open(record, 2);
    // Names at rows 0, 1, 2, 5 and 6 give 3 rows, since row 3 is empty; rows 5 and 6 are not
    // shown.
    EXPECT_EQ(3, dialog.SpeakerRows());
    dialog.SetSpeakerColour(5, 0x123456);
    EXPECT_EQ(0u, dialog.work.speakerColour[5]) << "a row not shown takes no colour";
    // Only the low 24 bits are kept, so 0xFF123456 is stored as 0x123456.
    dialog.SetSpeakerColour(2, 0xFF123456);
    EXPECT_EQ(0x123456u, dialog.work.speakerColour[2]);

    dialog.Open(SystemData{}, 2);
    // An empty record has no names, so it gives no rows.
    EXPECT_EQ(0, dialog.SpeakerRows());
}

TEST(OptionDialogTest, TheFontListOffersOnlyScalableHorizontalFacesTheRecordCanHold) {
    const std::vector<std::string> windows = {reinterpret_cast<const char*>(u8"ＭＳ ゴシック"),
                                              "MS UI Gothic"};
    const std::vector<platform::InstalledFace> installed = {
        {"@IPAGothic", true},
        {"IPAGothic", true},
        {"Fixed", false},
        {"IPAGothic", true},
        {reinterpret_cast<const char*>(u8"한글"), true},
        {std::string(40, 'L'), true},
        {"MS UI Gothic", true},
        {"IPAMincho", true},
        {"Aozora", true},
    };
    // The Windows faces come first in their given order, then the installed faces sorted by name.
    // The list drops the "@" face, the non-scalable "Fixed", the duplicate "IPAGothic" and "MS UI
    // Gothic", which is already listed. It also drops the 40-byte and Korean names, which the
    // record cannot hold.
    const std::vector<std::string> expected = {res::Sjis(u8"ＭＳ ゴシック"), "MS UI Gothic",
                                               "Aozora", "IPAGothic", "IPAMincho"};
    EXPECT_EQ(expected, persist::FontChoices(windows, installed));
}

TEST(OptionDialogTest, TheFontListSelectsTheRecordsFaceAndAChoiceBecomesIt) {
    SystemData record;
    persist::SetFieldText(record.fontName, "IPAMincho");
    COptionDialog dialog;
    dialog.SetFonts({"IPAGothic", "IPAMincho"});
    // Open selects the entry that equals the record's face name, IPAMincho, at index 1.
    dialog.Open(record, 1);
    EXPECT_EQ(1, dialog.font);
    // Choosing an entry copies its name into work.fontName and makes it the selection.
    dialog.SelectFont(0);
    EXPECT_EQ("IPAGothic", persist::FieldText(dialog.work.fontName));
    dialog.SelectFont(2);
    EXPECT_EQ(0, dialog.font) << "an entry outside the list changes nothing";
}

TEST(OptionDialogTest, AnUnknownPageOpensTheFirst) {
    COptionDialog dialog;
    // Pages 1 to 3 exist; asking for 4 or 0 opens page 1.
    for (const auto& [asked, shown] : {std::pair{1, 1}, {2, 2}, {3, 3}, {4, 1}, {0, 1}}) {
        dialog.Open(SystemData{}, asked);
        EXPECT_EQ(shown, dialog.page) << asked;
    }
}

TEST(OptionDialogTest, TheKeyboardMovesTheFocusChangesControlsAndPressesButtons) {
    COptionDialog dialog;
    dialog.Open(SystemData{}, 3);
    // From the focus that Open gives, one Tab reaches the music volume on page 3.
    dialog.Key(platform::VK_TAB, false);
    EXPECT_EQ(OptionControl::BgmVolume, dialog.focus);
    // Each arrow moves the track bar by one: from 0 to 2 and back to 1.
    dialog.Key(platform::VK_RIGHT, false);
    dialog.Key(platform::VK_RIGHT, false);
    dialog.Key(platform::VK_LEFT, false);
    EXPECT_EQ(1, dialog.work.bgmVolume);
    // The next control is the music mute, which Space turns on.
    dialog.Key(platform::VK_TAB, false);
    dialog.Key(platform::VK_SPACE, false);
    EXPECT_EQ(1, dialog.work.bgmMute);
    // Backwards from the tabs the focus wraps to the last button.
    dialog.Key(platform::VK_TAB, true);
    dialog.Key(platform::VK_TAB, true);
    dialog.Key(platform::VK_TAB, true);
    EXPECT_EQ(OptionControl::Defaults, dialog.focus);
    // Space on a button returns that button's request instead of acting on it; here that is
    // Defaults.
    EXPECT_EQ(OptionDialogRequest::Defaults, dialog.Key(platform::VK_SPACE, false).request);
    // One more step back reaches the cancel button, where Enter gives Cancel.
    dialog.Key(platform::VK_TAB, true);
    EXPECT_EQ(OptionDialogRequest::Cancel, dialog.Key(platform::VK_RETURN, false).request);
    // Three more steps back land on the all-mute check box; Enter on a control that is not a
    // button returns Update.
    for (int i = 0; i < 3; ++i) dialog.Key(platform::VK_TAB, true);
    EXPECT_EQ(OptionControl::AllMute, dialog.focus);
    EXPECT_EQ(OptionDialogRequest::Update, dialog.Key(platform::VK_RETURN, false).request)
        << "Enter elsewhere presses 更新";
    EXPECT_EQ(OptionDialogRequest::Cancel, dialog.Key(platform::VK_ESCAPE, false).request);
}

TEST(OptionDialogTest, TheArrowsTurnPagesOnTheTabsAndTheColourButtonWaitsForItsSwitch) {
    COptionDialog dialog;
    dialog.Open(SystemData{}, 1);
    // With the focus on the tabs, the arrows change page, and going right stops at page 3.
    dialog.Key(platform::VK_RIGHT, false);
    EXPECT_EQ(2, dialog.page);
    dialog.Key(platform::VK_RIGHT, false);
    dialog.Key(platform::VK_RIGHT, false);
    EXPECT_EQ(3, dialog.page) << "the last page stays";
    // Left goes back to page 2, the message page.
    dialog.Key(platform::VK_LEFT, false);
    // Message page: from the read colour switch the focus passes the colour button while off.
    const auto focusAfter = [&dialog](int tabs) {
        dialog.focus = OptionControl::Tabs;
        for (int i = 0; i < tabs; ++i) dialog.Key(platform::VK_TAB, false);
        return dialog.focus;
    };
    // Seven Tabs reach the read colour switch. While the switch is off, the eighth skips the
    // colour button and lands on Update; once it is on, the eighth stops on the button.
    EXPECT_EQ(OptionControl::ReadColourOn, focusAfter(7));
    EXPECT_EQ(OptionControl::Update, focusAfter(8));
    dialog.Set(OptionControl::ReadColourOn, 1);
    EXPECT_EQ(OptionControl::ReadColourButton, focusAfter(8));
}

TEST(OptionDialogTest, EnterOnAColourOpensTheChooserOnThatColour) {
    SystemData record;
    persist::SetFieldText(record.speakerName[0], "ann");
    persist::SetFieldText(record.speakerName[1], "bob");
    record.speakerColour[1] = 0x00FF80;
    // readColour's three values are packed with the first as the lowest byte, so {1, 2, 3} gives
    // 0x030201.
    record.readColour = {1, 2, 3};
    COptionDialog dialog;
    dialog.Open(record, 2);
    dialog.focus = OptionControl::SpeakerList;
    // With no row selected, Enter on the list falls back to Update.
    EXPECT_EQ(OptionDialogRequest::Update, dialog.Key(platform::VK_RETURN, false).request)
        << "no speaker selected yet";
    dialog.Key(platform::VK_DOWN, false);
    dialog.Key(platform::VK_DOWN, false);
    dialog.Key(platform::VK_DOWN, false);
    EXPECT_EQ(1, dialog.speaker) << "the selection stops at the last row";
    // Space on the selected row asks for the colour chooser, with the row in value and that row's
    // stored colour.
    const platform::OptionDialogAction speaker = dialog.Key(platform::VK_SPACE, false);
    EXPECT_EQ(OptionDialogRequest::ChooseColour, speaker.request);
    EXPECT_EQ(1, speaker.value);
    EXPECT_EQ(0x00FF80u, speaker.colour);

    // The read colour button takes focus only while its switch is on.
    dialog.Set(OptionControl::ReadColourOn, 1);
    dialog.focus = OptionControl::ReadColourButton;
    const platform::OptionDialogAction read = dialog.Key(platform::VK_RETURN, false);
    EXPECT_EQ(OptionDialogRequest::ChooseColour, read.request);
    EXPECT_EQ(OptionControl::ReadColourButton, read.control);
    EXPECT_EQ(0x030201u, read.colour);
}

}  // namespace
