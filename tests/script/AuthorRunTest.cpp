// What a headless run tells an author: the story's faults with their file and line, where a
// story that did not end stopped, and runs that start at a label with variables set.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/script/StoryRun.h"

namespace {

class AuthorRunTest : public StoryRun {
  protected:
    void SetUp() override {
        box_.EnterEnvironment();
        FixtureGame game;
        game.pictures.push_back({"bg.bmp", SolidBmp(8, 8, 1, 2, 3)});
        game.scriptFiles = {
            {"num.csv", "name,init,min,max\nflag,0,0,9\na,0,0,99\nb,0,0,99\n"},
            // The faults are read twice (the loop comes back once) and logged once.
            {"faults.txt",
             "[top]\n<If done,flag==1>\n<Jump nowhere>\n<Bogus 1>\n<BgSet gone.bmp>\n"
             "<SndPlay se01,gone.wav>\n<BgSet bg.bmp>\n<Mov flag,1>\n<Jump top>\n[done]\n#\n"},
            {"clean.txt", "<BgSet bg.bmp>\n<Mov a,1>\n#\n"},
            {"choice.txt", "<SltAdd 0,a,行く>\n<SltRun>\n[a]\n#\n"},
            {"page.txt", "text\n<KW>\n#\n"},
            {"scene.txt", "<Mov a,1>\n[middle]\n<Add a,b>\n<TW 200>\n#\n"}};
        game.Write(box_.Dir() / "game");
    }

    ToolResult Run(std::vector<std::string> extra, int frames = 60) {
        std::vector<std::string> args = {"headless",
                                         "--log",
                                         "log.txt",
                                         "--install",
                                         "game",
                                         "--frames",
                                         std::to_string(frames)};
        args.insert(args.end(), extra.begin(), extra.end());
        return box_.Run(args);
    }
    std::vector<std::string> Logs() const { return LogLines(box_.Lines("log.txt"), "log"); }
};

TEST_F(AuthorRunTest, EveryFaultOfTheStoryIsLoggedOnceWithItsFileAndLine) {
    ToolResult r = Run({"--script", "faults.txt"});
    EXPECT_EQ(0, r.exitCode) << r.err;
    const std::vector<std::string> faults = {
        "log\tfaults.txt:3: label \"nowhere\" is not in faults.txt: the story reads on",
        "log\tfaults.txt:4: unknown command \"Bogus\": the line is skipped",
        "log\tfaults.txt:5: \"gone.bmp\" is not in the picture archive",
        "log\tfaults.txt:6: \"gone.wav\" is not in the effects archive",
    };
    const std::vector<std::string> logs = Logs();
    for (const std::string& fault : faults) {
        EXPECT_EQ(1, std::count(logs.begin(), logs.end(), fault)) << fault;
    }
    EXPECT_TRUE(Logged("CGameMain: the story ends"));

    // With --strict the same run fails; a story without faults does not.
    EXPECT_EQ(3, Run({"--strict", "--script", "faults.txt"}).exitCode);
    r = Run({"--strict", "--script", "clean.txt"});
    EXPECT_EQ(0, r.exitCode) << r.err;
    EXPECT_EQ(std::string::npos, r.err.find("stopped at")) << r.err;  // sanitizers may add lines
}

TEST_F(AuthorRunTest, ARunThatEndsWhileTheStoryWaitsSaysWhere) {
    struct Case {
        const char* script;
        const char* stopped;
    };
    const Case cases[] = {
        {"choice.txt", "stopped at choice.txt:2, waiting for a choice\n"},
        {"page.txt", "stopped at page.txt:2, waiting for a click\n"},
    };
    for (const Case& c : cases) {
        ToolResult r = Run({"--script", c.script}, 30);
        EXPECT_EQ(0, r.exitCode) << c.script;
        EXPECT_EQ(c.stopped, r.err);
        r = Run({"--strict", "--script", c.script}, 30);
        EXPECT_EQ(3, r.exitCode) << c.script;
        EXPECT_EQ(c.stopped, r.err);
    }
    // A missing script: the error box makes a strict run fail.
    EXPECT_EQ(3, Run({"--strict", "--script", "none.txt"}).exitCode);
}

TEST_F(AuthorRunTest, AStoryStartsAtALabelWithVariablesSetAndShowsTheFrameOfEachLine) {
    ToolResult r = Run({"--script", "scene.txt", "--label", "middle", "--set", "b=5", "--set",
                        "nobody=1", "--dump-vars", "vars.txt", "--line-frames", "lines.txt"});
    ASSERT_EQ(0, r.exitCode) << r.err;
    EXPECT_EQ((std::vector<std::string>{"flag=0", "a=5", "b=5"}), box_.Lines("vars.txt"));
    EXPECT_TRUE(Logged("variable \"nobody\" of --set is not declared"));
    const std::vector<std::string> lines = box_.Lines("lines.txt");
    ASSERT_EQ(3u, lines.size());
    auto frameOf = [](const std::string& line) {
        return std::stoi(line.substr(0, line.find('\t')));
    };
    EXPECT_TRUE(lines[0].ends_with("\tscene.txt\t3\t<Add a,b>")) << lines[0];
    EXPECT_TRUE(lines[1].ends_with("\tscene.txt\t4\t<TW 200>")) << lines[1];
    EXPECT_TRUE(lines[2].ends_with("\tscene.txt\t5\t#")) << lines[2];
    EXPECT_EQ(frameOf(lines[0]), frameOf(lines[1]));
    // 200 ms at 30 frames a second.
    EXPECT_GE(frameOf(lines[2]) - frameOf(lines[1]), 6);

    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--set", "b"}, {"--set", "b=x"}, {"--label", "middle"}}) {
        EXPECT_EQ(2, Run(bad).exitCode) << bad[0] << " " << bad[1];
    }
}

}  // namespace
