// The "表示" menu's page text and speech in whole runs: every page written to standard output as
// it shows, the choice kept in the player's settings file, and speech that says clearly when no
// speech service runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/script/StoryRun.h"

namespace {

const char* const kStory =
    "【ミナ】\n"
    "「おはよう」<KW>\n"
    "<WinClear>\n"
    "波の音。<CR>\n"
    "風の音。<KW>\n"
    "#\n";

constexpr const char* kSettings = "config/vesperine/settings.txt";

class PageTextRunTest : public StoryRun {
  protected:
    void SetUp() override {
        box_.EnterEnvironment();
        FixtureGame game;
        game.scriptFiles = {{"story.txt", kStory}};
        game.Write(box_.Dir() / "game");
    }
    ToolResult PlayStory(const std::string& events) {
        return Play("story.txt", events + "at 20 lbuttonup 5 5\nat 50 lbuttonup 5 5\n", 100);
    }
};

TEST_F(PageTextRunTest, PagesGoToStandardOutputOnceTheMenuSaysSoAndTheChoiceIsKept) {
    ToolResult r = PlayStory("");
    ASSERT_EQ(0, r.exitCode) << r.err;
    EXPECT_EQ("", r.out) << "off by default";

    r = PlayStory("at 1 command 41202\n");
    ASSERT_EQ(0, r.exitCode) << r.err;
    EXPECT_EQ("【ミナ】\n「おはよう」\n\n波の音。\n風の音。\n\n", r.out);
    EXPECT_EQ("page_text=stdout\n", box_.ReadFile(kSettings));

    r = PlayStory("");
    EXPECT_EQ("【ミナ】\n「おはよう」\n\n波の音。\n風の音。\n\n", r.out) << "kept between runs";

    r = PlayStory("at 1 command 41201\n");
    EXPECT_EQ("", r.out);
    EXPECT_EQ("page_text=off\n", box_.ReadFile(kSettings));
}

TEST_F(PageTextRunTest, SpeechWithoutAServiceSaysSoAndStaysOff) {
    // Nothing listens at this address, whatever runs on the machine.
    ::setenv("SPEECHD_ADDRESS", "unix_socket:/nonexistent/vesperine-test/speechd.sock", 1);
    ASSERT_EQ(0, PlayStory("at 1 command 41204\n").exitCode);
    std::vector<std::string> boxes = LogLines(box_.Lines("log.txt"), "msgbox");
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].find("speech-dispatcher")) << boxes[0];
    EXPECT_EQ("speech=off\n", box_.ReadFile(kSettings));

    // Left on by hand in the settings file: the start says so, and the story plays on.
    box_.WriteFile(kSettings, "speech=on\n");
    ASSERT_EQ(0, PlayStory("").exitCode);
    boxes = LogLines(box_.Lines("log.txt"), "msgbox");
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].find("speech-dispatcher")) << boxes[0];
    EXPECT_TRUE(Logged("CGameMain: the story ends"));
    EXPECT_EQ("speech=on\n", box_.ReadFile(kSettings)) << "kept for when a service runs";
    ::unsetenv("SPEECHD_ADDRESS");
}

}  // namespace
