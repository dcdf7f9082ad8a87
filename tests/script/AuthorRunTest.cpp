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
        // The environment is entered before the game is written into the box's directory.
        box_.EnterEnvironment();
        FixtureGame game;
        // bg.bmp is the only picture in the archive, so gone.bmp and every picture pictures.txt
        // names are absent.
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
            {"scene.txt", "<Mov a,1>\n[middle]\n<Add a,b>\n<TW 200>\n#\n"},
            // Pictures the weather and an icon read, none of them in the archive; the leaves
            // take their kind from a variable.
            {"iconlist.csv", "no,name,file\n1,star,star.bmp\n"},
            {"pictures.txt",
             "<Snow ON,flake.bmp>\n<WeatherMask front.bmp>\n<Mov a,1>\n"
             "<Leaf ON,0,a>\n{star}が光る。<KW>\n<TW 100>\n#\n"}};
        game.Write(box_.Dir() / "game");
    }

    // Each run logs to log.txt, installs from game and stops after `frames` frames; `extra` goes
    // after these fixed options.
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
    // Only lines tagged "log" are kept, so the faults can be matched exactly.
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
    // A jump to a missing label reads on, so the story still reaches its end.
    EXPECT_TRUE(Logged("CGameMain: the story ends"));

    // With --strict the same run fails; a story without faults does not.
    EXPECT_EQ(3, Run({"--strict", "--script", "faults.txt"}).exitCode);
    r = Run({"--strict", "--script", "clean.txt"});
    EXPECT_EQ(0, r.exitCode) << r.err;
    // The error output is searched rather than compared whole because sanitizers may add lines to
    // it.
    EXPECT_EQ(std::string::npos, r.err.find("stopped at")) << r.err;  // sanitizers may add lines
}

TEST_F(AuthorRunTest, ARunThatEndsWhileTheStoryWaitsSaysWhereAndFailsUnlessAllowed) {
    struct Case {
        std::vector<std::string> options;
        const char* script;
        int exitCode;
        const char* stopped;
    };
    const std::string choice = "stopped at choice.txt:2, waiting for a choice\n";
    const std::string page = "stopped at page.txt:2, waiting for a click\n";
    // The stop message is printed whether or not the run fails; only --allow-waiting turns exit
    // code 4 into 0, and --strict has no effect on it.
    const Case cases[] = {
        {{}, "choice.txt", 4, choice.c_str()},
        {{"--strict"}, "choice.txt", 4, choice.c_str()},
        {{"--allow-waiting"}, "choice.txt", 0, choice.c_str()},
        {{"--strict", "--allow-waiting"}, "choice.txt", 0, choice.c_str()},
        {{}, "page.txt", 4, page.c_str()},
        {{"--allow-waiting"}, "page.txt", 0, page.c_str()},
        // A story that ends does not stop anywhere.
        {{}, "clean.txt", 0, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--script", c.script});
        const ToolResult r = Run(args);
        EXPECT_EQ(c.exitCode, r.exitCode) << c.script << " " << testing::PrintToString(c.options);
        // An empty `stopped` means the error output must not mention a stop at all.
        if (*c.stopped) {
            EXPECT_EQ(c.stopped, r.err);
        } else {
            EXPECT_EQ(std::string::npos, r.err.find("stopped at")) << r.err;
        }
    }
}

// none.txt is not among the script files, so each of the three option sets gives exit code 3.
TEST_F(AuthorRunTest, AnErrorBoxFailsTheRunAndNamesTheMissingScript) {
    // Also where a run that stops within the story is accepted: an error is not a wait.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, {"--strict"}, {"--allow-waiting"}}) {
        std::vector<std::string> args = options;
        args.insert(args.end(), {"--script", "none.txt"});
        EXPECT_EQ(3, Run(args).exitCode) << testing::PrintToString(options);
    }
    // Message boxes are logged with the tag "msgbox", the box's kind, its text with a literal \n
    // and its button.
    const std::vector<std::string> boxes = LogLines(box_.Lines("log.txt"), "msgbox");
    EXPECT_NE(boxes.end(),
              std::find(boxes.begin(), boxes.end(),
                        "msgbox\tERROR\tスクリプトサイズが取得できませんでした\\nnone.txt\tOK"))
        << testing::PrintToString(boxes);
}

TEST_F(AuthorRunTest, EveryPictureTheStoryReadsAndTheArchiveLacksIsLoggedOnce) {
    // The story stops at its page on purpose.
    const ToolResult r = Run({"--script", "pictures.txt", "--allow-waiting"}, 90);
    ASSERT_EQ(0, r.exitCode) << r.err;
    const std::vector<std::string> logs = Logs();
    const std::vector<std::string> withTheirLines = {
        "log\tpictures.txt:1: \"flake.bmp\" is not in the picture archive",
        "log\tpictures.txt:2: \"front.bmp\" is not in the picture archive",
        "log\tpictures.txt:4: \"midoriha00.bmp\" is not in the picture archive",
        "log\tpictures.txt:4: \"midoriha01.bmp\" is not in the picture archive",
        "log\tpictures.txt:4: \"midoriha02.bmp\" is not in the picture archive",
        "log\tpictures.txt:5: \"star.bmp\" of the icon \"star\" is not in the picture archive",
        // What the engine reads for itself has no line of the story.
        "log\t\"SYSWIN.BMP\" is not in Pict.arc",
    };
    for (const std::string& line : withTheirLines) {
        EXPECT_EQ(1, std::count(logs.begin(), logs.end(), line)) << line;
    }
    // Loading a picture the story has named already adds nothing.
    for (const char* name : {"flake.bmp", "front.bmp", "midoriha00.bmp", "star.bmp"}) {
        EXPECT_EQ(1, std::count_if(logs.begin(), logs.end(),
                                   [&](const std::string& line) {
                                       return line.find(name) != std::string::npos &&
                                              line.find("is not in") != std::string::npos;
                                   }))
            << name;
    }
}

TEST_F(AuthorRunTest, AStoryStartsAtALabelWithVariablesSetAndShowsTheFrameOfEachLine) {
    ToolResult r = Run({"--script", "scene.txt", "--label", "middle", "--set", "b=5", "--set",
                        "nobody=1", "--dump-vars", "vars.txt", "--line-frames", "lines.txt"});
    ASSERT_EQ(0, r.exitCode) << r.err;
    // The variables are dumped in their num.csv order.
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
    // Add and TW run in the same frame.
    EXPECT_EQ(frameOf(lines[0]), frameOf(lines[1]));
    // 200 ms at 30 frames a second.
    EXPECT_GE(frameOf(lines[2]) - frameOf(lines[1]), 6);

    // Each gives exit code 2: --set without "=", a value that is not a number, and --label with no
    // --script.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--set", "b"}, {"--set", "b=x"}, {"--label", "middle"}}) {
        EXPECT_EQ(2, Run(bad).exitCode) << bad[0] << " " << bad[1];
    }
}

}  // namespace
