#include "script/ScriptChecker.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "platform/Sjis.h"
#include "script/ScriptEngine.h"
#include "sound/SoundChannels.h"

namespace {

std::string Quoted(std::string_view sjis) {
    return "\"" + platform::SjisToUtf8(sjis) + "\"";
}

// An argument that reads as a decimal integer in whole: an optional sign and digits.
bool IsNumber(std::string_view text) {
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// An argument that reads as a decimal fraction in whole: an optional sign, digits and at most one
// point among them.
bool IsDecimal(std::string_view text) {
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos) return IsNumber(text);
    const std::string_view whole = text.substr(0, point), part = text.substr(point + 1);
    return !(whole.empty() && part.empty()) &&
           whole.find_first_not_of("0123456789") == std::string_view::npos &&
           part.find_first_not_of("0123456789") == std::string_view::npos;
}

struct Signature {
    std::size_t required = 0;
    std::size_t most = 0;
};

Signature ReadSignature(std::string_view letters) {
    Signature s;
    bool optional = false;
    bool open = false;
    for (char c : letters) {
        if (c == '|') {
            optional = true;
        } else if (c == '*') {
            open = true;
        } else {
            ++s.most;
            if (!optional) ++s.required;
        }
    }
    if (open) s.most = SIZE_MAX;
    return s;
}

// The kind letter of argument `index` (from 1), or 0 beyond the letters.
char KindOf(std::string_view letters, std::size_t index) {
    std::size_t n = 0;
    for (char c : letters) {
        if (c == '|' || c == '*') continue;
        if (++n == index) return c;
    }
    return 0;
}

}  // namespace

struct CScriptChecker::Context {
    const script::ScriptText& script;
    const script::ScriptLine* line = nullptr;
    script::ParseBuffers parsed;
    std::vector<ScriptFinding>* out = nullptr;

    void Report(std::string message) const {
        out->push_back({line->physicalLine, std::move(message)});
    }
    std::string Command() const { return Quoted(parsed.name); }
};

CScriptChecker::CScriptChecker(const CScriptFiles* archive, const script::CVariableTable* variables)
    : archive_(archive), variables_(variables) {}

std::vector<ScriptFinding> CScriptChecker::Check(std::string_view text) {
    const script::ScriptText script = script::LexScript(text);
    std::vector<ScriptFinding> out;
    Context context{script, nullptr, {}, &out};
    std::set<std::string_view> labels;
    for (const script::ScriptLabel& label : script.labels) {
        if (!labels.insert(label.name).second) {
            out.push_back({label.physicalLine, "label " + Quoted(label.name) +
                                                   " is defined again: jumps go to the first"});
        }
    }
    const std::string limit =
        "line longer than " + std::to_string(script::kMaxLineBytes) + " bytes";
    for (const script::ScriptLine& line : script.lines) {
        context.line = &line;
        if (line.text[0] != '<') {
            if (line.cut) context.Report(limit + ": the rest is cut");
        } else if (line.cut) {
            context.Report(limit + ": the command is refused");
        } else {
            CheckCommand(context, line);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const ScriptFinding& a, const ScriptFinding& b) {
        return a.line < b.line;
    });
    return out;
}

void CScriptChecker::CheckCommand(Context& context, const script::ScriptLine& line) {
    if (!line.text.ends_with('>')) {
        context.Report("command is not closed by \">\"");
    }
    switch (script::TokenizeCommand(line.text, &context.parsed)) {
        case script::TokenizeResult::kOk:
            break;
        case script::TokenizeResult::kUnterminated:
            return;  // reported as not closed
        case script::TokenizeResult::kNameTooLong:
            context.Report("command name longer than 259 bytes: the line is refused");
            return;
        case script::TokenizeResult::kTooManyArguments:
            context.Report("more than 40 arguments: the line is refused");
            return;
        case script::TokenizeResult::kArgumentTooLong:
            context.Report("an argument longer than 259 bytes: the line is refused");
            return;
    }
    const script::CommandInfo* command = script::FindCommand(context.parsed.name);
    if (!command) {
        context.Report("unknown command " + context.Command());
        return;
    }
    if (command->id == script::CommandId::If) {
        CheckIf(context);
        return;
    }
    CheckArguments(context, *command);
}

void CScriptChecker::CheckArguments(Context& context, const script::CommandInfo& command) {
    const script::ParseBuffers& p = context.parsed;
    const Signature signature = ReadSignature(command.arguments);
    std::size_t given = p.Count();
    // Empty arguments at the end ("<KW >", "<Cmd a,>") are harmless.
    while (given > signature.required && p.Argument(given).empty()) --given;
    if (given < signature.required) {
        context.Report(context.Command() + " needs " + std::to_string(signature.required) +
                       " argument(s), " + std::to_string(given) + " given");
    } else if (given > signature.most) {
        context.Report(context.Command() + " takes at most " + std::to_string(signature.most) +
                       " argument(s), " + std::to_string(given) + " given");
    }
    for (std::size_t i = 1; i <= given; ++i) {
        const std::string_view text = p.Argument(i);
        switch (KindOf(command.arguments, i)) {
            case 'n':
                if (text.empty() && i <= signature.required) {
                    context.Report("argument " + std::to_string(i) + " of " + context.Command() +
                                   " is empty");
                } else if (!text.empty()) {
                    CheckNumber(context, i, text);
                }
                break;
            case 'd':
                if (!IsDecimal(text)) CheckNumber(context, i, text);
                break;
            case 'v':
                if (variables_ && variables_->Find(text) < 0) {
                    context.Report("variable " + Quoted(text) + " is not declared");
                }
                break;
            case 'l':
                CheckLabel(context, text,
                           KindOf(command.arguments, i + 1) == 'f' ? p.Argument(i + 1) : "");
                break;
            case 'c':
                if (ChannelIndex(text) < 0) {
                    context.Report("unknown sound channel " + Quoted(text));
                }
                break;
            default:
                break;
        }
    }
    // "SltAdd number, label, text": the label is only there when the text is too.
    if (command.id == script::CommandId::SltAdd && p.Count() >= 3) {
        CheckLabel(context, p.Argument(2), {});
    }
}

void CScriptChecker::CheckIf(Context& context) {
    const script::ParseBuffers& p = context.parsed;
    CheckLabel(context, p.Argument(1), {});
    if (p.Count() < 2) {
        context.Report("\"If\" has no condition: it never jumps");
        return;
    }
    for (std::size_t i = 2; i <= p.Count(); i += 2) {
        const std::string_view text = p.Argument(i);
        const std::optional<script::Condition> condition = script::SplitCondition(text);
        if (!condition) {
            context.Report("condition " + Quoted(text) +
                           " has no comparison operator: it is false");
            continue;
        }
        if (condition->Compare() == script::Condition::kUnknown) {
            context.Report("condition " + Quoted(text) + " has an unknown operator: it is false");
        }
        CheckNumber(context, i, condition->left);
        CheckNumber(context, i, condition->right);
    }
    if (p.Count() % 2 == 1 && p.Argument(p.Count()) != "|") {
        context.Report("\"If\" ends with a connector: its last group never jumps");
    }
}

void CScriptChecker::CheckNumber(Context& context, std::size_t index, std::string_view text) {
    if (!variables_ || IsNumber(text) || variables_->Find(text) >= 0) return;
    context.Report("argument " + std::to_string(index) + " of " + context.Command() + ": " +
                   Quoted(text) + " is neither a number nor a declared variable");
}

void CScriptChecker::CheckLabel(Context& context, std::string_view label, std::string_view file) {
    const script::ScriptText* target = &context.script;
    if (!file.empty()) {
        if (!archive_) return;
        target = ArchiveScript(file);
        if (!target) {
            context.Report("script " + Quoted(file) + " is not in the script archive");
            return;
        }
    }
    for (const script::ScriptLabel& l : target->labels) {
        if (l.name == label) return;
    }
    context.Report("label " + Quoted(label) + " is not in " +
                   (file.empty() ? std::string("this file") : Quoted(file)));
}

const script::ScriptText* CScriptChecker::ArchiveScript(std::string_view name) {
    auto it = archiveScripts_.find(name);
    if (it == archiveScripts_.end()) {
        std::optional<script::ScriptText> script;
        std::uint32_t size = 0;
        if (archive_->GetSize(name, &size) && size > 0) {
            std::string bytes(size, '\0');
            if (archive_->Read(name, {reinterpret_cast<std::uint8_t*>(bytes.data()), size})) {
                script = script::LexScript(bytes);
            }
        }
        it = archiveScripts_.emplace(std::string(name), std::move(script)).first;
    }
    return it->second ? &*it->second : nullptr;
}
