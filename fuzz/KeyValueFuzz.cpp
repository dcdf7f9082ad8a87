// The key-value parser on arbitrary bytes, and the extras tables built from what it gives.
#include <cstdint>
#include <span>

#include "resource/ExtraTables.h"
#include "resource/KeyValueFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CKeyValueFile file;
    file.Parse(std::span(data, size));
    for (const auto& [key, value] : file.Pairs()) {
        if (key.size() + value.size() >= CKeyValueFile::kLineLimit) __builtin_trap();
    }
    for (const auto& slot : CExtraTables::ParseCg(file)) {
        if (slot.count > static_cast<int>(CgSlot::kMaxPictures)) __builtin_trap();
    }
    CExtraTables::ParseMusic(file);
    CExtraTables::ParseScenes(file);
    return 0;
}
