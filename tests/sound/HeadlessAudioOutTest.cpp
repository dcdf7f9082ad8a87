// vesperine-tool headless --audio-out: the mixer's output over the run, in virtual time.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/FixtureGame.h"
#include "tests/support/ToolRunner.h"

namespace {

TEST(HeadlessAudioOutTest, TheRunIsKeptAsAWaveFileOfItsVirtualLength) {
    ToolSandbox box;
    box.EnterEnvironment();
    FixtureGame().Write(box.Dir() / "game");
    const ToolResult r = box.Run({"headless", "--install", "game", "--frames", "61", "--log",
                                  "log.txt", "--audio-out", "out.wav"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto frames = LogLines(box.Lines("log.txt"), "frame");
    ASSERT_EQ(frames.size(), 61u);
    const unsigned long lastMs = std::stoul(frames.back().substr(frames.back().rfind('\t') + 1));
    const std::string wav = box.ReadFile("out.wav");
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    // 44100 Hz stereo 16-bit from the first Sleep to the end of the run.
    const std::size_t bytes = wav.size() - 44;
    EXPECT_GE(bytes, lastMs * 441 / 10 * 4);
    EXPECT_LE(bytes, (lastMs + 100) * 441 / 10 * 4);
    EXPECT_EQ(static_cast<unsigned char>(wav[40]) | static_cast<unsigned char>(wav[41]) << 8 |
                  static_cast<unsigned char>(wav[42]) << 16 |
                  static_cast<unsigned long>(static_cast<unsigned char>(wav[43])) << 24,
              bytes);

    const ToolResult bad =
        box.Run({"headless", "--frames", "1", "--audio-out", "no/such/dir/out.wav"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("cannot write"), std::string::npos);
}

}  // namespace
