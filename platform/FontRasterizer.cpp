/*
 * Rasterizes single Shift-JIS characters into masks with one byte per pixel, for a Windows face
 * name, through fontconfig and FreeType. A face name becomes a fontconfig pattern (from the alias
 * table, otherwise the escaped name), which is matched to a font file that is opened once.
 * GlyphCache keeps those faces for the life of the process and caches masks keyed by face, cell
 * height, weight and character code. All public functions go through one function-local static
 * cache, which also starts and stops fontconfig and FreeType.
 */
#include "platform/FontRasterizer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/FontList.h"
#include "platform/Sjis.h"

namespace platform {
namespace {

// Windows Japanese faces and the installed faces that stand in for them. A Japanese Windows lists
// its faces by their Japanese names; the Latin names are other spellings of the same faces.
struct FaceAlias {
    std::u8string_view windowsName;
    const char* pattern;
    // Only listed names are offered by WindowsFaceNames; unlisted spellings still resolve in
    // PatternFor.
    bool listed;
};
constexpr FaceAlias kFaceAliases[] = {
    {u8"ＭＳ ゴシック", "IPAGothic:lang=ja", true},
    {u8"ＭＳ Ｐゴシック", "IPAPGothic:lang=ja", true},
    {u8"ＭＳ 明朝", "IPAMincho:lang=ja", true},
    {u8"ＭＳ Ｐ明朝", "IPAPMincho:lang=ja", true},
    {u8"MS UI Gothic", "IPAPGothic:lang=ja", true},
    {u8"MS Gothic", "IPAGothic:lang=ja", false},
    {u8"MS PGothic", "IPAPGothic:lang=ja", false},
    {u8"MS Mincho", "IPAMincho:lang=ja", false},
    {u8"MS PMincho", "IPAPMincho:lang=ja", false},
};
constexpr const char* kFallbackPattern = "IPAGothic:lang=ja";

char32_t FirstCodePoint(std::string_view utf8) {
    if (utf8.empty()) return 0;
    const unsigned char c = static_cast<unsigned char>(utf8[0]);
    // Example: "あ" is E3 81 82, so extra is 2 and cp starts as 0xE3 & 0x0F = 3, then becomes 0xC1
    // and finally 0x3042.
    const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    // The loop stops at the end of the string, so a cut-off sequence yields a partial value.
    for (int k = 1; k <= extra && static_cast<std::size_t>(k) < utf8.size(); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(utf8[k]) & 0x3F);
    return cp;
}

std::string MatchFile(const char* pattern) {
    FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!query) return {};
    FcConfigSubstitute(nullptr, query, FcMatchPattern);
    FcDefaultSubstitute(query);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, query, &result);
    std::string path;
    FcChar8* file = nullptr;
    // The result is an empty string when nothing matched; FaceId then leaves the face null, so
    // every glyph of that face comes out empty.
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        path = reinterpret_cast<const char*>(file);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(query);
    return path;
}

// The fontconfig pattern for a face name given in Shift-JIS.
std::string PatternFor(std::string_view faceName) {
    const std::string utf8 = SjisToUtf8(faceName);
    for (const FaceAlias& alias : kFaceAliases) {
        const std::string_view name(reinterpret_cast<const char*>(alias.windowsName.data()),
                                    alias.windowsName.size());
        // The comparison is exact and case-sensitive, in UTF-8.
        if (name == utf8) return alias.pattern;
    }
    if (utf8.empty()) return kFallbackPattern;
    // Fontconfig's own syntax treats these as separators; a face name never needs them.
    std::string escaped;
    for (char c : utf8) {
        // Example: "Foo-Bar" becomes "Foo\-Bar:lang=ja".
        if (c == '-' || c == ':' || c == ',' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped + ":lang=ja";
}

struct Face {
    std::string file;
    FT_Face face = nullptr;
};

class GlyphCache {
  public:
    GlyphCache() {
        FcInit();
        // If FreeType fails to start, library_ stays null, no face is ever opened, and every mask
        // is empty.
        if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    }
    ~GlyphCache() {
        for (auto& [name, face] : faces_)
            if (face.face) FT_Done_Face(face.face);
        if (library_) FT_Done_FreeType(library_);
        FcFini();  // the cache lives until the process ends; fontconfig's data goes with it
    }
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    const GlyphMask& Get(std::string_view faceName, int cellHeight, int weight,
                         std::string_view sjis) {
        // The shared empty mask is returned by reference and lives as long as the cache.
        if (cellHeight <= 0 || sjis.empty()) return empty_;
        const int faceId = FaceId(faceName);
        // A lead byte with no trail byte is treated as a single byte.
        const std::size_t length =
            IsSjisLeadByte(static_cast<unsigned char>(sjis[0])) && sjis.size() > 1 ? 2 : 1;
        unsigned code = static_cast<unsigned char>(sjis[0]);
        if (length == 2) code = (code << 8) | static_cast<unsigned char>(sjis[1]);
        // Example: face 1, height 16, weight 700 and "あ" (0x82A0) give the key 0x0001001002BC82A0.
        const std::uint64_t key = (static_cast<std::uint64_t>(faceId) << 48) |
                                  (static_cast<std::uint64_t>(cellHeight & 0xFFFF) << 32) |
                                  (static_cast<std::uint64_t>(weight & 0xFFFF) << 16) | code;
        auto found = masks_.find(key);
        // The reference points into an unordered_map node, so it stays valid when other masks are
        // inserted but not after Clear.
        if (found != masks_.end()) return found->second;
        GlyphMask mask = Render(faces_[faceId].second.face, cellHeight, weight,
                                FirstCodePoint(SjisToUtf8(sjis.substr(0, length))));
        // Counts cache misses, including those that produced empty masks.
        ++rendered_;
        return masks_.emplace(key, std::move(mask)).first->second;
    }

    std::string_view File(std::string_view faceName) {
        return faces_[FaceId(faceName)].second.file;
    }
    std::uint64_t Rendered() const { return rendered_; }
    void Clear() {
        masks_.clear();
        ++generation_;
    }
    std::uint64_t Generation() const { return generation_; }

  private:
    int FaceId(std::string_view faceName) {
        // Names are compared as raw bytes, so two spellings of the same face get separate FT_Face
        // objects.
        if (lastFace_ >= 0 && faces_[lastFace_].first == faceName) return lastFace_;
        for (std::size_t i = 0; i < faces_.size(); ++i) {
            if (faces_[i].first == faceName) return lastFace_ = static_cast<int>(i);
        }
        // The entry is stored even when matching or opening fails, so a failed lookup is not
        // repeated.
        Face face;
        face.file = MatchFile(PatternFor(faceName).c_str());
        if (library_ && !face.file.empty() &&
            FT_New_Face(library_, face.file.c_str(), 0, &face.face) != 0)
            face.face = nullptr;
        // Ids are indices into faces_, which only grows, so ids stored in keys stay valid.
        faces_.emplace_back(std::string(faceName), std::move(face));
        return lastFace_ = static_cast<int>(faces_.size() - 1);
    }

    static GlyphMask Render(FT_Face face, int cellHeight, int weight, char32_t cp) {
        GlyphMask mask;
        if (!face || cp == 0) return mask;
        // REAL_DIM makes ascender minus descender equal to cellHeight pixels, given in 26.6 fixed
        // point: 16 becomes 1024.
        FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_REAL_DIM, 0,
                                   static_cast<FT_Long>(cellHeight) * 64, 0, 0};
        if (FT_Request_Size(face, &request) != 0) return mask;
        if (FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return mask;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // Adding 32 before the shift rounds a 26.6 value to whole pixels; top is then measured
        // from the top of the cell.
        const int ascent = static_cast<int>((face->size->metrics.ascender + 32) >> 6);
        const bool bold = weight >= 600;
        mask.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        mask.left = slot->bitmap_left;
        mask.top = ascent - slot->bitmap_top;
        // Synthetic bold, for weights of 600 and above, widens the mask by one column to hold the
        // overstrike.
        mask.width = static_cast<int>(bitmap.width) + (bold ? 1 : 0);
        mask.height = static_cast<int>(bitmap.rows);
        mask.bits.assign(static_cast<std::size_t>(mask.width) * mask.height, 0);
        for (int y = 0; y < mask.height; ++y) {
            const unsigned char* row =
                bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
            for (int x = 0; x < static_cast<int>(bitmap.width); ++x) {
                // MONO bitmaps pack eight pixels per byte, highest bit first; other modes use one
                // byte per pixel, thresholded at 128.
                const bool on = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                    ? (row[x >> 3] & (0x80 >> (x & 7))) != 0
                                    : row[x] >= 128;
                if (!on) continue;
                std::uint8_t* out = &mask.bits[static_cast<std::size_t>(y) * mask.width + x];
                out[0] = 1;
                // out[1] stays inside the row because the width was widened by one.
                if (bold) out[1] = 1;  // overstrike one pixel to the right
            }
        }
        if (bold) ++mask.advance;
        return mask;
    }

    FT_Library library_ = nullptr;
    std::vector<std::pair<std::string, Face>> faces_;
    int lastFace_ = -1;
    std::unordered_map<std::uint64_t, GlyphMask> masks_;
    GlyphMask empty_;
    std::uint64_t rendered_ = 0;
    std::uint64_t generation_ = 0;
};

GlyphCache& Cache() {
    static GlyphCache cache;
    return cache;
}

}  // namespace

const GlyphMask& RasterizeGlyph(std::string_view faceName, int cellHeight, int weight,
                                std::string_view sjis) {
    return Cache().Get(faceName, cellHeight, weight, sjis);
}

std::string_view ResolveFontFile(std::string_view faceName) {
    return Cache().File(faceName);
}

std::vector<std::string> WindowsFaceNames() {
    std::vector<std::string> names;
    for (const FaceAlias& alias : kFaceAliases) {
        if (alias.listed)
            names.emplace_back(reinterpret_cast<const char*>(alias.windowsName.data()),
                               alias.windowsName.size());
    }
    return names;
}

std::uint64_t GlyphsRendered() {
    return Cache().Rendered();
}

void ClearGlyphCache() {
    // Only masks are dropped; faces stay open, and the generation count lets callers detect the
    // clear.
    Cache().Clear();
}

std::uint64_t GlyphCacheGeneration() {
    return Cache().Generation();
}

}  // namespace platform
