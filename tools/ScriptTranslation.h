#pragma once
// Translating a game's scripts through gettext's PO files: every message line of the scripts
// becomes one entry (the same text in several places, one entry with each place as a reference),
// and a translated PO file is written back into the scripts, commands untouched.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/ToolCommand.h"

// One message line of a script: its Shift-JIS text, the physical line it stands on and the
// bytes it takes in the script.
struct MessageRun {
    std::string text;
    int line = 0;
    std::size_t offset = 0;
    std::size_t length = 0;
};

// The message lines of a Shift-JIS script in reading order: logical lines that are neither
// commands, name lines nor the end line.
std::vector<MessageRun> MessageRuns(std::string_view script);

// A PO file (UTF-8) of the scripts' message lines, each script given as (name, Shift-JIS text).
std::string ExportPo(const std::vector<std::pair<std::string, std::string>>& scripts);

// The translations of a PO file, Shift-JIS original to Shift-JIS translation; entries without a
// translation or marked fuzzy are left out. Null, with `error` naming the line, when the file
// cannot be read as PO or a text has no Shift-JIS form.
std::optional<std::map<std::string, std::string>> ReadPoTranslations(std::string_view po,
                                                                     std::string* error);

// The script with every message line that has a translation replaced by it; everything else
// stays byte for byte.
std::string TranslateScript(std::string_view script,
                            const std::map<std::string, std::string>& translations);

// "script export ARCHIVE OUT.po": the PO file of the archive's scripts.
int ScriptExportCommand(const ToolArgs& args);
// "script import ARCHIVE IN.po OUT.arc": the archive again, its scripts translated.
int ScriptImportCommand(const ToolArgs& args);
