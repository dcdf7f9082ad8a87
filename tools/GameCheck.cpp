/*
 * Opens an installed game's directory for checking and answers questions about it. Script.arc must
 * open; its num.csv, if present, declares the variables. The picture, music, effect and voice
 * archives are opened when they are present, and opened_ records which ones opened. Has looks
 * names up in those archives, or in the Movie directory for movies. It counts any name as present
 * when its archive did not open, so a missing archive is reported once by CheckGame and not once
 * for each name. CheckGame and ScriptMembers read what Open set up.
 */
#include "tools/GameCheck.h"

#include "base/SjisText.h"
#include "platform/Files.h"
#include "platform/Sjis.h"
#include "resource/CsvTables.h"

namespace {

constexpr std::array<std::string_view, 4> kArchiveFiles = {"Pict.arc", "Bgm.arc", "Se.arc",
                                                           "Voice.arc"};

// The tables start-up reads from the script archive; a game without any of them does not start.
constexpr std::string_view kTables[] = {"num.csv",       "iconlist.csv",   "name.csv",
                                        "highlight.csv", "name_plate.csv", "extra_cg.csv",
                                        "extra_bgm.csv", "extra_mem.csv",  "InstantChange.csv"};

// Pictures the system draws: the window sheet, the title and the logo before it.
constexpr std::string_view kSystemPictures[] = {"SYSWIN.BMP", "title_BG.bmp", "title_parts.bmp",
                                                "logo.bmp"};

std::string Shown(std::string_view sjis) {
    return "\"" + platform::SjisToUtf8(sjis) + "\"";
}

}  // namespace

// Only a missing or unreadable Script.arc makes Open fail. Missing other archives are left for
// CheckGame to report.
std::optional<std::string> CInstalledGame::Open(const std::string& dir) {
    dir_ = dir;
    const std::string path = dir + "/Script.arc";
    script_.SetKey(CArchive::kGameKey);
    if (!platform::FileExists(path) || !script_.Open(path)) return "no Script.arc in " + dir;
    // Without num.csv, the variable table stays as it was.
    if (const auto declarations = script_.ReadAll("num.csv")) {
        variables_.Load(ParseVariableTable(*declarations));
    }
    files_ = std::make_unique<CArchiveScriptFiles>(script_);
    for (std::size_t i = 0; i < archives_.size(); ++i) {
        const std::string file = dir + "/" + std::string(kArchiveFiles[i]);
        archives_[i].SetKey(CArchive::kGameKey);
        opened_[i] = platform::FileExists(file) && archives_[i].Open(file);
    }
    return std::nullopt;
}

bool CInstalledGame::Has(ResourceKind kind, std::string_view name) const {
    if (kind == ResourceKind::Movie) {
        return platform::FileExists(dir_ + "/Movie/" + platform::SjisToUtf8(name));
    }
    // The kind's value indexes archives_, in the order of kArchiveFiles.
    const auto i = static_cast<std::size_t>(kind);
    return !opened_[i] || archives_[i].Find(name) != nullptr;
}

std::vector<std::string> CInstalledGame::CheckGame() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < archives_.size(); ++i) {
        if (!opened_[i]) out.push_back(std::string(kArchiveFiles[i]) + " is missing or unreadable");
    }
    // A table is reported either when it is missing or when its bytes look like UTF-8 rather than
    // Shift-JIS.
    for (std::string_view table : kTables) {
        const auto bytes = script_.ReadAll(table);
        if (!bytes) {
            out.push_back("table \"" + std::string(table) +
                          "\" is not in Script.arc: the game does not start");
        } else if (LooksLikeUtf8({reinterpret_cast<const char*>(bytes->data()), bytes->size()})) {
            out.push_back("table \"" + std::string(table) +
                          "\" was packed as UTF-8: pack it with \"arc pack --sjis\"");
        }
    }
    for (std::string_view picture : kSystemPictures) {
        if (!Has(ResourceKind::Picture, picture)) {
            out.push_back("picture \"" + std::string(picture) + "\" is not in Pict.arc");
        }
    }
    // An empty picture name in a table row is skipped, not reported. The name is shown converted
    // to UTF-8 and quoted.
    auto named = [&](std::string_view table, std::string_view picture) {
        if (!picture.empty() && !Has(ResourceKind::Picture, picture)) {
            out.push_back("table \"" + std::string(table) + "\" names " + Shown(picture) +
                          ", which is not in Pict.arc");
        }
    };
    if (const auto bytes = script_.ReadAll("iconlist.csv")) {
        for (const IconEntry& icon : ParseIconTable(*bytes)) named("iconlist.csv", icon.picture);
    }
    if (const auto bytes = script_.ReadAll("highlight.csv")) {
        for (const HighlightEntry& entry : ParseHighlightTable(*bytes))
            named("highlight.csv", entry.picture);
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> CInstalledGame::ScriptMembers() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const ArchiveEntry& entry : script_.Records()) {
        const std::string_view name = entry.name;
        // Only names that end in ".txt", in any case, are kept, and names shorter than 4 bytes are
        // skipped. An entry that cannot be read is left out without a message.
        if (name.size() < 4 || !base::EqualsNoCase(name.substr(name.size() - 4), ".txt")) continue;
        if (const auto bytes = script_.ReadEntryAll(entry)) {
            out.emplace_back(std::string(name), std::string(bytes->begin(), bytes->end()));
        }
    }
    return out;
}
