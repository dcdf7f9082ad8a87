#pragma once
// What an author wants to know about a script before running it: commands the parser does not
// know, jumps to labels or files that are not there, wrong argument counts, numbers that are
// neither numbers nor declared variables, constants a variable cannot hold, comparisons the
// rules do not have, choices that cannot be taken, pictures and sounds the game does not have,
// pages longer than a window holds, and lines the reader cuts or refuses.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/CommandLine.h"
#include "script/CommandTable.h"
#include "script/NamedFiles.h"
#include "script/ScriptFiles.h"
#include "script/ScriptLexer.h"
#include "script/Variables.h"

// Where the game keeps what commands name, by kind; names are Shift-JIS.
class CGameResources {
  public:
    virtual ~CGameResources() = default;
    virtual bool Has(ResourceKind kind, std::string_view name) const = 0;
};

// True for a text with bytes beyond ASCII that reads as UTF-8: a source not converted to
// Shift-JIS (Japanese Shift-JIS text practically never reads as UTF-8).
bool LooksLikeUtf8(std::string_view text);

struct ScriptFinding {
    std::int32_t line = 0;  // physical line
    std::string message;    // UTF-8
};

class CScriptChecker {
  public:
    // Without `archive`, jumps into other files are not followed; without `variables`, numeric
    // and variable arguments are not checked against declarations; without `resources`, the
    // names of pictures, sounds and movies are not looked up.
    CScriptChecker(const CScriptFiles* archive, const script::CVariableTable* variables,
                   const CGameResources* resources = nullptr);

    // `text` is a Shift-JIS script.
    std::vector<ScriptFinding> Check(std::string_view text);
    // True when the archive holds a script of that name that was packed as UTF-8.
    bool PackedAsUtf8(std::string_view name);

  private:
    struct Context;
    void CheckCommand(Context& context, const script::ScriptLine& line);
    bool CheckClosed(Context& context, const script::ScriptLine& line);
    void CheckArguments(Context& context, const script::CommandInfo& command);
    void CheckNames(Context& context, script::CommandId id);
    void CheckUpDate(Context& context);
    void CheckChoice(Context& context);
    void CheckRange(Context& context, std::string_view variable, std::string_view value);
    void CheckIf(Context& context);
    void CountPage(Context& context, const script::ScriptLine& line);
    void CheckLabel(Context& context, std::string_view label, std::string_view file);
    void CheckNumber(Context& context, std::size_t index, std::string_view text);
    struct ArchivedScript {
        script::ScriptText text;
        bool utf8 = false;
    };
    // A file of the archive, lexed; null when the archive does not have it.
    const ArchivedScript* ArchiveScript(std::string_view name);

    const CScriptFiles* archive_;
    const script::CVariableTable* variables_;
    const CGameResources* resources_;
    std::map<std::string, std::optional<ArchivedScript>, std::less<>> archiveScripts_;
};
