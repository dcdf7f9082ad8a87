#pragma once
// What an author wants to know about a script before running it: commands the parser does not
// know, jumps to labels or files that are not there, wrong argument counts, numbers that are
// neither numbers nor declared variables, and lines the reader cuts or refuses.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/CommandLine.h"
#include "script/CommandTable.h"
#include "script/ScriptFiles.h"
#include "script/ScriptLexer.h"
#include "script/Variables.h"

struct ScriptFinding {
    std::int32_t line = 0;  // physical line
    std::string message;    // UTF-8
};

class CScriptChecker {
  public:
    // Without `archive`, jumps into other files are not followed; without `variables`, numeric
    // and variable arguments are not checked against declarations.
    CScriptChecker(const CScriptFiles* archive, const script::CVariableTable* variables);

    // `text` is a Shift-JIS script.
    std::vector<ScriptFinding> Check(std::string_view text);

  private:
    struct Context;
    void CheckCommand(Context& context, const script::ScriptLine& line);
    void CheckArguments(Context& context, const script::CommandInfo& command);
    void CheckIf(Context& context);
    void CheckLabel(Context& context, std::string_view label, std::string_view file);
    void CheckNumber(Context& context, std::size_t index, std::string_view text);
    // A file of the archive, lexed; null when the archive does not have it.
    const script::ScriptText* ArchiveScript(std::string_view name);

    const CScriptFiles* archive_;
    const script::CVariableTable* variables_;
    std::map<std::string, std::optional<script::ScriptText>, std::less<>> archiveScripts_;
};
