// The headless runner's display options.
#include <gtest/gtest.h>

#include "tests/support/FixtureGame.h"
#include "tests/support/ToolRunner.h"

namespace {

TEST(HeadlessPixelFormatTest, EveryFormatRunsAndOthersAreRefused) {
    ToolSandbox box;
    FixtureGame{}.Write(box.Dir() / "game");
    // Each format must run three frames and save a shot at frame 3 that begins with the PNG
    // signature.
    for (const char* format : {"555", "565", "888", "8888", "dib"}) {
        SCOPED_TRACE(format);
        const ToolResult r = box.Run({"headless", "--install", "game", "--pixel-format", format,
                                      "--frames", "3", "--shot", "3:shot.png"});
        EXPECT_EQ(0, r.exitCode) << r.err;
        EXPECT_TRUE(box.ReadFile("shot.png").starts_with("\x89PNG"));
    }
    // Unknown, empty or suffixed formats end with exit code 2, and so does --desktop 800 on its
    // own.
    for (const char* bad : {"16", "", "8888x"}) {
        EXPECT_EQ(2, box.Run({"headless", "--pixel-format", bad}).exitCode) << bad;
    }
    EXPECT_EQ(2, box.Run({"headless", "--desktop", "800"}).exitCode);
}

}  // namespace
