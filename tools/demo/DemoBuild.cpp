/*
 * Builds the sample game into a directory. Text files from the sources, painted pictures and
 * generated sounds are gathered into members per archive name. Each archive is packed with the
 * game's key and written, and the opening movie is written under Movie last. The first failure
 * stops the build, leaving whatever was already written.
 */
#include "tools/demo/DemoBuild.h"

#include <algorithm>
#include <fstream>
#include <map>

#include "platform/Files.h"
#include "platform/Sjis.h"
#include "resource/Archive.h"
#include "resource/ArchivePacker.h"
#include "tools/ArchiveMembers.h"
#include "tools/demo/Movie.h"
#include "tools/demo/Pictures.h"
#include "tools/demo/Sounds.h"

namespace {

using Archives = std::map<std::string, std::vector<ArchiveMember>>;

std::string WithCrLf(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Puts a CR before each LF that lacks one, so "a\nb\r\n" becomes "a\r\nb\r\n". A lone CR
        // is kept as it is.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

// Every script and table: UTF-8 with any line ends in the sources, Shift-JIS with CR LF packed.
bool AddTexts(const std::filesystem::path& sources, std::vector<ArchiveMember>& script,
              std::string* error) {
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"scripts", "tables"}) {
        // directory_iterator throws filesystem_error when "scripts" or "tables" is missing.
        for (const auto& entry : std::filesystem::directory_iterator(sources / folder)) {
            if (entry.is_regular_file() && IsTextMember(entry.path().filename().string()))
                files.push_back(entry.path());
        }
    }
    // Sorting makes the member order independent of the directory's listing order.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        auto member = ReadMember(path.string(), false, error);
        if (!member) return false;
        auto text = TextToSjis(
            path.string(), WithCrLf(std::string(member->data.begin(), member->data.end())), error);
        if (!text) return false;
        member->data.assign(text->begin(), text->end());
        script.push_back(std::move(*member));
    }
    // The comma expression sets `error` and yields false when no text file was found.
    return !script.empty() || (*error = "no scripts in " + sources.string(), false);
}

void AddPictures(std::vector<ArchiveMember>& pict) {
    for (const DemoPicture& picture : PaintPictures()) {
        // Picture names become Shift-JIS member names.
        pict.push_back({*platform::Utf8ToSjis(picture.name), EncodePicture(picture)});
    }
}

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

bool BuildSampleGame(const std::filesystem::path& sources, const std::filesystem::path& out,
                     std::string* error) {
    std::filesystem::create_directories(out / "Movie");
    // All five archives are listed up front so each is written even if nothing is added; the map
    // writes them in name order.
    Archives archives{
        {"Script.arc", {}}, {"Pict.arc", {}}, {"Bgm.arc", {}}, {"Se.arc", {}}, {"Voice.arc", {}}};
    if (!AddTexts(sources, archives["Script.arc"], error)) return false;
    AddPictures(archives["Pict.arc"]);
    std::vector<DemoSound> sounds = MakeSounds(error);
    if (sounds.empty()) return false;
    for (DemoSound& sound : sounds)
        archives[sound.archive].push_back({sound.name, std::move(sound.bytes)});
    for (const auto& [name, members] : archives) {
        if (!WriteFile(out / name, PackArchive(members, true, CArchive::kGameKey))) {
            *error = "cannot write " + (out / name).string();
            return false;
        }
    }
    // The movie comes only after every archive was written.
    return MakeOpeningMovie((out / "Movie" / "qx_op.mpg").string(), error);
}
