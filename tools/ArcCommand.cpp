// vesperine-tool arc: writes, lists and unpacks archives in the game's format.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Sjis.h"
#include "platform/headless/HeadlessSystem.h"
#include "resource/Archive.h"
#include "resource/ArchiveFormat.h"
#include "resource/ArchivePacker.h"
#include "tools/ArchiveMembers.h"
#include "tools/ToolCommand.h"

namespace {

constexpr const char* kUsage =
    "usage: arc pack OUT.arc [--raw] [--key K] [--sjis] [FILE...] | arc list ARC [--key K] | "
    "arc extract ARC DIR [--key K] [NAME...]";

// Operands are the words that are not options, in order. `key` defaults to the game's own key.
// `raw` clears the second argument that Pack passes to PackArchive.
struct ArcOptions {
    std::vector<std::string> operands;
    std::string key = CArchive::kGameKey;
    bool raw = false;
    bool sjis = false;
};

// Options may appear anywhere among the operands, and a later --key replaces an earlier one. A
// --key with nothing after it fails, as does any other word starting with "--". For example,
// "out.arc --key K a.txt" gives the operands {out.arc, a.txt} and the key K.
std::optional<ArcOptions> ParseOptions(const ToolArgs& args) {
    ArcOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--key") {
            if (i + 1 == args.size()) return std::nullopt;
            options.key = args[++i];
        } else if (args[i] == "--raw") {
            options.raw = true;
        } else if (args[i] == "--sjis") {
            options.sjis = true;
        } else if (args[i].starts_with("--")) {
            return std::nullopt;
        } else {
            options.operands.push_back(args[i]);
        }
    }
    return options;
}

// Always returns 1, so a caller can return it directly, and Extract can OR it into its status.
int Fail(const std::string& message) {
    std::fprintf(stderr, "vesperine-tool: arc: %s\n", message.c_str());
    return 1;
}

// The file is truncated first. The stream state after the flush also reflects a failed open or a
// failed write, so one check covers all three.
bool WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out.flush());
}

// Without a FILE the archive is empty: a game without voices still needs its voice archive.
int Pack(const ArcOptions& options) {
    // Operand 0 is the archive to write, and every later operand is a file to pack.
    if (options.operands.empty()) return UsageError(kUsage);
    std::vector<ArchiveMember> members;
    // Names are compared in lower case, so "A.TXT" and "a.txt" count as the same name and the
    // second is refused.
    std::set<std::string> seen;
    for (std::size_t i = 1; i < options.operands.size(); ++i) {
        const std::string& path = options.operands[i];
        std::string error;
        auto member = ReadMember(path, options.sjis, &error);
        if (!member) return Fail(error);
        // The game finds only the last of several members whose names differ only in case.
        if (!seen.insert(LowerAscii(member->name)).second) {
            return Fail(path + ": another file already gives a member of this name");
        }
        // An empty file is only warned about: it is still packed.
        if (member->data.empty()) {
            std::fprintf(stderr,
                         "vesperine-tool: arc: warning: %s is empty; the game treats an empty "
                         "member as missing\n",
                         path.c_str());
        }
        members.push_back(std::move(*member));
    }
    const std::vector<std::uint8_t> file = PackArchive(members, !options.raw, options.key);
    // The size is checked after packing, because only the finished archive shows whether its
    // 32-bit offsets can reach every byte.
    if (file.size() > std::numeric_limits<std::uint32_t>::max()) {
        return Fail("the archive would exceed 4 GiB, beyond its 32-bit offsets");
    }
    if (!WriteFile(options.operands[0], file)) return Fail(options.operands[0] + ": cannot write");
    return 0;
}

// The key is set before Open so that the reader uses it. The failure message is printed here, so
// callers only return 1 and print nothing more.
std::optional<CArchive> OpenArchive(const ArcOptions& options) {
    CArchive archive;
    archive.SetKey(options.key);
    if (!platform::FileExists(options.operands[0]) || !archive.Open(options.operands[0])) {
        Fail(options.operands[0] + ": cannot open the archive");
        return std::nullopt;
    }
    return archive;
}

// Prints one tab-separated line per record: the name in UTF-8, the size, the stored size and the
// offset.
int List(const ArcOptions& options) {
    if (options.operands.size() != 1) return UsageError(kUsage);
    auto archive = OpenArchive(options);
    if (!archive) return 1;
    for (const ArchiveEntry& entry : archive->Records()) {
        std::printf("%s\t%u\t%u\t%u\n", platform::SjisToUtf8(entry.name).c_str(), entry.size,
                    entry.storedSize, entry.offset);
    }
    return 0;
}

// A stored name that is a plain file name, so that extracting stays inside the directory.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

// The name is converted to UTF-8 and checked before anything is read or written. A name such as
// "../x" or "a\\b" is refused, so no file lands outside `dir`. The refusal counts as a failure,
// and Extract goes on with the other members.
int ExtractEntry(const CArchive& archive, const ArchiveEntry& entry,
                 const std::filesystem::path& dir) {
    const std::string name = platform::SjisToUtf8(entry.name);
    if (!IsPlainFileName(name))
        return Fail("skipping a member whose name is not a plain file name: " + name);
    auto data = archive.ReadEntryAll(entry);
    if (!data) return Fail(name + ": the member cannot be read");
    if (!WriteFile(dir / name, *data)) return Fail((dir / name).string() + ": cannot write");
    return 0;
}

int Extract(const ArcOptions& options) {
    if (options.operands.size() < 2) return UsageError(kUsage);
    auto archive = OpenArchive(options);
    if (!archive) return 1;
    const std::filesystem::path dir = options.operands[1];
    std::error_code error;
    // The error from create_directories is ignored. is_directory alone decides, so a directory
    // that already exists is fine.
    std::filesystem::create_directories(dir, error);
    if (!std::filesystem::is_directory(dir))
        return Fail(dir.string() + ": cannot create the directory");
    int status = 0;
    // With only ARC and DIR given, every record is extracted. Otherwise only the named members are
    // extracted.
    if (options.operands.size() == 2) {
        for (const ArchiveEntry& entry : archive->Records())
            status |= ExtractEntry(*archive, entry, dir);
        return status;
    }
    // Names are given in UTF-8 and looked up in Shift-JIS. A name with no Shift-JIS form is
    // reported as "no such member". Every name is tried, and the status becomes 1 if any of them
    // fails.
    for (std::size_t i = 2; i < options.operands.size(); ++i) {
        const std::string& name = options.operands[i];
        auto sjis = platform::Utf8ToSjis(name);
        const ArchiveEntry* entry = sjis ? archive->Find(*sjis) : nullptr;
        status |= entry ? ExtractEntry(*archive, *entry, dir) : Fail(name + ": no such member");
    }
    return status;
}

}  // namespace

// args[0] picks the subcommand, and the rest is parsed as options. Every subcommand needs at least
// one operand, so operands[0] exists in Pack, List and Extract. The headless system is installed
// only around the chosen run and removed before returning.
int ArcCommand(const ToolArgs& args) {
    if (args.empty()) return UsageError(kUsage);
    auto options = ParseOptions(ToolArgs(args.begin() + 1, args.end()));
    if (!options || options->operands.empty()) return UsageError(kUsage);
    int (*run)(const ArcOptions&) = args[0] == "pack"      ? Pack
                                    : args[0] == "list"    ? List
                                    : args[0] == "extract" ? Extract
                                                           : nullptr;
    if (!run) return UsageError(kUsage);
    // The archive reader's message boxes (a file that vanished while being read) go to stderr.
    platform::HeadlessOptions headless;
    headless.logPath = "/dev/stderr";
    platform::InstallSystem(std::make_unique<platform::HeadlessSystem>(std::move(headless)));
    const int status = run(*options);
    platform::RemoveSystem();
    return status;
}
