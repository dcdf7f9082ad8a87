// vesperine-tool script: shows how the engine reads a script file, and checks scripts for
// mistakes an author wants to hear about before running them.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "platform/Files.h"
#include "platform/Sjis.h"
#include "resource/Archive.h"
#include "resource/CsvTables.h"
#include "script/ScriptChecker.h"
#include "script/ScriptLexer.h"
#include "tools/ScriptTranslation.h"
#include "tools/ToolCommand.h"

namespace {

void PrintLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

std::string Shown(std::string_view sjis) {
    return platform::EscapeForLine(platform::SjisToUtf8(sjis));
}

std::optional<std::string> ReadText(const std::string& path) {
    auto bytes = platform::ReadWholeFile(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// "script lex FILE": every logical line, then every label.
int Lex(const ToolArgs& args) {
    if (args.size() != 2) return UsageError("script lex needs exactly one FILE");
    const auto text = ReadText(args[1]);
    if (!text) return UsageError("script: cannot read " + args[1]);
    const script::ScriptText script = script::LexScript(*text);
    for (std::size_t i = 0; i < script.lines.size(); ++i) {
        PrintLine(std::to_string(i) + "\t" + std::to_string(script.lines[i].physicalLine) + "\t" +
                  Shown(script.lines[i].text));
    }
    for (const script::ScriptLabel& label : script.labels) {
        PrintLine("label\t" + Shown(label.name) + "\t" + std::to_string(label.index));
    }
    return 0;
}

// A script as the engine will see it: Shift-JIS files are taken as they are; a UTF-8 file with
// Japanese text (a source the archive packer converts) is converted the same way.
std::string AsShiftJis(std::string text) {
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii || !platform::IsValidUtf8(text)) return text;
    return platform::Utf8ToSjis(text).value_or(text);
}

// The data `--install DIR` gives the checks: the script archive and its declared variables.
struct InstalledGame {
    CArchive archive;
    std::unique_ptr<CArchiveScriptFiles> files;
    script::CVariableTable variables;
};

std::optional<std::string> OpenInstalledGame(const std::string& dir, InstalledGame* game) {
    const std::string path = dir + "/Script.arc";
    game->archive.SetKey(CArchive::kGameKey);
    if (!platform::FileExists(path) || !game->archive.Open(path)) return "no Script.arc in " + dir;
    const auto declarations = game->archive.ReadAll("num.csv");
    if (!declarations) return "the script archive in " + dir + " has no num.csv";
    game->variables.Load(ParseVariableTable(*declarations));
    game->files = std::make_unique<CArchiveScriptFiles>(game->archive);
    return std::nullopt;
}

// "script check [--install DIR] FILE...": one "FILE:LINE: message" per finding; status 1 when
// there were any.
int Check(const ToolArgs& args) {
    std::string install;
    std::vector<std::string> files;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--install") {
            if (i + 1 == args.size()) return UsageError("script check: --install needs a DIR");
            install = args[++i];
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.empty()) return UsageError("script check needs at least one FILE");
    InstalledGame game;
    if (!install.empty()) {
        if (const auto error = OpenInstalledGame(install, &game))
            return UsageError("script check: " + *error);
    }
    CScriptChecker checker(game.files.get(), install.empty() ? nullptr : &game.variables);
    bool reported = false;
    for (const std::string& file : files) {
        const auto text = ReadText(file);
        if (!text) return UsageError("script: cannot read " + file);
        for (const ScriptFinding& finding : checker.Check(AsShiftJis(*text))) {
            PrintLine(file + ":" + std::to_string(finding.line) + ": " + finding.message);
            reported = true;
        }
    }
    return reported ? 1 : 0;
}

}  // namespace

int ScriptCommand(const ToolArgs& args) {
    if (!args.empty() && args[0] == "lex") return Lex(args);
    if (!args.empty() && args[0] == "check") return Check(args);
    if (!args.empty() && args[0] == "export") return ScriptExportCommand(args);
    if (!args.empty() && args[0] == "import") return ScriptImportCommand(args);
    return UsageError(
        "script lex FILE | script check [--install DIR] FILE... | script export ARCHIVE OUT.po | "
        "script import ARCHIVE IN.po OUT.arc");
}
