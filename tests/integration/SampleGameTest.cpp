// The sample game as a player meets it: built from demo/ by the tool, its story played headless
// from the first line to the end with a click every two seconds, through both choices, and its
// demonstration left to run from the title, with no error box and no logger line that reports a
// failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/ToolRunner.h"

namespace {

// A click every 60 frames on the left light of the forest, which also lies on the second box
// of the text choice: both choices are taken on the way. The pointer is brought back there
// before each click, since the text choice moves it to its first box. Half-way between them a
// click on the lesson screen's last row, which lies on no choice.
std::string Clicks() {
    std::string events;
    for (int frame = 60; frame <= 6000; frame += 60) {
        const std::string at = "at " + std::to_string(frame);
        const std::string between = "at " + std::to_string(frame + 30);
        events += at + " mousemove 230 260\n" + at + " lbuttonup 230 260\n";
        events += between + " mousemove 500 328\n" + between + " lbuttonup 500 328\n";
    }
    return events;
}

bool ReportsAFailure(const std::string& line) {
    static const char* const kWords[] = {"error",  "Error",          "ERROR",
                                         "cannot", "not available",  "失敗",
                                         "エラー", "見当たりません", "ありません"};
    return std::any_of(std::begin(kWords), std::end(kWords),
                       [&](const char* w) { return line.find(w) != std::string::npos; });
}

TEST(SampleGameTest, TheStoryPlaysToItsEndWithClicks) {
    ToolSandbox box;
    const ToolResult built = box.InstallSampleGame("game");
    ASSERT_EQ(0, built.exitCode) << built.err;
    box.WriteFile("events.txt", Clicks());
    const ToolResult run =
        box.Run({"headless", "--install", "game", "--script", "main.txt", "--frames", "6000",
                 "--events", "events.txt", "--log", "log.txt", "--trace", "trace.txt"});
    ASSERT_EQ(0, run.exitCode) << run.err;
    const std::vector<std::string> log = box.Lines("log.txt");
    EXPECT_TRUE(LogLines(log, "msgbox").empty());
    for (const std::string& line : LogLines(log, "log"))
        EXPECT_FALSE(ReportsAFailure(line)) << line;
    EXPECT_NE(std::find(log.begin(), log.end(), "log\tCGameMain: the story ends"), log.end());
    // The last line read is the end of the last chapter, reached through both choices.
    const std::vector<std::string> trace = box.Lines("trace.txt");
    ASSERT_FALSE(trace.empty());
    EXPECT_TRUE(trace.back().starts_with("chapter2.txt\t")) << trace.back();
    EXPECT_TRUE(trace.back().ends_with("\t20\t#")) << trace.back();
    auto read = [&](const std::string& text) {
        return std::any_of(trace.begin(), trace.end(),
                           [&](const std::string& l) { return l.ends_with("\t" + text); });
    };
    EXPECT_TRUE(read("「危ないから、ここで待っていて」"));    // the second box
    EXPECT_TRUE(read("「こっちだ、低いほうの光！」"));        // the left light
    EXPECT_TRUE(read("<PlayEnd>"));                           // a lesson was chosen
    EXPECT_TRUE(read("「泉に、木の葉の影が映っています」"));  // the weather's interlude, to its end
}

TEST(SampleGameTest, TheDemonstrationGoesBackToTheTitleByItselfOrAtAClickOnItsPage) {
    ToolSandbox box;
    const ToolResult built = box.InstallSampleGame("game");
    ASSERT_EQ(0, built.exitCode) << built.err;
    // Left alone, the title starts the demonstration after its movie and 15 idle seconds; the
    // demonstration's page shows from about frame 880 for five seconds.
    struct Case {
        const char* events;
        int frames;
        bool ended;
    };
    const Case cases[] = {
        {"", 1000, false},
        {"", 1200, true},
        {"at 950 lbuttonup 5 5\n", 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.events);
        box.WriteFile("events.txt", c.events);
        const ToolResult run =
            box.Run({"headless", "--install", "game", "--frames", std::to_string(c.frames),
                     "--events", "events.txt", "--log", "log.txt", "--trace", "trace.txt",
                     "--allow-waiting"});  // the run may end within the demonstration
        ASSERT_EQ(0, run.exitCode) << run.err;
        const std::vector<std::string> log = box.Lines("log.txt");
        EXPECT_TRUE(LogLines(log, "msgbox").empty());
        for (const std::string& line : LogLines(log, "log"))
            EXPECT_FALSE(ReportsAFailure(line)) << line;
        EXPECT_EQ(c.ended,
                  std::find(log.begin(), log.end(), "log\tCGameMain: the story ends") != log.end());
        const std::vector<std::string> trace = box.Lines("trace.txt");
        ASSERT_FALSE(trace.empty());
        EXPECT_TRUE(trace.back().starts_with("demo.txt\t")) << trace.back();
    }
}

}  // namespace
