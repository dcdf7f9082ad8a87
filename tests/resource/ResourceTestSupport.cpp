/*
 * Implements the resource-test helpers. It covers byte/string conversions, writing a packed
 * archive into a sandbox, and a headless platform whose log is scanned for message boxes.
 * RecordedMessages installs that platform for its lifetime, and Boxes reads back what was shown.
 */
#include "tests/resource/ResourceTestSupport.h"

#include "platform/Sjis.h"
#include "platform/headless/HeadlessSystem.h"

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

std::string Sjis(std::string_view utf8) {
    return platform::Utf8ToSjis(utf8).value();
}

void WriteArchive(const ToolSandbox& box, const std::string& name,
                  const std::vector<ArchiveMember>& members, bool compressed,
                  std::string_view key) {
    box.WriteFile(name, Text(PackArchive(members, compressed, key)));
}

RecordedMessages::RecordedMessages() {
    platform::HeadlessOptions options;
    // The log lives in the object's own sandbox, so each RecordedMessages sees only its own boxes.
    options.logPath = box_.Path("log.txt");
    platform::InstallSystem(std::make_unique<platform::HeadlessSystem>(std::move(options)));
}

RecordedMessages::~RecordedMessages() {
    platform::RemoveSystem();
}

std::vector<std::string> RecordedMessages::Boxes() const {
    return MessageBoxes(box_.Lines("log.txt"));
}

std::vector<std::string> MessageBoxes(const std::vector<std::string>& log) {
    std::vector<std::string> boxes;
    for (const auto& line : LogLines(log, "msgbox")) {
        const std::size_t start = line.find('\t') + 1;
        // A line such as "msgbox\tERROR\tText\tANSWER" yields "ERROR\tText": everything after the
        // first tab, up to the last one.
        boxes.push_back(line.substr(start, line.rfind('\t') - start));  // without the answer
    }
    return boxes;
}
