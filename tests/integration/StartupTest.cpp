// Whole runs of the game on the headless backend: start-up checks, the frame loop and quitting.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameApp.h"
#include "platform/NamedMutex.h"
#include "platform/Registry.h"
#include "tests/support/FixtureGame.h"
#include "tests/support/ToolRunner.h"

namespace {

// The exact log line the headless backend writes for the not-installed box, with tab-separated
// fields: "msgbox", the caption, the text, then OK.
const std::string kNotInstalled =
    "msgbox\tヴェスペリン物語\tヴェスペリン物語がインストールされていません。\tOK";

// Each test gets a fresh sandbox whose environment is entered before the fixture game is written
// under its game directory; the sandbox holds the files every run reads and writes.
class StartupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        box_.EnterEnvironment();
        FixtureGame().Write(box_.Dir() / "game");
    }
    ToolResult Headless(std::vector<std::string> args) {
        // Every run goes through the headless tool and logs to the same log.txt. In the close test
        // the second run finds only its own ten frames, so each run's log replaces the last one.
        args.insert(args.begin(), {"headless", "--log", "log.txt"});
        return box_.Run(args);
    }
    std::vector<std::string> Log() const { return box_.Lines("log.txt"); }

    ToolSandbox box_;
};

// No --install is given, so nothing is found. The run ends with exit code 3, and its log holds
// only the box's line, with no frame lines.
TEST_F(StartupTest, WithoutAnInstallationTheGameSaysSoAndEndsWithoutAFrame) {
    ToolResult r = Headless({});
    EXPECT_EQ(3, r.exitCode) << r.err;  // the box reports an error
    EXPECT_EQ((std::vector<std::string>{kNotInstalled}), Log());
}

TEST_F(StartupTest, AMissingRegistryValueCountsAsNotInstalled) {
    // Setup records the game, then MEDIA_TYPE is erased from the recorded key. The run passes no
    // --install, so it must find the game through that key, and a key without this value gets the
    // same box as no installation.
    ASSERT_EQ(0, box_.Run({"setup", "game"}).exitCode);
    auto key = platform::ReadRegistryKey(kRegistryKey);
    ASSERT_TRUE(key);
    key->strings.erase("MEDIA_TYPE");
    ASSERT_TRUE(platform::WriteRegistryKey(kRegistryKey, *key));
    Headless({"--frames", "3"});
    EXPECT_EQ((std::vector<std::string>{kNotInstalled}), Log());
}

TEST_F(StartupTest, ASecondCopyEndsAtOnceAndTheLauncherIsReported) {
    {
        // The app mutex lives only inside this block. The second half then meets just the
        // launcher's mutex.
        auto running = platform::NamedMutex::Create(kAppMutexName);
        ASSERT_TRUE(running);
        // With the app mutex already held, the copy exits with 0, writes no line to the log and
        // shows no box.
        EXPECT_EQ(0, Headless({"--install", "game", "--frames", "5"}).exitCode);
        EXPECT_TRUE(Log().empty());
    }
    auto launcher = platform::NamedMutex::Create(kLauncherMutexName);
    ASSERT_TRUE(launcher);
    Headless({"--install", "game", "--frames", "5"});
    EXPECT_EQ((std::vector<std::string>{"msgbox\tヴェスペリン物語\t起動メニューが起動されています、"
                                        "起動メニューを終了して再度起動"
                                        "して下さい。\tOK"}),
              Log());
}

// The window is closed at frame 10 in both runs. Cancel lets all 60 frames run after one box; OK
// ends the run right after frame 10.
TEST_F(StartupTest, CloseAnsweredCancelKeepsRunningAndOkQuitsAfterThatFrame) {
    box_.WriteFile("cancel.txt", "at 10 close\nanswer CANCEL\n");
    ASSERT_EQ(0,
              Headless({"--install", "game", "--events", "cancel.txt", "--frames", "60"}).exitCode);
    auto frames = LogLines(Log(), "frame");
    EXPECT_EQ(60u, frames.size());
    EXPECT_EQ(1u, LogLines(Log(), "msgbox").size()) << box_.ReadFile("log.txt");

    box_.WriteFile("ok.txt", "at 10 close\nanswer OK\n");
    ASSERT_EQ(0, Headless({"--install", "game", "--events", "ok.txt", "--frames", "60"}).exitCode);
    auto log = Log();
    frames = LogLines(log, "frame");
    // Frames are numbered from 1, and the frame during which OK was answered still runs to its end
    // as the tenth and last.
    ASSERT_EQ(10u, frames.size());
    EXPECT_TRUE(frames.back().starts_with("frame\t10\t"));
    const std::string question = "msgbox\tヴェスペリン物語\tゲームを終了します、宜しいですか？\tOK";
    // Gives a line's index in the log, or the log's size when the line is absent.
    auto at = [&](const std::string& line) {
        return std::find(log.begin(), log.end(), line) - log.begin();
    };
    EXPECT_LT(at(question), at(frames.back()));
    // Shutdown runs after the last frame and lets the next copy start.
    EXPECT_LT(at(frames.back()), at("log\tShutdown: release the single-instance mutex"));
    // After the OK quit the app mutex no longer exists, so a later copy is not refused.
    EXPECT_FALSE(platform::NamedMutex::Exists(kAppMutexName));
}

TEST_F(StartupTest, FramesArePacedAtThirtyPerSecondOnTheVirtualClock) {
    ToolResult r = Headless({"--install", "game", "--frames", "61", "--shot", "2:first.png"});
    ASSERT_EQ(0, r.exitCode) << r.err;
    auto frames = LogLines(Log(), "frame");
    ASSERT_EQ(61u, frames.size());
    // The last tab-separated field of a frame line is the virtual clock in milliseconds.
    auto ms = [](const std::string& line) { return std::stoul(line.substr(line.rfind('\t') + 1)); };
    // The clock starts at 0 when the frame rate is set: thirty frames take 999 ms, the next 1000.
    EXPECT_EQ(999u, ms(frames[29]));
    EXPECT_EQ(1000u, ms(frames[59]) - ms(frames[29]));
    EXPECT_TRUE(box_.ReadFile("first.png").starts_with("\x89PNG"));
}

TEST_F(StartupTest, BadArgumentsExitWithTwoAndSayWhy) {
    box_.WriteFile("bad.txt", "at 1 jump\n");
    // The cases are a non-numeric frame count, a --shot without a frame:file pair, an event file
    // with an unknown verb, a missing event file, an unknown option, and --frames with no value.
    // Each must exit with 2 and print a reason to stderr.
    const std::vector<std::vector<std::string>> cases = {
        {"--frames", "zero"},        {"--shot", "5"},  {"--events", "bad.txt"},
        {"--events", "missing.txt"}, {"--bogus", "1"}, {"--frames"},
    };
    for (const auto& args : cases) {
        ToolResult r = Headless(args);
        EXPECT_EQ(2, r.exitCode) << args[0];
        EXPECT_FALSE(r.err.empty()) << args[0];
    }
}

TEST_F(StartupTest, SetupRecordsTheGameAndItsArchives) {
    // The script archive is renamed to upper case first; setup must record the name as it is found
    // on disk.
    std::filesystem::rename(box_.Dir() / "game/Script.arc", box_.Dir() / "game/SCRIPT.ARC");
    ASSERT_EQ(
        0,
        box_.Run({"setup", "game", "--voice", "/elsewhere/v.arc", "--media-type", "CD"}).exitCode);
    ToolResult shown = box_.Run({"setup", "--show"});
    // INSTALL_PATH is the canonical game directory with a trailing slash, and the archive paths
    // are built on it. The voice archive keeps the path given on the command line.
    const std::string dir = std::filesystem::canonical(box_.Dir() / "game").string() + "/";
    EXPECT_NE(std::string::npos, shown.out.find("INSTALL_PATH=" + dir + "\n"));
    EXPECT_NE(std::string::npos, shown.out.find("SCRIPT_ARC=" + dir + "SCRIPT.ARC\n"));
    EXPECT_NE(std::string::npos, shown.out.find("PICT_ARC=" + dir + "Pict.arc\n"));
    EXPECT_NE(std::string::npos, shown.out.find("VOICE_ARC=/elsewhere/v.arc\n"));
    EXPECT_NE(std::string::npos, shown.out.find("MEDIA_TYPE=CD\n"));
    EXPECT_NE(std::string::npos, shown.out.find("INSTALL_TYPE=dword:1\n"));
    EXPECT_EQ(0, box_.Run({"setup", "--remove"}).exitCode);
    // After --remove, --show has nothing to print and exits with 1.
    EXPECT_EQ(1, box_.Run({"setup", "--show"}).exitCode);
}

}  // namespace
