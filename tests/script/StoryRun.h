#pragma once
// A sandbox for whole stories run headless: the run with its events, trace and variable files,
// and what its log says.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/FixtureGame.h"
#include "tests/support/ToolRunner.h"

class StoryRun : public ::testing::Test {
  protected:
    // The story's end fades the screen to black over a second before the run ends.
    static constexpr int kClosingFadeFrames = 31;

    ToolResult Play(const std::string& script, const std::string& events, int frames = 300) {
        box_.WriteFile("events.txt", events);
        return box_.Run({"headless", "--log", "log.txt", "--install", "game", "--frames",
                         std::to_string(frames), "--events", "events.txt", "--script", script,
                         "--trace", "trace.txt", "--dump-vars", "vars.txt"});
    }
    int Frames() const {
        const std::vector<std::string> log = box_.Lines("log.txt");
        return static_cast<int>(std::count_if(
            log.begin(), log.end(), [](const std::string& l) { return l.starts_with("frame\t"); }));
    }
    bool Logged(const std::string& text) const {
        const std::vector<std::string> log = box_.Lines("log.txt");
        return std::find(log.begin(), log.end(), "log\t" + text) != log.end();
    }

    ToolSandbox box_;
};
