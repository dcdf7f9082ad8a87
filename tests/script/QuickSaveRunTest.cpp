// Quick save and load in whole runs: F5 keeps the story where it stands, F9 brings that page and
// its variables back after one question; closing the game during a story keeps an automatic
// save; a game directory that cannot be written sends the player's files to the data directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "persist/SaveFile.h"
#include "platform/Sjis.h"
#include "tests/script/StoryRun.h"

namespace {

// The exit status of a headless run whose frames ran out while the story waited for a click.
constexpr int kStoryWaits = 4;

// Three pages, each with its own value of `a`.
const char* const kPages =
    "<Mov a,1>\n"
    "一頁目<KW>\n"
    "<WinClear>\n"
    "<Mov a,2>\n"
    "二頁目<KW>\n"
    "<WinClear>\n"
    "<Mov a,3>\n"
    "三頁目<KW>\n"
    "#\n";

// F5 on the first page, then two clicks on to the third.
const char* const kSaveAndPlayOn =
    "at 10 keyup F5\n"
    "at 20 lbuttonup 5 5\n"
    "at 30 lbuttonup 5 5\n";

class QuickSaveRunTest : public StoryRun {
  protected:
    void SetUp() override {
        box_.EnterEnvironment();
        FixtureGame game;
        game.scriptFiles = {{"num.csv", "name,init,min,max\na,0,0,9\n"}, {"pages.txt", kPages}};
        game.Write(box_.Dir() / "game");
        // Every page is logged as it shows, through the clipboard.
        box_.WriteFile("config/vesperine/settings.txt", "page_text=clipboard\n");
    }
    // The pages the log shows, in order.
    std::vector<std::string> PagesShown() const {
        std::vector<std::string> pages;
        for (const std::string& line : LogLines(box_.Lines("log.txt"), "clipboard"))
            pages.push_back(line.substr(10));
        return pages;
    }
    std::vector<std::string> Boxes() const { return LogLines(box_.Lines("log.txt"), "msgbox"); }
    std::vector<std::string> Notices() const { return LogLines(box_.Lines("log.txt"), "notice"); }
    // The log's line of a loaded game, "" when none was loaded.
    std::string Loaded() const {
        for (const std::string& line : LogLines(box_.Lines("log.txt"), "log")) {
            if (line.starts_with("log\tCGameMain: loaded ")) return line.substr(4);
        }
        return "";
    }
    ToolResult PlayReadOnly(const std::string& events, int frames) {
        box_.WriteFile("events.txt", events);
        return box_.Run({"headless", "--allow-waiting", "--log", "log.txt", "--install", "game",
                         "--frames", std::to_string(frames), "--events", "events.txt", "--script",
                         "pages.txt", "--dump-vars", "vars.txt", "--read-only-install"});
    }
};

TEST_F(QuickSaveRunTest, F9AfterPlayingOnBringsBackThePageAndVariablesOfTheQuickSave) {
    ASSERT_EQ(kStoryWaits,
              Play("pages.txt", std::string(kSaveAndPlayOn) + "at 40 keyup F9\nanswer OK\n", 60)
                  .exitCode);
    EXPECT_EQ(std::vector<std::string>{"a=1"}, box_.Lines("vars.txt"));
    EXPECT_TRUE(Logged("CGameMain: quick save written"));
    EXPECT_EQ(std::vector<std::string>{"notice\tクイックセーブしました\t3000"}, Notices())
        << "F5 says it saved; F9's question is the only box";
    // Back at the line after the first page's wait.
    EXPECT_EQ("CGameMain: loaded pages.txt at line 3", Loaded());
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].find("クイックセーブをロードしますか？\tOK"));
    const auto head = persist::ReadHeader(persist::QuickSavePath(box_.Path("game") + "/"));
    ASSERT_TRUE(head);
    EXPECT_EQ("一頁目", platform::SjisToUtf8(head->header.comment.View()));
    EXPECT_FALSE(std::filesystem::exists(box_.Path("game/save/File1.sav")))
        << "the quick save is none of the numbered slots";

    // Played on from the loaded page, the story goes to its second page again.
    ASSERT_EQ(
        kStoryWaits,
        Play("pages.txt",
             std::string(kSaveAndPlayOn) + "at 40 keyup F9\nanswer OK\nat 50 lbuttonup 5 5\n", 70)
            .exitCode);
    EXPECT_EQ((std::vector<std::string>{"一頁目\\n", "二頁目\\n", "三頁目\\n", "二頁目\\n"}),
              PagesShown());
    EXPECT_EQ(std::vector<std::string>{"a=2"}, box_.Lines("vars.txt"));
}

TEST_F(QuickSaveRunTest, F9LoadsNothingWhenCancelledOrWithoutAQuickSave) {
    ASSERT_EQ(kStoryWaits, Play("pages.txt", "at 20 lbuttonup 5 5\nat 30 keyup F9\n", 40).exitCode);
    EXPECT_TRUE(Logged("CGameMain: there is no quick save to load"));
    EXPECT_TRUE(Boxes().empty()) << "nothing to ask about";
    EXPECT_EQ(std::vector<std::string>{"notice\tクイックセーブはまだありません\t3000"}, Notices());

    ASSERT_EQ(kStoryWaits,
              Play("pages.txt", std::string(kSaveAndPlayOn) + "at 40 keyup F9\nanswer CANCEL\n", 60)
                  .exitCode);
    EXPECT_EQ(std::vector<std::string>{"a=3"}, box_.Lines("vars.txt"));
    EXPECT_EQ(1u, Boxes().size());
}

TEST_F(QuickSaveRunTest, ClosingDuringAStoryKeepsAnAutomaticSaveButRunningOutOfFramesDoesNot) {
    const std::string autoSave = persist::AutoSavePath(box_.Path("game") + "/");
    ASSERT_EQ(kStoryWaits, Play("pages.txt", "at 20 lbuttonup 5 5\n", 40).exitCode);
    EXPECT_FALSE(std::filesystem::exists(box_.Path("game/save/Auto.sav")));

    ASSERT_EQ(0, Play("pages.txt", "at 20 lbuttonup 5 5\nat 30 close\nanswer OK\n", 60).exitCode);
    EXPECT_TRUE(Logged("CGameMain: automatic save written"));
    const auto head = persist::ReadHeader(autoSave);
    ASSERT_TRUE(head);
    EXPECT_EQ("二頁目", platform::SjisToUtf8(head->header.comment.View()));
    EXPECT_EQ(persist::kSaveFileSize, std::filesystem::file_size(box_.Path("game/save/Auto.sav")));
}

TEST_F(QuickSaveRunTest, AReadOnlyGameDirectoryKeepsThePlayersFilesInTheDataDirectory) {
    ASSERT_EQ(
        0, PlayReadOnly(std::string(kSaveAndPlayOn) + "at 40 keyup F9\nanswer OK\n", 60).exitCode);
    EXPECT_EQ(std::vector<std::string>{"a=1"}, box_.Lines("vars.txt"));
    const std::filesystem::path data = box_.Dir() / "data/vesperine/game";
    for (const char* file :
         {"save/Quick.sav", "sys/system.dat", "sys/kidoku.dat", "sys/setting.ini"}) {
        EXPECT_TRUE(std::filesystem::exists(data / file)) << file;
    }
    EXPECT_FALSE(std::filesystem::exists(box_.Dir() / "game/save"));
    EXPECT_FALSE(std::filesystem::exists(box_.Dir() / "game/sys"));
    std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(2u, boxes.size()) << "the notice, then the quick load's question";
    EXPECT_NE(std::string::npos, boxes[0].find("ゲームのフォルダに書き込めないため")) << boxes[0];
    EXPECT_NE(std::string::npos, boxes[0].find(data.string())) << boxes[0];

    // The notice comes once; the next run finds the quick save where the last one left it.
    ASSERT_EQ(0, PlayReadOnly("at 10 keyup F9\nanswer OK\n", 20).exitCode);
    boxes = Boxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].find("クイックセーブをロードしますか？"));
    EXPECT_EQ("CGameMain: loaded pages.txt at line 3", Loaded());
}

}  // namespace
