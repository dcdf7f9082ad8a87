/*
 * Asks fontconfig for its best match to a Japanese sans-serif pattern and returns that font's file
 * path. The result is empty when parsing, matching or the file lookup fails.
 */
#include "platform/JapaneseFont.h"

#include <fontconfig/fontconfig.h>

namespace platform {

std::string JapaneseFontFile() {
    std::string file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ja"));
    if (!pattern) return file;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            file = reinterpret_cast<char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

}  // namespace platform
