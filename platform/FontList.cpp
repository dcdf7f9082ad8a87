/*
 * Asks fontconfig for every installed font that covers Japanese and reduces each one to its family
 * name and whether it is scalable. The pattern, object set and font set are held by unique_ptr
 * with deleters, so every early return frees whatever was built.
 */
#include "platform/FontList.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace platform {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

InstalledFace FaceOf(FcPattern* font) {
    InstalledFace face;
    FcChar8* family = nullptr;
    // Only the first family value is taken; a font with several names reports one.
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch)
        face.familyUtf8 = reinterpret_cast<const char*>(family);
    FcBool scalable = FcFalse;
    face.scalable =
        FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable == FcTrue;
    return face;
}

}  // namespace

std::vector<InstalledFace> InstalledJapaneseFaces() {
    std::vector<InstalledFace> faces;
    const std::unique_ptr<FcPattern, PatternDeleter> pattern(
        FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja")));
    const std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FAMILY, FC_SCALABLE, nullptr));
    if (!pattern || !objects) return faces;
    const std::unique_ptr<FcFontSet, FontSetDeleter> set(
        FcFontList(nullptr, pattern.get(), objects.get()));
    if (!set) return faces;
    for (int i = 0; i < set->nfont; ++i) {
        InstalledFace face = FaceOf(set->fonts[i]);
        // Fonts without a family are dropped; repeated families are kept.
        if (!face.familyUtf8.empty()) faces.push_back(std::move(face));
    }
    return faces;
}

}  // namespace platform
