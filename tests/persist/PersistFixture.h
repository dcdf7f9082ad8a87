#pragma once
// A headless backend whose log records message boxes and logger lines, and a private data
// directory for the player's files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/ErrorLog.h"
#include "platform/headless/HeadlessSystem.h"
#include "tests/support/ToolRunner.h"

class PersistTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::HeadlessOptions options;
        options.logPath = box_.Path("log.txt");
        platform::InstallSystem(std::make_unique<platform::HeadlessSystem>(std::move(options)));
        ErrorLog().SetMode(CErrorLog::kDebugOutput);
    }
    void TearDown() override {
        ErrorLog().SetMode(CErrorLog::kDiscard);
        platform::RemoveSystem();
    }
    // The install directory, ending with a separator.
    std::string DataDir() const { return box_.Dir().string() + "/"; }
    std::string SysPath(const std::string& name) const { return box_.Path("sys/" + name); }
    // The log lines of one kind ("msgbox", "log"), without the kind.
    std::vector<std::string> Logged(const std::string& kind) const {
        std::vector<std::string> lines;
        for (const auto& line : LogLines(box_.Lines("log.txt"), kind)) {
            lines.push_back(line.substr(kind.size() + 1));
        }
        return lines;
    }

    ToolSandbox box_;
};
