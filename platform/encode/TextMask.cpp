/*
 * Renders one line of text to an 8-bit coverage mask with FreeType. The face file is found by name
 * through fontconfig, and the UTF-8 is decoded to code points. A first pass sums each glyph's
 * advance to size the mask. A second pass renders each glyph and places its bitmap on the baseline
 * at the pen position. A failure to start FreeType or to find or open a face returns an empty
 * mask.
 */
#include "platform/encode/TextMask.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace platform {
namespace {

std::string FindFace(bool mincho) {
    // fontconfig returns its best match for the pattern, which can be another face when the named
    // one is missing; the path stays empty only when nothing matches.
    FcInit();
    FcPattern* pattern = FcNameParse(
        reinterpret_cast<const FcChar8*>(mincho ? "IPAMincho:lang=ja" : "IPAGothic:lang=ja"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string path;
    FcChar8* file = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        path = reinterpret_cast<char*>(file);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return path;
}

// Decodes UTF-8 into code points.
std::u32string Decode(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte decides the length: below 0x80 one byte, below 0xE0 two, below 0xF0 three,
        // and four otherwise.
        const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        // Keeps the lead byte's payload bits. For example, 0xE3 has two extra bytes and keeps 0xE3
        // & (0x3F >> 2) = 0x03.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        // A sequence cut short by the end of the string keeps only the bits read so far.
        for (int k = 1; k <= extra && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

}  // namespace

TextMask RenderTextMask(std::string_view utf8, int pixelSize, bool mincho) {
    TextMask mask;
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) return mask;
    FT_Face face;
    const std::string path = FindFace(mincho);
    if (path.empty() || FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        FT_Done_FreeType(library);
        return mask;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    const std::u32string text = Decode(utf8);
    // FreeType metrics are 26.6 fixed point, so >> 6 gives whole pixels. The mask is one line
    // tall, from the ascender down to the (negative) descender.
    const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    mask.height =
        static_cast<int>((face->size->metrics.ascender - face->size->metrics.descender) >> 6);
    for (char32_t cp : text) {
        // This pass only measures. A glyph that fails to load adds no width here and is skipped
        // when drawing.
        if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT) == 0)
            mask.width += static_cast<int>(face->glyph->advance.x >> 6);
    }
    mask.coverage.assign(static_cast<std::size_t>(mask.width) * mask.height, 0);
    int penX = 0;
    for (char32_t cp : text) {
        if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) continue;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        for (unsigned y = 0; y < bitmap.rows; ++y) {
            for (unsigned x = 0; x < bitmap.width; ++x) {
                const int tx = penX + face->glyph->bitmap_left + static_cast<int>(x);
                // bitmap_top is the height of the bitmap's top above the baseline, so rows are
                // placed downward from the ascent.
                const int ty = ascent - face->glyph->bitmap_top + static_cast<int>(y);
                // Pixels outside the measured box are clipped, for example those of a negative
                // left bearing.
                if (tx < 0 || ty < 0 || tx >= mask.width || ty >= mask.height) continue;
                std::uint8_t& dst = mask.coverage[static_cast<std::size_t>(ty) * mask.width + tx];
                // Overlapping glyphs keep the larger coverage instead of adding up, so values stay
                // within 0..255.
                dst = std::max(dst, bitmap.buffer[y * bitmap.pitch + x]);
            }
        }
        penX += static_cast<int>(face->glyph->advance.x >> 6);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return mask;
}

}  // namespace platform
