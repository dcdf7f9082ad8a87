// A "G_" variable outlives the run that changed it; a game variable starts again with each story.
#include <gtest/gtest.h>

#include "tests/support/FixtureGame.h"
#include "tests/support/ToolRunner.h"

namespace {

TEST(GlobalVariableTest, SystemVariablesSurviveAQuitAndGameVariablesStartAgain) {
    ToolSandbox box;
    FixtureGame game;
    game.scriptFiles = {{"num.csv", "name,init,min,max\nG_count,0,0,99\nlocal,0,0,99\n"},
                        {"start.txt", "<Add G_count,1>\n<Add local,1>\n#\n"}};
    game.Write(box.Dir() / "game");
    for (const char* expected : {"G_count=1\nlocal=1\n", "G_count=2\nlocal=1\n"}) {
        const ToolResult r = box.Run({"headless", "--install", "game", "--script", "start.txt",
                                      "--dump-vars", "vars.txt", "--frames", "100"});
        ASSERT_EQ(0, r.exitCode) << r.err;
        EXPECT_EQ(expected, box.ReadFile("vars.txt"));
    }
}

}  // namespace
