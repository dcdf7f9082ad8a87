#include "script/ScriptFiles.h"

#include <cstring>

namespace {

std::string LowerAscii(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return lower;
}

}  // namespace

void CMemoryScriptFiles::Add(std::string_view name, std::string_view bytes) {
    files_[LowerAscii(name)] = std::string(bytes);
}

const std::string* CMemoryScriptFiles::Find(std::string_view name) const {
    const auto it = files_.find(LowerAscii(name));
    return it == files_.end() ? nullptr : &it->second;
}

int CMemoryScriptFiles::GetSize(std::string_view name, std::uint32_t* size) const {
    const std::string* file = Find(name);
    *size = file ? static_cast<std::uint32_t>(file->size()) : 0;
    return file && !file->empty() ? 1 : 0;
}

int CMemoryScriptFiles::Read(std::string_view name, std::span<std::uint8_t> destination) const {
    const std::string* file = Find(name);
    if (!file || file->size() != destination.size()) return 0;
    std::memcpy(destination.data(), file->data(), file->size());
    return 1;
}
