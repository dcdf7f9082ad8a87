// Ending from outside: a termination signal ends a running game through its normal shutdown, so
// the player's files are written, and a second signal ends it at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "tests/support/FixtureGame.h"
#include "tests/support/ToolRunner.h"

namespace {

// A story that waits on its page for ever.
FixtureGame WaitingGame() {
    FixtureGame game;
    game.scriptFiles = {{"main.txt", "一行目<KW>\n#\n"}};
    return game;
}

class TerminationSignalTest : public ::testing::Test {
  protected:
    void SetUp() override { WaitingGame().Write(box_.Dir() / "game"); }

    // Starts a headless game far from its frame limit and returns once it draws frames; -1 (and
    // no process left behind) when it never does.
    int StartRunning() {
        std::filesystem::remove(box_.Dir() / "log.txt");
        const int pid = box_.Start({"headless", "--install", "game", "--script", "main.txt",
                                    "--frames", "100000000", "--log", "log.txt"});
        for (int i = 0; i < 6000; ++i) {  // up to 30 seconds
            if (box_.ReadFile("log.txt").find("frame\t30\t") != std::string::npos) return pid;
            ::usleep(5000);
        }
        box_.Kill(pid);
        return -1;
    }

    bool Logged(const std::string& line) const {
        return box_.ReadFile("log.txt").find("log\t" + line + "\n") != std::string::npos;
    }

    ToolSandbox box_;
};

TEST_F(TerminationSignalTest, EachSignalEndsThroughTheShutdownThatWritesThePlayersFiles) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        std::filesystem::remove_all(box_.Dir() / "game" / "sys");
        const int pid = StartRunning();
        ASSERT_GT(pid, 0);
        // Start-up wrote the read flags as they were; the page read since is only in memory.
        const std::string readBefore = box_.ReadFile("game/sys/kidoku.dat");
        ::kill(pid, signal);
        const ToolResult ended = box_.Wait(pid);
        EXPECT_EQ(0, ended.exitCode) << ended.err;
        EXPECT_TRUE(Logged("MainLoop: ending on a termination signal"));
        EXPECT_TRUE(Logged("Shutdown: release the single-instance mutex"));
        EXPECT_TRUE(std::filesystem::exists(box_.Dir() / "game" / "sys" / "system.dat"));
        const std::string readAfter = box_.ReadFile("game/sys/kidoku.dat");
        EXPECT_FALSE(readAfter.empty());
        EXPECT_NE(readBefore, readAfter);
    }
}

}  // namespace
