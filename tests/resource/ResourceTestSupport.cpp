#include "tests/resource/ResourceTestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/Sjis.h"
#include "platform/headless/HeadlessSystem.h"

extern char** environ;

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

std::string Sjis(std::string_view utf8) {
    return platform::Utf8ToSjis(utf8).value();
}

ScratchDir::ScratchDir() {
    static std::atomic<int> serial{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("vesperine-resource-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void ScratchDir::Write(const std::string& name, std::string_view content) const {
    std::filesystem::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name, std::ios::binary) << content;
}

void ScratchDir::WriteArchive(const std::string& name, const std::vector<ArchiveMember>& members,
                              bool compressed, std::string_view key) const {
    const auto file = PackArchive(members, compressed, key);
    Write(name, std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
}

std::string ScratchDir::Read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::vector<std::string> ScratchDir::Lines(const std::string& name) const {
    std::vector<std::string> lines;
    std::istringstream in(Read(name));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

RecordedMessages::RecordedMessages() {
    platform::HeadlessOptions options;
    options.logPath = dir_.Path("log.txt");
    platform::InstallSystem(std::make_unique<platform::HeadlessSystem>(std::move(options)));
}

RecordedMessages::~RecordedMessages() {
    platform::RemoveSystem();
}

std::vector<std::string> RecordedMessages::Boxes() const {
    std::vector<std::string> boxes;
    for (const auto& line : dir_.Lines("log.txt")) {
        if (!line.starts_with("msgbox\t")) continue;
        const std::string rest = line.substr(7);
        boxes.push_back(rest.substr(0, rest.rfind('\t')));  // without the answer
    }
    return boxes;
}

ToolRun RunTool(const ScratchDir& dir, const std::vector<std::string>& args) {
    const char* tool = std::getenv("VESPERINE_TOOL");
    std::vector<std::string> argv = {tool ? tool : "vesperine-tool"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::filesystem::create_directories(dir.Path("xdg-run"));
    std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + dir.Path("xdg-run"),
                                    "XDG_CONFIG_HOME=" + dir.Path("xdg-config")};
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!entry.starts_with("XDG_RUNTIME_DIR=") && !entry.starts_with("XDG_CONFIG_HOME="))
            env.push_back(entry);
    }
    auto pointers = [](std::vector<std::string>& strings) {
        std::vector<char*> p;
        for (auto& s : strings) p.push_back(s.data());
        p.push_back(nullptr);
        return p;
    };
    auto argvPtr = pointers(argv);
    auto envPtr = pointers(env);
    const std::string outPath = dir.Path("tool.out");
    const std::string errPath = dir.Path("tool.err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, argvPtr.data(), envPtr.data());
    posix_spawn_file_actions_destroy(&actions);
    ToolRun run;
    if (spawned != 0) return run;
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = dir.Read("tool.out");
    run.err = dir.Read("tool.err");
    return run;
}
