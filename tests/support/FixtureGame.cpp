/*
 * Writes a small game install for tests. Write lays the test's script members over a fixed set of
 * default tables, converts names and texts to Shift-JIS with CR LF line ends, and packs the script
 * archive and the four media archives with the game key. GameText does the text conversion, and
 * SolidBmp makes one-colour pictures for picture members.
 */
#include "tests/support/FixtureGame.h"

#include <fstream>
#include <map>

#include "graphics/Bmp.h"
#include "platform/Sjis.h"
#include "resource/Archive.h"

namespace {

// The string's bytes as they are, with no terminator.
std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

void WriteArchive(const std::filesystem::path& path, const std::vector<ArchiveMember>& members) {
    // The stream is a temporary, so the file is written and closed within this one statement.
    const std::vector<std::uint8_t> bytes = PackArchive(members, true, CArchive::kGameKey);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

// A CR goes before each LF, so "a\nb" becomes "a\r\nb". A failed Shift-JIS conversion gives an
// empty string.
std::string GameText(const std::string& utf8) {
    std::string crlf;
    for (char c : utf8) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return platform::Utf8ToSjis(crlf).value_or("");
}

void FixtureGame::Write(const std::filesystem::path& dir) const {
    std::filesystem::create_directories(dir);
    std::map<std::string, std::string> texts = {
        {"num.csv", "name,init,min,max\n"},
        {"iconlist.csv", "no,name,file\n"},
        {"name.csv", "red,green,blue,name\n"},
        {"highlight.csv", "nobody,none.bmp\n"},
        {"name_plate.csv", "nobody,0,0\n"},
        {"extra_cg.csv", "count=0\n"},
        {"extra_bgm.csv", "count=0\n"},
        {"extra_mem.csv", "count=0\n"},
        {"InstantChange.csv", "// no animations\n"},
    };
    // A script file with the same name as a default table replaces it, because map assignment
    // overwrites.
    for (const auto& [name, text] : scriptFiles) texts[name] = text;
    std::vector<ArchiveMember> script;
    for (const auto& [name, text] : texts) {
        // Names are converted to Shift-JIS too. Every text goes through GameText whatever its
        // extension, and members come out sorted by their UTF-8 names.
        script.push_back({*platform::Utf8ToSjis(name), Bytes(GameText(text))});
    }
    WriteArchive(dir / "Script.arc", script);
    WriteArchive(dir / "Pict.arc", pictures);
    WriteArchive(dir / "Bgm.arc", music);
    WriteArchive(dir / "Se.arc", effects);
    WriteArchive(dir / "Voice.arc", voices);
}

std::vector<std::uint8_t> SolidBmp(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                   int alpha) {
    // Pixels are stored blue, green, red, in rows packed w * 3 bytes wide.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 3);
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = b;
        pixels[i + 1] = g;
        pixels[i + 2] = r;
    }
    // When `alpha` >= 0, every pixel gets that value in a separate plane; a negative `alpha`
    // passes no plane.
    const std::vector<std::uint8_t> plane(static_cast<std::size_t>(w) * h,
                                          static_cast<std::uint8_t>(alpha < 0 ? 0 : alpha));
    return bmp::Encode(w, h, pixels.data(), static_cast<std::size_t>(w) * 3,
                       alpha < 0 ? nullptr : plane.data());
}
