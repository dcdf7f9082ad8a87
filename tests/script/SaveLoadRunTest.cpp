// Saved games in whole runs: the S key and the load screen save and load slots; a loaded game
// brings back its scene, page, running choice, looping music and variables, while "G_"
// variables keep the values they had; a damaged file is refused and the running story goes on
// untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Record.h"
#include "message/MessagePage.h"
#include "persist/SaveFile.h"
#include "platform/Files.h"
#include "platform/Sjis.h"
#include "script/PlayState.h"
#include "tests/script/SoundFixture.h"
#include "tests/script/StoryRun.h"

namespace {

// A page of two lines with looping music over a blue scene, then a running text choice.
const char* const kSaved =
    "<SceneSet 港の夜>\n"
    "<BgSetColor 0,0,160>\n"
    "<UpDate>\n"
    "<SndPlay bgm01,loop.wav,loop>\n"
    "<Mov a,5>\n"
    "<Mov G_x,3>\n"
    "一行目<CR>\n"
    "二行目<KW>\n"
    "<WinClear>\n"
    "<SltAdd 0,left,左>\n"
    "<SltAdd 1,right,右>\n"
    "<SltRun>\n"
    "[left]\n"
    "<Mov b,1>\n"
    "#\n"
    "[right]\n"
    "<Mov b,2>\n"
    "#\n";

// Another story that waits at its first page, silent over a black scene.
const char* const kOther =
    "<Mov a,1>\n"
    "<Mov b,2>\n"
    "<Mov G_x,6>\n"
    "wait<KW>\n"
    "#\n";

// The screen's places: its page buttons and the slots of a page.
const char* const kNextPage = "lbuttonup 600 563\n";
std::string SlotClick(int slot) {
    static const char* const kPlaces[] = {"400 60\n", "300 150\n", "250 240\n", "200 330\n",
                                          "150 420\n"};
    return std::string("lbuttonup ") + kPlaces[(slot - 1) % 5];
}

class SaveLoadRunTest : public StoryRun {
  protected:
    void SetUp() override {
        box_.EnterEnvironment();
        FixtureGame game;
        game.scriptFiles = {{"num.csv", "name,init,min,max\na,0,0,99\nb,0,0,99\nG_x,0,0,99\n"},
                            {"saved.txt", kSaved},
                            {"other.txt", kOther}};
        game.music = {{"loop.wav", SquareWave(0.3)}};
        game.Write(box_.Dir() / "game");
        // Slot 7 holds the page, slot 8 the running choice (both on the second page).
        const ToolResult r = Play("saved.txt",
                                  "at 10 keyup S\nat 16 " + std::string(kNextPage) + "at 22 " +
                                      SlotClick(7) + "answer OK\nat 28 rbuttonup 5 5\n" +
                                      "at 40 lbuttonup 5 5\nat 50 keyup S\nat 56 " + SlotClick(8) +
                                      "answer OK\nat 62 rbuttonup 5 5\n",
                                  80);
        // The run ends at the choice, where the story waits.
        ASSERT_EQ(4, r.exitCode) << r.err;
        saveLog_ = box_.Lines("log.txt");
    }
    std::string SlotPath(int slot) const {
        return persist::SavePath(box_.Dir().string() + "/game/", slot);
    }
    // Other.txt runs with `events`, to wherever the frames end it.
    ToolResult RunOther(const std::string& events, int frames = 60) {
        box_.WriteFile("events.txt", events);
        return box_.Run({"headless", "--log", "log.txt", "--install", "game", "--frames",
                         std::to_string(frames), "--events", "events.txt", "--script", "other.txt",
                         "--trace", "trace.txt", "--dump-vars", "vars.txt", "--audio-out",
                         "out.wav", "--allow-waiting"});
    }
    // Other.txt runs, then slot `slot` is loaded from the screen; `more` events follow.
    ToolResult LoadInto(int slot, const std::string& more = "", int frames = 60) {
        return RunOther("at 10 keyup L\nat 16 " + std::string(kNextPage) + "at 22 " +
                            SlotClick(slot) + "answer OK\n" + more,
                        frames);
    }

    std::vector<std::string> saveLog_;
};

TEST_F(SaveLoadRunTest, SavingWritesTheSlotFileWithTheDateSceneAndWindowText) {
    EXPECT_EQ(2u, LogLines(saveLog_, "msgbox").size());
    ASSERT_EQ(persist::kSaveFileSize, std::filesystem::file_size(box_.Path("game/save/File7.sav")));
    ASSERT_TRUE(std::filesystem::exists(box_.Path("game/save/File8.sav")));
    const auto head = persist::ReadHeader(SlotPath(7));
    ASSERT_TRUE(head);
    const persist::SaveHeader& h = head->header;
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    EXPECT_EQ(local->tm_year + 1900, h.year);
    EXPECT_EQ(local->tm_mon + 1, h.month);
    EXPECT_EQ(local->tm_mday, h.day);
    char date[32];
    std::snprintf(date, sizeof date, "%d/%02d/%02d/%02d:%02d", h.year, h.month, h.day, h.hour,
                  h.minute);
    EXPECT_EQ(date, h.dateText.View());
    EXPECT_EQ("港の夜", platform::SjisToUtf8(h.sceneName.View()));
    EXPECT_EQ("一行目\r\n二行目", platform::SjisToUtf8(h.comment.View()));
    EXPECT_EQ(0u, h.colour);
    EXPECT_EQ(0, h.importance);
    // The thumbnail is the blue scene.
    EXPECT_EQ(160, head->thumbnail[0]);
    EXPECT_EQ(0, head->thumbnail[1]);
    EXPECT_EQ(0, head->thumbnail[2]);
}

TEST_F(SaveLoadRunTest, LoadingBringsBackTheSceneMusicAndGameVariablesWhileGVariablesStay) {
    ASSERT_EQ(0, LoadInto(7).exitCode);
    EXPECT_EQ((std::vector<std::string>{"a=5", "b=0", "G_x=6"}), box_.Lines("vars.txt"));
    EXPECT_TRUE(Logged("CGameMain: loaded saved.txt at line 10"));
    // The saved page waits: nothing more of the story was read after the load.
    EXPECT_EQ("other.txt", box_.Lines("trace.txt").back().substr(0, 9));
    // The music loops on: its 0.3 s still sound at the end of the run, well after the load.
    EXPECT_FALSE(Silent(SamplesFrom(box_.ReadFile("out.wav"), 1.6)));
    ASSERT_EQ(0, RunOther("").exitCode);
    EXPECT_TRUE(Silent(SamplesFrom(box_.ReadFile("out.wav"), 1.6)))
        << "without the load the story is silent";
}

TEST_F(SaveLoadRunTest, ALoadedChoiceRunsAgainAndTakesItsBranch) {
    ASSERT_EQ(
        0, LoadInto(8, "at 30 keyup DOWN\nat 32 keyup DOWN\nat 34 keyup RETURN\n", 120).exitCode);
    EXPECT_EQ((std::vector<std::string>{"a=5", "b=2", "G_x=6"}), box_.Lines("vars.txt"));
    EXPECT_TRUE(Logged("CGameMain: the story ends"));
}

// Damaged copies of slot 7 in slot 9: each is refused with a box, and the story that runs keeps
// its variables and goes on.
TEST_F(SaveLoadRunTest, DamagedFilesAreRefusedAndTheRunningStoryIsUntouched) {
    using script::PlayField;
    const auto good = platform::ReadWholeFile(SlotPath(7));
    ASSERT_TRUE(good);
    const std::size_t pageCount = script::Layout(PlayField::Windows).offset + script::kWindowPage +
                                  message::pagelayout::kCount;
    struct Case {
        const char* what;
        std::size_t offset;  // in the state block; its 32-bit value becomes `value`
        std::int32_t value;
        std::size_t size = persist::kSaveFileSize;
        std::size_t letters = 0;  // instead of the value, that many bytes of 'A'
    };
    const Case cases[] = {
        {"truncated", 0, 0, persist::kSaveFileSize - 1},
        {"call depth 100", script::Layout(PlayField::CallDepth).offset, 100},
        {"193 characters on a page", pageCount, 193},
        {"window 3", script::Layout(PlayField::CurrentWindow).offset, 3},
        {"six choices shown", script::Layout(PlayField::TextChoiceShown).offset, 6},
        {"a layer on pool slot 100", script::Layout(PlayField::CurrentScene).offset + 44, 100},
        {"a channel name without its end", script::Layout(PlayField::Channels).offset, 0,
         persist::kSaveFileSize, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = *good;
        const std::span<std::uint8_t> state = std::span(bytes).subspan(persist::kSaveHeadSize);
        persist::ScrambleBytes(true, persist::kSaveKey, state);
        if (c.letters == 0) base::Write(state, c.offset, c.value);
        std::fill_n(state.begin() + static_cast<std::ptrdiff_t>(c.offset), c.letters, 'A');
        persist::ScrambleBytes(false, persist::kSaveKey, state);
        bytes.resize(c.size);
        ASSERT_TRUE(platform::WriteFileAtomic(SlotPath(9), bytes));

        // The refusal is an error box, which fails the run.
        ASSERT_EQ(3, LoadInto(9, "at 30 keyup ESCAPE\nat 40 lbuttonup 5 5\n", 90).exitCode);
        const std::vector<std::string> boxes = LogLines(box_.Lines("log.txt"), "msgbox");
        ASSERT_EQ(2u, boxes.size());
        EXPECT_TRUE(boxes[1].starts_with("msgbox\tERROR\t")) << boxes[1];
        // The story that ran goes on from its page to its end, its variables its own.
        EXPECT_EQ((std::vector<std::string>{"a=1", "b=2", "G_x=6"}), box_.Lines("vars.txt"));
        EXPECT_TRUE(Logged("CGameMain: the story ends"));
    }
}

// A click on the save dialog at `frame`: the pointer moves there, the button goes down, then up.
std::string DialogClick(int frame, int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y) + "\n";
    return "at " + std::to_string(frame) + " mousemove " + at + "at " + std::to_string(frame + 1) +
           " lbuttondown " + at + "at " + std::to_string(frame + 3) + " lbuttonup " + at;
}

// The dialog's places, its rows in slot order (slots 7 and 8 first, the empty ones after).
constexpr int kImportanceX = 52, kRowX = 150, kFirstRowY = 82;
constexpr int kDeleteX = 540, kDeleteY = 334, kSaveX = 98, kBackX = 225, kButtonsY = 441;

// From the save screen the list button opens the dialog: slot 7's importance check protects it
// from the delete button and from a save over it; without the check it is deleted after the
// question.
TEST_F(SaveLoadRunTest, TheDialogProtectsAnImportantSlotAndDeletesItOnceUnchecked) {
    const auto before = platform::ReadWholeFile(SlotPath(7));
    ASSERT_TRUE(before);
    const std::string open = "at 10 keyup S\nat 20 lbuttonup 380 563\n";
    const std::string selectAndTry = DialogClick(40, kRowX, kFirstRowY) +
                                     DialogClick(50, kDeleteX, kDeleteY) +
                                     DialogClick(60, kSaveX, kButtonsY);
    ASSERT_EQ(0, RunOther(open + DialogClick(30, kImportanceX, kFirstRowY) + selectAndTry +
                              DialogClick(70, kBackX, kButtonsY) + "at 80 keyup ESCAPE\n",
                          100)
                     .exitCode);
    const std::vector<std::string> warnings = LogLines(box_.Lines("log.txt"), "msgbox");
    ASSERT_EQ(2u, warnings.size());
    EXPECT_TRUE(warnings[0].starts_with("msgbox\t警告！\t重要度保護がかかっていますので削除が"));
    EXPECT_TRUE(warnings[1].starts_with("msgbox\t警告！\t重要度保護がかかっていますので上書きが"));
    const auto protectedFile = platform::ReadWholeFile(SlotPath(7));
    ASSERT_TRUE(protectedFile);
    EXPECT_EQ(1, persist::ReadHeader(SlotPath(7))->header.importance);
    EXPECT_TRUE(std::equal(before->begin() + persist::kSaveHeadSize, before->end(),
                           protectedFile->begin() + persist::kSaveHeadSize, protectedFile->end()))
        << "the saved game is the same";

    // The check taken off again, the delete asks and removes the file.
    ASSERT_EQ(0, RunOther(open + DialogClick(30, kImportanceX, kFirstRowY) +
                              DialogClick(40, kRowX, kFirstRowY) +
                              DialogClick(50, kDeleteX, kDeleteY) + "answer OK\n",
                          80)
                     .exitCode);
    const std::vector<std::string> asked = LogLines(box_.Lines("log.txt"), "msgbox");
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ("msgbox\t削除\t本当に削除してよろしいですか。\tOK", asked[0]);
    EXPECT_FALSE(std::filesystem::exists(box_.Path("game/save/File7.sav")));
    EXPECT_TRUE(std::filesystem::exists(box_.Path("game/save/File8.sav")));
}

// The dialog saves into the empty slot chosen, and after its comment was edited there and stored,
// loads from it.
TEST_F(SaveLoadRunTest, TheDialogSavesIntoAChosenSlotStoresItsCommentAndLoadsIt) {
    // The exchange sort leaves slot 3 first of the empty slots, after the used 7 and 8.
    constexpr int kThirdRowY = kFirstRowY + 2 * 24;
    ASSERT_EQ(0, RunOther("at 10 keyup S\nat 20 lbuttonup 380 563\n" +
                              DialogClick(30, kRowX, kThirdRowY) +
                              DialogClick(40, kSaveX, kButtonsY) + "answer OK\n",
                          70)
                     .exitCode);
    EXPECT_EQ(std::vector<std::string>{"msgbox\tヴェスペリン物語\tセーブしてもよろしいですか\tOK"},
              LogLines(box_.Lines("log.txt"), "msgbox"));
    ASSERT_TRUE(persist::ReadHeader(SlotPath(3)));
    EXPECT_EQ("wait", persist::ReadHeader(SlotPath(3))->header.comment.View());

    // Slot 3 now leads the list.
    std::string typed;
    for (int i = 0; const char* c : {"m", "e", "m", "o"})
        typed += "at " + std::to_string(46 + i++) + " char " + c + "\n";
    ASSERT_EQ(0, RunOther("at 10 keyup L\nat 20 lbuttonup 380 563\n" +
                              DialogClick(30, kRowX, kFirstRowY) + DialogClick(40, 600, 250) +
                              typed + DialogClick(55, 518, 286) +
                              DialogClick(65, kSaveX, kButtonsY) + "answer OK\n",
                          90)
                     .exitCode);
    EXPECT_EQ(std::vector<std::string>{"msgbox\tヴェスペリン物語\tロードしてもよろしいですか\tOK"},
              LogLines(box_.Lines("log.txt"), "msgbox"));
    EXPECT_EQ("waitmemo", persist::ReadHeader(SlotPath(3))->header.comment.View());
    EXPECT_TRUE(Logged("CGameMain: loaded other.txt at line 5"));
}

}  // namespace
