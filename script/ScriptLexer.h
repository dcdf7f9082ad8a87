#pragma once
// Cuts a script file into logical lines and a label table.
//
// A logical line is a command "<...>" (which may run over several physical lines), a name line
// "【...】" or a run of message text. Comments ("//" to the end of the line, "/*" to "*/") and
// empty lines produce nothing; a label "[name]" marks the index of the next logical line.
// Physical lines end in CR LF; a lone CR or LF ends one too, so files saved with other line ends
// read the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace script {

// The longest logical line the reader handles; longer lines are cut to this many bytes (on a
// character boundary) and marked.
inline constexpr std::size_t kMaxLineBytes = 511;
// The longest label name kept; a label can only be reached by an argument, which is never longer.
inline constexpr std::size_t kMaxLabelBytes = 259;

struct ScriptLine {
    std::string text;
    std::int32_t physicalLine = 0;  // the physical line (from 1) on which the logical line ends
    bool cut = false;               // the line was longer than kMaxLineBytes
    std::size_t offset = 0;         // where the line starts in the script's bytes
    std::size_t length = 0;         // the bytes it takes there
    std::int32_t startLine = 0;     // the physical line on which it begins
};

struct ScriptLabel {
    std::string name;
    std::int32_t index = 0;         // the logical line that follows the label
    std::int32_t physicalLine = 0;  // where the label stands
};

struct ScriptText {
    std::vector<ScriptLine> lines;
    std::vector<ScriptLabel> labels;
};

// The text ends at its end or at its first NUL byte.
ScriptText LexScript(std::string_view text);

}  // namespace script
