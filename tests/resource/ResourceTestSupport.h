#pragma once
// Helpers of the resource tests: byte conversions, archives written into a sandbox, and a headless
// backend whose message boxes are recorded.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "resource/ArchivePacker.h"
#include "tests/support/ToolRunner.h"

std::vector<std::uint8_t> Bytes(std::string_view text);
std::string Text(const std::vector<std::uint8_t>& bytes);
// The Shift-JIS form of a UTF-8 text.
std::string Sjis(std::string_view utf8);

void WriteArchive(const ToolSandbox& box, const std::string& name,
                  const std::vector<ArchiveMember>& members, bool compressed, std::string_view key);

// Installs the headless backend for the life of the object; its message boxes are logged.
class RecordedMessages {
  public:
    RecordedMessages();
    ~RecordedMessages();
    RecordedMessages(const RecordedMessages&) = delete;
    RecordedMessages& operator=(const RecordedMessages&) = delete;
    // "CAPTION\tTEXT" (UTF-8) of every message box shown so far.
    std::vector<std::string> Boxes() const;

  private:
    ToolSandbox box_;
};

// "CAPTION\tTEXT" of the msgbox lines of a headless log.
std::vector<std::string> MessageBoxes(const std::vector<std::string>& log);
