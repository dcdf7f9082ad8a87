#pragma once
// Runs vesperine-tool in a child process with its own configuration, runtime and data directories,
// so tests never touch the user's registry file or lock files.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ScopedTempDir.h"

struct ToolResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class ToolSandbox {
  public:
    ToolSandbox();

    // Runs the tool with `args` (cwd: the sandbox directory).
    ToolResult Run(const std::vector<std::string>& args) const;
    // The same in two steps: starts the tool and returns its process id (-1 when it could not
    // start); Wait waits for that process to end.
    int Start(const std::vector<std::string>& args) const;
    ToolResult Wait(int pid) const;
    // Kills a process Start began and waits for it: a test that stops early leaves none behind.
    void Kill(int pid) const;
    const std::filesystem::path& Dir() const { return dir_.Dir(); }
    std::string Path(const std::string& name) const { return dir_.Path(name); }
    void WriteFile(const std::string& name, const std::string& content) const;
    // Installs the sample game into `dir` of the sandbox: a copy of the one ctest builds beside
    // the tool before the tests that play it, or else a build of its own ("vesperine-tool demo").
    ToolResult InstallSampleGame(const std::string& dir) const;
    std::string ReadFile(const std::string& name) const;
    // The lines of a file, without line ends.
    std::vector<std::string> Lines(const std::string& name) const;
    // Sets the sandbox's XDG directories in this process too (for in-process checks).
    void EnterEnvironment() const;

  private:
    ScopedTempDir dir_;
};

// The lines of a headless log that start with `kind` + TAB.
std::vector<std::string> LogLines(const std::vector<std::string>& log, const std::string& kind);

// Event-script lines that click (x, y) every `every` frames from frame `from` to `to`: the
// pointer moved there, then the left button released.
std::string ClickEvents(int x, int y, int from, int to, int every);
