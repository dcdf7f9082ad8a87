/*
 * Converts the program's UTF-8 texts to Shift-JIS on first use and caches each result for the life
 * of the process, so the returned C strings stay valid. StringResource and AboutText pass their
 * texts through the same cache.
 */
#include "res/Text.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/Sjis.h"

namespace res {

const char* Sjis(std::u8string_view utf8) {
    // The mutex guards the shared cache, so callers on any thread get one entry per text.
    static std::mutex mutex;
    static std::map<std::u8string, std::string, std::less<>> converted;
    std::lock_guard lock(mutex);
    auto it = converted.find(utf8);
    if (it == converted.end()) {
        std::string_view bytes(reinterpret_cast<const char*>(utf8.data()), utf8.size());
        // Every text of the program has a Shift-JIS form; a typo shows as '?' rather than
        // vanishing.
        std::string sjis = platform::Utf8ToSjis(bytes).value_or("?");
        // std::map nodes never move when others are inserted, so pointers handed out earlier stay
        // valid.
        it = converted.emplace(std::u8string(utf8), std::move(sjis)).first;
    }
    return it->second.c_str();
}

std::string NamingFile(const char* textSjis, std::string_view file) {
    return std::string(textSjis) + "\n" + std::string(file);
}

const char* StringResource(int id) {
    switch (id) {
        case 1:
            return Sjis(u8"ヴェスペリン物語");
        case 2:
            // The class name is plain ASCII and needs no conversion.
            return "TKS_ADV_SYSTEM_APP_VESPERINE_CLASS";
        // Unknown ids get an empty literal, never null.
        default:
            return "";
    }
}

const char* AboutText() {
    return Sjis(u8"ヴェスペリン物語 Linux版 バージョン 1.00");
}

}  // namespace res
