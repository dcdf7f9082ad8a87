#pragma once
// Helpers of the resource tests: a scratch directory, a headless backend whose message boxes are
// recorded, and runs of vesperine-tool in a child process.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "resource/ArchivePacker.h"

std::vector<std::uint8_t> Bytes(std::string_view text);
std::string Text(const std::vector<std::uint8_t>& bytes);
// The Shift-JIS form of a UTF-8 text.
std::string Sjis(std::string_view utf8);

// A fresh directory, removed with everything in it at the end.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void Write(const std::string& name, std::string_view content) const;
    void WriteArchive(const std::string& name, const std::vector<ArchiveMember>& members,
                      bool compressed, std::string_view key) const;
    std::string Read(const std::string& name) const;
    std::vector<std::string> Lines(const std::string& name) const;

  private:
    std::filesystem::path dir_;
};

// Installs the headless backend for the life of the object; its message boxes are logged.
class RecordedMessages {
  public:
    RecordedMessages();
    ~RecordedMessages();
    // "CAPTION\tTEXT" (UTF-8) of every message box shown so far.
    std::vector<std::string> Boxes() const;

  private:
    ScratchDir dir_;
};

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs vesperine-tool (path in VESPERINE_TOOL) with its own runtime and configuration directories
// under `dir`, so that runs never share lock files or touch the user's registry file.
ToolRun RunTool(const ScratchDir& dir, const std::vector<std::string>& args);
