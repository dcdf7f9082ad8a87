// The archive reader on arbitrary files: the index, the lookups and every member read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/headless/HeadlessSystem.h"
#include "resource/Archive.h"

namespace {

// The file each input is written to (and removed after it).
const std::string& ArchivePath() {
    static const std::string path =
        "/tmp/vesperine-fuzz-archive-" + std::to_string(::getpid()) + ".arc";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::InstallSystem(
        std::make_unique<platform::HeadlessSystem>(platform::HeadlessOptions{}));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (std::FILE* file = std::fopen(ArchivePath().c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    for (const char* key : {"", CArchive::kGameKey}) {
        CArchive archive;
        archive.SetKey(key);
        if (!archive.Open(ArchivePath())) continue;
        for (const ArchiveEntry& entry : archive.Records()) {
            std::uint32_t memberSize = 0;
            if (!archive.GetSize(entry.name, &memberSize)) continue;
            auto member = archive.ReadAll(entry.name);
            if (member && member->size() != memberSize) __builtin_trap();
            archive.Position(entry.name);
        }
    }
    std::remove(ArchivePath().c_str());
    return 0;
}
