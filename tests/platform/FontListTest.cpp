// The faces the option dialog lists: what fontconfig knows of Japanese faces, and the Windows
// names the game stores, each of which the renderer maps to an installed face.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/FontList.h"
#include "platform/FontRasterizer.h"
#include "platform/Sjis.h"

namespace {

// A face counts only if its family name matches exactly and it is scalable. A face without
// Japanese must not be listed at all.
TEST(FontListTest, TheInstalledJapaneseFacesIncludeTheGamesStandIns) {
    const std::vector<platform::InstalledFace> faces = platform::InstalledJapaneseFaces();
    const auto named = [&faces](const std::string& family) {
        return std::ranges::any_of(faces, [&](const platform::InstalledFace& f) {
            return f.familyUtf8 == family && f.scalable;
        });
    };
    EXPECT_TRUE(named("IPAGothic"));
    EXPECT_TRUE(named("IPAMincho"));
    EXPECT_FALSE(named("DejaVu Sans")) << "a face without Japanese is not listed";
}

TEST(FontListTest, EveryListedWindowsNameResolvesToItsStandIn) {
    // The IPA families are resolved directly, giving the files that the Windows names are expected
    // to reach.
    const std::string gothic(platform::ResolveFontFile("IPAGothic"));
    const std::string mincho(platform::ResolveFontFile("IPAMincho"));
    ASSERT_FALSE(gothic.empty());
    const std::vector<std::string> names = platform::WindowsFaceNames();
    // Five Windows names are listed, the first being ＭＳ ゴシック in its full-width form.
    ASSERT_EQ(5u, names.size());
    EXPECT_EQ(reinterpret_cast<const char*>(u8"ＭＳ ゴシック"), names[0]);
    const auto file = [](const std::string& utf8) {
        // A name with no Shift JIS form becomes an empty string before it is resolved.
        return std::string(platform::ResolveFontFile(platform::Utf8ToSjis(utf8).value_or("")));
    };
    for (const std::string& name : names) EXPECT_FALSE(file(name).empty()) << name;
    EXPECT_EQ(gothic, file(reinterpret_cast<const char*>(u8"ＭＳ ゴシック")));
    EXPECT_EQ(mincho, file(reinterpret_cast<const char*>(u8"ＭＳ 明朝")));
    // The two families must reach different files, or the gothic and mincho checks above would
    // prove nothing.
    EXPECT_NE(gothic, mincho);
}

}  // namespace
