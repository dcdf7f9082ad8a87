/*
 * Puts two sources of script files behind one interface: files held in memory and keyed by their
 * lower-cased name, and the archive, to which both calls pass straight through. For the memory
 * files a caller asks GetSize first, then calls Read with a buffer of exactly that size.
 */
#include "script/ScriptFiles.h"

#include <cstring>

#include "resource/Archive.h"

// Adding a name again replaces the earlier bytes, even when only its case differs.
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
    // An empty file reports size 0 and returns 0, the same as a missing one.
    return file && !file->empty() ? 1 : 0;
}

int CMemoryScriptFiles::Read(std::string_view name, std::span<std::uint8_t> destination) const {
    const std::string* file = Find(name);
    // A destination of any length other than the file's fails without copying anything.
    if (!file || file->size() != destination.size()) return 0;
    std::memcpy(destination.data(), file->data(), file->size());
    return 1;
}

int CArchiveScriptFiles::GetSize(std::string_view name, std::uint32_t* size) const {
    return archive_.GetSize(name, size);
}

int CArchiveScriptFiles::Read(std::string_view name, std::span<std::uint8_t> destination) const {
    return archive_.Read(name, destination);
}
