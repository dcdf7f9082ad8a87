// The archive reader on arbitrary bytes held in memory: the index, the lookups and every member
// read.
#include <cstdint>
#include <memory>

#include "platform/headless/HeadlessSystem.h"
#include "resource/Archive.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::InstallSystem(
        std::make_unique<platform::HeadlessSystem>(platform::HeadlessOptions{}));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Each input is read twice, once with an empty key and once with the game's key.
    for (const char* key : {"", CArchive::kGameKey}) {
        CArchive archive;
        archive.SetKey(key);
        archive.OpenImage({data, size});
        for (const ArchiveEntry& entry : archive.Records()) {
            std::uint32_t memberSize = 0;
            // Entries whose size lookup fails are skipped rather than read.
            if (!archive.GetSize(entry.name, &memberSize)) continue;
            auto member = archive.ReadAll(entry.name);
            // A failed read, or one whose size differs from the reported size, traps, so the
            // fuzzer records the input as a crash.
            if (!member || member->size() != memberSize) __builtin_trap();
            archive.Position(entry.name);
        }
    }
    return 0;
}
