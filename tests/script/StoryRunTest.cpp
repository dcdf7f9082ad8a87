// Whole stories run headless from their first line: the trace of every line read, the variables
// at the end, and the player's clicks and keys at the waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/script/StoryRun.h"

namespace {

const char* const kVariables =
    "name,init,min,max\n"
    "a,0,0,100\n"
    "b,0,0,100\n"
    "c,0,0,100\n"
    "d,0,0,100\n"
    "e,0,0,100\n"
    "G_seen,0,0,100\n";

// Variables, "If", a call into another file and back, a name line, text, a click wait, a timed
// wait and a jump into a third file that ends the story.
const char* const kMain =
    "<Mov a,5>\n"
    "<Add a,2>\n"
    "<If big,(a>6)>\n"
    "<Mov b,1>\n"
    "[big]\n"
    "<Mov b,2>\n"
    "【アリス】\n"
    "こんにちは。\n"
    "<KW>\n"
    "<TW 300>\n"
    "<JumpR sub,sub.txt>\n"
    "<Inc a>\n"
    "<Jump fin,end.txt>\n";
const char* const kSub =
    "[sub]\n"
    "<Mov c,9>\n"
    "<Inc G_seen>\n"
    "<Return>\n";
const char* const kEnd =
    "<Mov d,1>\n"
    "[fin]\n"
    "<Mov e,3>\n"
    "#\n";

class StoryRunTest : public StoryRun {
  protected:
    void SetUp() override {
        box_.EnterEnvironment();
        FixtureGame game;
        game.scriptFiles = {
            {"num.csv", kVariables},
            {"main.txt", kMain},
            {"sub.txt", kSub},
            {"end.txt", kEnd},
            {"open.txt", "text\n<Mov a,1>\n"},
            {"snd.txt",
             "<Mov a,7>\n<SndPlay voice01,v.ogg>\n<SndPlayIs voice01,a>\n"
             "<SndStop radio>\n#\n"},
            {"tw.txt", "<TW 1000>\n#\n"},
            {"page.txt", "text\n<KW>\n#\n"},
            {"lock.txt", "<SysLock ON>\ntext\n<KW>\n#\n"},
            {"buttons.txt", "<WinFrame ON>\n<SystemIcon ON>\ntext\n<KW>\n#\n"},
            {"moved.txt", "<WinFrame ON>\n<SystemIcon ON>\n<WinPos 0,0>\ntext\n<KW>\n#\n"}};
        game.Write(box_.Dir() / "game");
    }
};

TEST_F(StoryRunTest, AStoryWithCallsJumpsAndWaitsRunsToItsEnd) {
    const ToolResult r = Play("main.txt",
                              "at 5 lbuttonup 100 100\n"
                              "at 10 lbuttonup 100 100\n");
    ASSERT_EQ(0, r.exitCode) << r.err;
    EXPECT_EQ((std::vector<std::string>{"a=8", "b=2", "c=9", "d=0", "e=3", "G_seen=1"}),
              box_.Lines("vars.txt"));
    EXPECT_EQ((std::vector<std::string>{
                  "main.txt\t0\t1\t1\t<Mov a,5>",
                  "main.txt\t1\t2\t1\t<Add a,2>",
                  "main.txt\t2\t3\t16\t<If big,(a>6)>",
                  "main.txt\t4\t6\t1\t<Mov b,2>",
                  "main.txt\t5\t7\t22\t【アリス】",
                  "main.txt\t6\t8\t1\tこんにちは。",
                  "main.txt\t7\t9\t2\t<KW>",
                  "main.txt\t8\t10\t3\t<TW 300>",
                  "main.txt\t9\t11\t16\t<JumpR sub,sub.txt>",
                  "sub.txt\t0\t2\t1\t<Mov c,9>",
                  "sub.txt\t1\t3\t1\t<Inc G_seen>",
                  "sub.txt\t2\t4\t16\t<Return>",
                  "main.txt\t10\t12\t1\t<Inc a>",
                  "main.txt\t11\t13\t16\t<Jump fin,end.txt>",
                  "end.txt\t1\t3\t1\t<Mov e,3>",
                  "end.txt\t2\t4\t20\t#",
              }),
              box_.Lines("trace.txt"));
    EXPECT_TRUE(Logged("CGameMain: the story ends"));
    EXPECT_FALSE(Logged("CGameMain::StartStory: no scene pictures; the scene is not shown"));
    // The story's end ends the run long before the frame limit.
    EXPECT_LT(Frames(), 100);
}

TEST_F(StoryRunTest, WithoutClicksTheStoryWaitsAtItsFirstPage) {
    // The run ends while the story waits: its own status, and where it stopped.
    const ToolResult r = Play("main.txt", "", 60);
    ASSERT_EQ(4, r.exitCode) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("stopped at main.txt:9, waiting for a click\n"))
        << r.err;
    EXPECT_EQ(60, Frames());
    EXPECT_EQ("main.txt\t7\t9\t2\t<KW>", box_.Lines("trace.txt").back());
}

TEST_F(StoryRunTest, RunningPastTheLastLineEndsTheStoryNamingTheFile) {
    ASSERT_EQ(0, Play("open.txt", "", 100).exitCode);
    EXPECT_TRUE(Logged("CGameMain: open.txt ends without an end line; the story ends"));
    EXPECT_EQ((std::vector<std::string>{"a=1", "b=0", "c=0", "d=0", "e=0", "G_seen=0"}),
              box_.Lines("vars.txt"));
    EXPECT_LT(Frames(), 10 + kClosingFadeFrames);
}

// The player's input at the waits: whether the story reaches its end within the frames, and the
// logger line of a system action whose screen does not exist yet.
TEST_F(StoryRunTest, ClicksAndKeysAtTheWaits) {
    struct Case {
        const char* what;
        const char* script;
        const char* events;
        int endsWithin;  // frames; 0: waits to the frame limit
        const char* logged;
        int notBefore = 0;            // frames the story lasts at least
        const char* asked = nullptr;  // the question of a message box, answered CANCEL
    };
    const Case cases[] = {
        {"a timed wait ends by itself", "tw.txt", "", 40, nullptr, 30},
        {"Enter cuts a timed wait short", "tw.txt", "at 3 keyup RETURN\n", 6, nullptr},
        {"a click while the page is revealed only shows it", "page.txt", "at 3 lbuttonup 300 300\n",
         0, nullptr},
        {"a click shows the page, the next one advances", "page.txt",
         "at 3 lbuttonup 300 300\nat 5 lbuttonup 300 300\n", 10, nullptr},
        {"the save button opens the save screen instead of advancing; its slot asks", "buttons.txt",
         "at 3 mousemove 750 450\nat 3 lbuttonup 750 450\nat 8 lbuttonup 300 150\n"
         "answer CANCEL\n",
         0, nullptr, 0, "セーブしますか？"},
        {"without the frame the button area advances like anywhere else", "page.txt",
         "at 3 lbuttonup 750 450\nat 5 lbuttonup 750 450\n", 10, nullptr},
        {"with the window moved the button area advances", "moved.txt",
         "at 6 lbuttonup 750 450\nat 8 lbuttonup 750 450\n", 13, nullptr},
        {"SysLock blocks clicks and keys", "lock.txt",
         "at 3 lbuttonup 300 300\nat 5 keyup RETURN\nat 7 lbuttonup 300 300\n", 0, nullptr},
        {"while the backlog the wheel opened is shown, clicks do not advance", "page.txt",
         "at 3 wheel 120\nat 6 lbuttonup 300 300\nat 8 lbuttonup 300 300\n", 0, nullptr},
        {"a right click closes the backlog Page Up opened; the story goes on", "page.txt",
         "at 3 keyup PRIOR\nat 6 rbuttonup 300 300\nat 8 lbuttonup 300 300\n"
         "at 10 lbuttonup 300 300\n",
         16, nullptr, 10},
        {"right click hides the window; clicks then only show it", "page.txt",
         "at 3 rbuttonup 300 300\nat 6 lbuttonup 300 300\nat 8 lbuttonup 300 300\n", 0, nullptr},
        {"Ctrl skips to the end of the page", "page.txt", "at 3 keyup CONTROL\n", 10, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int limit = 100;
        // A run that ends while the story still waits ends with status 4.
        ASSERT_EQ(c.endsWithin != 0 ? 0 : 4, Play(c.script, c.events, limit).exitCode);
        EXPECT_EQ(c.endsWithin != 0, Logged("CGameMain: the story ends"));
        EXPECT_LE(Frames(), c.endsWithin != 0 ? c.endsWithin + kClosingFadeFrames : limit);
        EXPECT_GE(Frames(), c.notBefore);
        if (c.logged) {
            EXPECT_TRUE(Logged(c.logged));
        }
        const std::vector<std::string> boxes = LogLines(box_.Lines("log.txt"), "msgbox");
        EXPECT_EQ(c.asked != nullptr, boxes.size() == 1);
        if (c.asked && boxes.size() == 1) {
            EXPECT_TRUE(boxes[0].ends_with(std::string("\t") + c.asked + "\tCANCEL")) << boxes[0];
        }
    }
}

// The sound commands reach the channels; with no device nothing plays, and an unknown channel is
// refused.
TEST_F(StoryRunTest, SoundCommandsRunOnTheChannels) {
    ASSERT_EQ(0, Play("snd.txt", "", 60).exitCode);
    EXPECT_EQ("a=0", box_.Lines("vars.txt").front());
    EXPECT_EQ((std::vector<std::string>{
                  "snd.txt\t0\t1\t1\t<Mov a,7>",
                  "snd.txt\t1\t2\t9\t<SndPlay voice01,v.ogg>",
                  "snd.txt\t2\t3\t1\t<SndPlayIs voice01,a>",
                  "snd.txt\t3\t4\t21\t<SndStop radio>",
                  "snd.txt\t4\t5\t20\t#",
              }),
              box_.Lines("trace.txt"));
}

}  // namespace
