// vesperine-tool script: shows how the engine reads a script file, and checks scripts for
// mistakes an author wants to hear about before running them.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Files.h"
#include "platform/Sjis.h"
#include "script/CommandTable.h"
#include "script/ScriptChecker.h"
#include "script/ScriptLexer.h"
#include "tools/GameCheck.h"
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

// Prints the findings of one script; true when there were any.
bool PrintFindings(const std::string& file, const std::vector<ScriptFinding>& findings) {
    for (const ScriptFinding& finding : findings) {
        PrintLine(file + ":" + std::to_string(finding.line) + ": " + finding.message);
    }
    return !findings.empty();
}

// The whole installed game: what start-up needs, then every script of its archive.
bool CheckWholeGame(const std::string& install, const CInstalledGame& game,
                    CScriptChecker& checker) {
    bool reported = false;
    for (const std::string& message : game.CheckGame()) {
        PrintLine(std::string(install).append(": ").append(message));
        reported = true;
    }
    for (const auto& [name, text] : game.ScriptMembers()) {
        reported |= PrintFindings(Shown(name), checker.Check(text));
    }
    return reported;
}

// "script check [--install DIR] [FILE...]": one "FILE:LINE: message" per finding; status 1 when
// there were any. With an installation and no FILE, the whole game is checked.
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
    if (files.empty() && install.empty()) {
        return UsageError("script check needs --install DIR or at least one FILE");
    }
    CInstalledGame game;
    if (!install.empty()) {
        if (const auto error = game.Open(install)) return UsageError("script check: " + *error);
    }
    const bool installed = !install.empty();
    CScriptChecker checker(installed ? game.Scripts() : nullptr,
                           installed ? game.Variables() : nullptr, installed ? &game : nullptr);
    if (files.empty()) return CheckWholeGame(install, game, checker) ? 1 : 0;
    bool reported = false;
    for (const std::string& file : files) {
        const auto text = ReadText(file);
        if (!text) return UsageError("script: cannot read " + file);
        reported |= PrintFindings(file, checker.Check(AsShiftJis(*text)));
        const std::string member = std::filesystem::path(file).filename().string();
        if (installed && checker.PackedAsUtf8(platform::Utf8ToSjis(member).value_or(member))) {
            PrintLine(file +
                      ":1: its copy in Script.arc was packed as UTF-8: pack it with "
                      "\"arc pack --sjis\"");
            reported = true;
        }
    }
    return reported ? 1 : 0;
}

// "script commands": the parser's table, one command a line: NAME, step code, argument letters.
int Commands(const ToolArgs& args) {
    if (args.size() != 1) return UsageError("script commands takes no arguments");
    for (const script::CommandInfo& command : script::Commands()) {
        PrintLine(std::string(command.name) + "\t" +
                  std::to_string(static_cast<int>(command.stepCode)) + "\t" +
                  std::string(command.arguments));
    }
    return 0;
}

}  // namespace

int ScriptCommand(const ToolArgs& args) {
    if (!args.empty() && args[0] == "lex") return Lex(args);
    if (!args.empty() && args[0] == "check") return Check(args);
    if (!args.empty() && args[0] == "commands") return Commands(args);
    if (!args.empty() && args[0] == "export") return ScriptExportCommand(args);
    if (!args.empty() && args[0] == "import") return ScriptImportCommand(args);
    return UsageError(
        "script lex FILE | script check [--install DIR] [FILE...] | script commands | "
        "script export ARCHIVE OUT.po | script import ARCHIVE IN.po OUT.arc");
}
