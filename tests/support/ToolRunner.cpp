/*
 * Runs the tool as a child process through posix_spawn, with its XDG configuration, runtime and
 * data variables pointed at directories inside the sandbox's temporary directory and its standard
 * output and error sent to files there. Start builds the argument and environment arrays and
 * spawns the child. Wait reaps the child and reads both capture files back. Run is Start followed
 * by Wait, and Kill sends SIGKILL and then waits. Every start writes the same .stdout and .stderr
 * files, so a second Start truncates the first process's capture before Wait can read it. The
 * remaining helpers write and read sandbox files and build or filter test text.
 */
#include "tests/support/ToolRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Declared so that Start can copy the parent's environment into the child's.
extern char** environ;

namespace {

// VESPERINE_TOOL wins when it is set. The bare fallback name is handed to posix_spawn, not
// posix_spawnp, so PATH is not searched for it.
std::string ToolPath() {
    const char* path = std::getenv("VESPERINE_TOOL");
    return path ? path : "vesperine-tool";
}

}  // namespace

// create_directory makes only one level, which relies on Dir() already existing. The throwing
// overload raises filesystem_error when a directory cannot be made.
ToolSandbox::ToolSandbox() {
    std::filesystem::create_directory(Dir() / "config");
    std::filesystem::create_directory(Dir() / "run");
    std::filesystem::create_directory(Dir() / "data");
}

// The overwrite flag of 1 replaces any value already set. Nothing restores the old values, so they
// stay changed for the rest of this process.
void ToolSandbox::EnterEnvironment() const {
    ::setenv("XDG_CONFIG_HOME", (Dir() / "config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (Dir() / "run").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (Dir() / "data").c_str(), 1);
}

ToolResult ToolSandbox::Run(const std::vector<std::string>& args) const {
    return Wait(Start(args));
}

int ToolSandbox::Start(const std::vector<std::string>& args) const {
    const std::string outPath = (Dir() / ".stdout").string();
    const std::string errPath = (Dir() / ".stderr").string();
    // The sandbox's three XDG entries come first. The loop below copies every other parent entry
    // except those three names, so the child never sees the user's own values.
    std::vector<std::string> env = {"XDG_CONFIG_HOME=" + (Dir() / "config").string(),
                                    "XDG_RUNTIME_DIR=" + (Dir() / "run").string(),
                                    "XDG_DATA_HOME=" + (Dir() / "data").string()};
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (!entry.starts_with("XDG_CONFIG_HOME=") && !entry.starts_with("XDG_RUNTIME_DIR=") &&
            !entry.starts_with("XDG_DATA_HOME="))
            env.push_back(entry);
    }
    // argv[0] is both the program name the child sees and the file that posix_spawn executes.
    std::vector<std::string> argv = {ToolPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    // Takes the strings by non-const reference so that data() yields char*. The pointers stay
    // valid only while argv and env live unchanged, which holds until posix_spawn returns.
    auto pointers = [](std::vector<std::string>& strings) {
        std::vector<char*> p;
        for (auto& s : strings) p.push_back(s.data());
        p.push_back(nullptr);
        return p;
    };
    auto argvPtr = pointers(argv);
    auto envPtr = pointers(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, file descriptors 1 and 2 are opened on the sandbox capture files. O_TRUNC
    // empties each file at every start.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Only the child's working directory changes to the sandbox; the test process keeps its own.
    posix_spawn_file_actions_addchdir_np(&actions, Dir().c_str());
    pid_t pid = 0;
    int spawned =
        posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, argvPtr.data(), envPtr.data());
    // The actions are destroyed whether or not the spawn succeeded.
    posix_spawn_file_actions_destroy(&actions);

    return spawned == 0 ? pid : -1;
}

// If the copy built beside the tool lacks Script.arc, this falls back to running "demo <dir>".
// Otherwise it copies that directory's entries, except "sys", into the sandbox.
ToolResult ToolSandbox::InstallSampleGame(const std::string& dir) const {
    const std::filesystem::path built =
        std::filesystem::path(ToolPath()).parent_path() / "sample-game-for-tests";
    std::error_code error;
    // The error_code overload makes a missing directory give false instead of throwing.
    if (!std::filesystem::is_regular_file(built / "Script.arc", error)) return Run({"demo", dir});
    // The game as the builder made it: a player's data ("sys"), left there by playing the test
    // copy by hand, stays behind.
    std::filesystem::create_directories(Dir() / dir, error);
    // The loop ends at the first error, whether from the iterator or from a copy, because both
    // report into the same error_code.
    for (auto entry = std::filesystem::directory_iterator(built, error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        if (entry->path().filename() == "sys") continue;
        std::filesystem::copy(entry->path(), Dir() / dir / entry->path().filename(),
                              std::filesystem::copy_options::recursive, error);
    }
    // No process runs on the copy path. Failure is reported as exit code 1 with the error's
    // message in err, and success as 0 with empty output.
    return error ? ToolResult{1, {}, error.message()} : ToolResult{0, {}, {}};
}

void ToolSandbox::Kill(int pid) const {
    // A pid of -1 comes from a failed Start. A pid of 0 would make kill signal the whole process
    // group, so both are skipped.
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    // Reaping the killed child leaves no zombie behind. The result of Wait is discarded.
    Wait(pid);
}

ToolResult ToolSandbox::Wait(int pid) const {
    ToolResult result;
    // With no process to wait for, the default result is returned: exit code -1 and empty output.
    if (pid < 0) return result;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal reports 128 plus the signal number, so SIGKILL (9) becomes 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadFile(".stdout");
    result.err = ReadFile(".stderr");
    return result;
}

// Missing parent directories are created first. Binary mode writes the content byte for byte, with
// no line-end translation.
void ToolSandbox::WriteFile(const std::string& name, const std::string& content) const {
    std::filesystem::create_directories((Dir() / name).parent_path());
    std::ofstream(Dir() / name, std::ios::binary) << content;
}

// A missing file leaves the stream unopened, so nothing is copied and the result is an empty
// string.
std::string ToolSandbox::ReadFile(const std::string& name) const {
    std::ifstream in(Dir() / name, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::vector<std::string> ToolSandbox::Lines(const std::string& name) const {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(name));
    // getline drops each LF but keeps any CR. A final line without an LF is still returned, and a
    // trailing LF adds no empty line.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Example: ClickEvents(10, 20, 0, 10, 5) gives frames 0, 5 and 10, each as "at N mousemove 10 20"
// then "at N lbuttonup 10 20". When from is greater than to, the result is empty. `every` must be
// above zero for the loop to end.
std::string ClickEvents(int x, int y, int from, int to, int every) {
    const std::string place = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
    std::string events;
    for (int frame = from; frame <= to; frame += every) {
        const std::string at = "at " + std::to_string(frame);
        events += at + " mousemove" + place + at + " lbuttonup" + place;
    }
    return events;
}

std::vector<std::string> LogLines(const std::vector<std::string>& log, const std::string& kind) {
    std::vector<std::string> matching;
    for (const auto& line : log) {
        // Requiring the TAB after `kind` keeps "draw" from matching a line of kind "drawtext".
        if (line.starts_with(kind + "\t")) matching.push_back(line);
    }
    return matching;
}
