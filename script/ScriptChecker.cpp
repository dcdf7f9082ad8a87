/*
 * Checks a script's text before it runs and returns the findings sorted by physical line. Check
 * rejects UTF-8 text outright, then lexes the script and reports duplicate labels. It then walks
 * the lines: each line feeds the page-character count, and command lines go through closing,
 * tokenizing, command lookup and argument checks. Argument signatures are strings of kind letters,
 * where "|" starts the optional ones and "*" allows any number more. Labels in other scripts are
 * looked up through the archive, whose lexed scripts are cached by name so each file is read at
 * most once.
 */
#include "script/ScriptChecker.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "base/SjisText.h"
#include "message/MessagePage.h"
#include "platform/Sjis.h"
#include "resource/Csv.h"
#include "script/ScriptEngine.h"
#include "sound/SoundChannels.h"

namespace {

// Findings are written in UTF-8, so Shift-JIS names are converted before quoting.
std::string Quoted(std::string_view sjis) {
    return "\"" + platform::SjisToUtf8(sjis) + "\"";
}

// An argument that reads as a decimal integer in whole: an optional sign and digits.
bool IsNumber(std::string_view text) {
    // For example, "-12" passes, while "+", "" and "1.5" fail.
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// An argument that reads as a decimal fraction in whole: an optional sign, digits and at most one
// point among them.
bool IsDecimal(std::string_view text) {
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos) return IsNumber(text);
    // ".5" and "5." pass but "." alone fails. A second point lands in part and fails the digit
    // test, so "1.2.3" fails.
    const std::string_view whole = text.substr(0, point), part = text.substr(point + 1);
    return !(whole.empty() && part.empty()) &&
           whole.find_first_not_of("0123456789") == std::string_view::npos &&
           part.find_first_not_of("0123456789") == std::string_view::npos;
}

struct Signature {
    std::size_t required = 0;
    std::size_t most = 0;
};

// For example, "nn|n" gives required 2 and most 3, and "n|*" gives required 1 and most SIZE_MAX.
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

// How many page characters a message text adds: one per character, one per "{icon}".
int PageCharacters(std::string_view text) {
    int count = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        // An unclosed "{" counts as one character of its own Shift-JIS length, and the count goes
        // on after it.
        const std::size_t close = text[pos] == '{' ? text.find('}', pos) : std::string_view::npos;
        pos =
            close != std::string_view::npos ? close + 1 : pos + platform::SjisCharLength(text, pos);
        ++count;
    }
    return count;
}

// The kind letter of argument `index` (from 1), or 0 beyond the letters.
char KindOf(std::string_view letters, std::size_t index) {
    // Only kind letters are counted. For example, KindOf("nl|f", 3) is 'f'.
    std::size_t n = 0;
    for (char c : letters) {
        if (c == '|' || c == '*') continue;
        if (++n == index) return c;
    }
    return 0;
}

}  // namespace

bool LooksLikeUtf8(std::string_view text) {
    // Pure ASCII reads the same in both encodings, so it is never flagged.
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return !ascii && platform::IsValidUtf8(text);
}

// The state for one Check: parsed is reused for every command line, and NewPage resets the page
// count and its one-time report.
struct CScriptChecker::Context {
    const script::ScriptText& script;
    const script::ScriptLine* line = nullptr;
    script::ParseBuffers parsed;
    std::vector<ScriptFinding>* out = nullptr;
    int pageCharacters = 0;  // on the page since it was last cleared
    bool pageReported = false;

    // Report needs line to be set; Check sets it before each line is checked.
    void Report(std::string message) const { ReportAt(line->physicalLine, std::move(message)); }
    void ReportAt(std::int32_t physicalLine, std::string message) const {
        out->push_back({physicalLine, std::move(message)});
    }
    std::string Command() const { return Quoted(parsed.name); }
    void NewPage() {
        pageCharacters = 0;
        pageReported = false;
    }
};

CScriptChecker::CScriptChecker(const CScriptFiles* archive, const script::CVariableTable* variables,
                               const CGameResources* resources)
    : archive_(archive), variables_(variables), resources_(resources) {}

std::vector<ScriptFinding> CScriptChecker::Check(std::string_view text) {
    if (LooksLikeUtf8(text)) {
        return {{1,
                 "this file is UTF-8, not Shift-JIS: convert it, or pack it with \"arc pack "
                 "--sjis\""}};
    }
    const script::ScriptText script = script::LexScript(text);
    std::vector<ScriptFinding> out;
    Context context{script, nullptr, {}, &out};
    std::set<std::int32_t> labelled;
    // Holds the logical line indices where labels sit, so the page count can restart there.
    for (const script::ScriptLabel& label : script.labels) labelled.insert(label.index);
    std::set<std::string_view> labels;
    for (const script::ScriptLabel& label : script.labels) {
        // Only the second and later definitions of a name are reported, each at its own line.
        if (!labels.insert(label.name).second) {
            out.push_back({label.physicalLine, "label " + Quoted(label.name) +
                                                   " is defined again: jumps go to the first"});
        }
    }
    const std::string limit =
        "line longer than " + std::to_string(script::kMaxLineBytes) + " bytes";
    for (std::size_t i = 0; i < script.lines.size(); ++i) {
        const script::ScriptLine& line = script.lines[i];
        context.line = &line;
        // A label may be reached from anywhere: its page is counted from there.
        if (labelled.contains(static_cast<std::int32_t>(i))) context.NewPage();
        CountPage(context, line);
        // A text line can only be reported as cut; a cut command line is refused and not checked
        // further.
        if (line.text[0] != '<') {
            if (line.cut) context.Report(limit + ": the rest is cut");
        } else if (line.cut) {
            context.Report(limit + ": the command is refused");
        } else {
            CheckCommand(context, line);
        }
    }
    // The stable sort keeps findings of the same line in the order they were made. Sorting is
    // needed because CheckClosed reports at the command's start line.
    std::stable_sort(out.begin(), out.end(), [](const ScriptFinding& a, const ScriptFinding& b) {
        return a.line < b.line;
    });
    return out;
}

void CScriptChecker::CountPage(Context& context, const script::ScriptLine& line) {
    // A cut line is reported as such.
    if (line.cut || line.text.starts_with(script::kNameLineOpen)) return;
    if (line.text[0] == '<') {
        script::ParseBuffers parsed;
        // Tokenizes into a local buffer so context.parsed is not touched. A command that fails to
        // tokenize adds nothing to the page.
        if (script::TokenizeCommand(line.text, &parsed) != script::TokenizeResult::kOk) return;
        const script::CommandInfo* command = script::FindCommand(parsed.name);
        if (!command) return;
        // The reset comes before the limit test, so the "WinClear" line itself never passes the
        // limit.
        if (command->id == script::CommandId::WinClear) context.NewPage();
        if (command->id == script::CommandId::CR) ++context.pageCharacters;
        if (command->id == script::CommandId::WinRubi)
            context.pageCharacters += PageCharacters(parsed.Argument(1));
    } else {
        context.pageCharacters += PageCharacters(line.text);
    }
    // Reported once per page, at the first line that passes the limit.
    if (context.pageCharacters > message::kPageChars && !context.pageReported) {
        context.pageReported = true;
        context.Report("the page passes " + std::to_string(message::kPageChars) +
                       " characters here: the rest is not shown (clear the window with "
                       "\"WinClear\" first)");
    }
}

// A "<" whose ">" is lines further on took the lines between into the command: reported at the
// "<", once. False when the command is not closed.
bool CScriptChecker::CheckClosed(Context& context, const script::ScriptLine& line) {
    const std::string_view text = line.text;
    // The command ran on when there is a line break and either the name has no end, the break
    // comes before it, or a "<" follows the break. For example, in "<Cmd\r\nfoo>" the break at 4
    // comes before ">" at 9.
    const std::size_t lineEnd = text.find_first_of("\r\n");
    const std::size_t nameEnd = text.find_first_of("> ", 1);
    const bool runsOn = lineEnd != std::string_view::npos &&
                        (nameEnd == std::string_view::npos || lineEnd < nameEnd ||
                         text.find('<', lineEnd) != std::string_view::npos);
    if (text.ends_with('>') && !runsOn) return true;
    std::string message = "\"<\" is not closed by \">\" on this line";
    if (text.ends_with('>')) {
        message += ": the command runs on to line " + std::to_string(line.physicalLine);
    }
    // Reported at the line where the "<" opened, not where the command ended.
    context.ReportAt(line.startLine, std::move(message));
    return false;
}

void CScriptChecker::CheckCommand(Context& context, const script::ScriptLine& line) {
    if (!CheckClosed(context, line)) return;
    // An unterminated command gets no finding of its own here.
    switch (script::TokenizeCommand(line.text, &context.parsed)) {
        case script::TokenizeResult::kOk:
            break;
        case script::TokenizeResult::kUnterminated:
            return;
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
    // "If" has its own checks instead of a signature.
    if (command->id == script::CommandId::If) {
        CheckIf(context);
        return;
    }
    CheckArguments(context, *command);
    CheckNames(context, command->id);
}

void CScriptChecker::CheckNames(Context& context, script::CommandId id) {
    const script::ParseBuffers& p = context.parsed;
    if (resources_) {
        // Only constants are known before the story runs.
        const ArgumentValue constant = [&p](std::size_t n) -> std::optional<std::int32_t> {
            const std::string_view text = p.Argument(n);
            if (text.empty()) return 0;
            if (!IsNumber(text) || text.size() > 10) return std::nullopt;
            return AsciiToInt(text);
        };
        for (const NamedFile& file : NamedFiles(id, p, constant)) {
            if (!resources_->Has(file.kind, file.name)) {
                context.Report(Quoted(file.name) + " is not in " +
                               std::string(ResourcePlace(file.kind)));
            }
        }
    }
    switch (id) {
        case script::CommandId::Mov:
            return CheckRange(context, p.Argument(1), p.Argument(2));
        case script::CommandId::UpDate:
            return CheckUpDate(context);
        case script::CommandId::SltAdd:
            return CheckChoice(context);
        default:
            return;
    }
}

void CScriptChecker::CheckUpDate(Context& context) {
    const script::ParseBuffers& p = context.parsed;
    const std::string_view name = p.Argument(1);
    if (name.empty()) return;
    const TransitionShape* shape = FindTransition(name);
    if (!shape) {
        context.Report("unknown transition " + Quoted(name) + ": the screen changes at once");
        return;
    }
    const Signature signature = ReadSignature(shape->arguments);
    // Empty arguments at the end are missing ones ("<UpDate Cross,>").
    std::size_t given = p.Count() - 1;
    while (given > 0 && p.Argument(given + 1).empty()) --given;
    // The count includes the transition name, so given counts only the arguments after it.
    // Trailing empties are dropped: "UpDate Cross,500," gives 1.
    const std::string what = "\"UpDate " + std::string(shape->name) + "\"";
    if (given < signature.required) {
        context.Report(what + " needs " + std::to_string(signature.required) +
                       " argument(s) after its name, " + std::to_string(given) + " given");
        return;
    }
    if (given > signature.most) {
        context.Report(what + " takes at most " + std::to_string(signature.most) +
                       " argument(s) after its name, " + std::to_string(given) + " given");
    }
    // Signature position i is argument i + 1; arguments past most are not checked.
    for (std::size_t i = 1; i <= std::min(given, signature.most); ++i) {
        const std::string_view text = p.Argument(i + 1);
        const char kind = KindOf(shape->arguments, i);
        if (kind == 'n' && text.empty()) {
            context.Report("argument " + std::to_string(i + 1) + " of " + what + " is empty");
        } else if (kind == 'n') {
            CheckNumber(context, i + 1, text);
        }
    }
}

// "SltAdd number, label, text": with two arguments the entry has a text and no label.
void CScriptChecker::CheckChoice(Context& context) {
    const script::ParseBuffers& p = context.parsed;
    // With three or more arguments and a non-empty second one, argument 2 is the label. Otherwise
    // the entry's text is quoted: argument 3 when there are three or more arguments, else argument
    // 2.
    if (p.Count() >= 3 && !p.Argument(2).empty()) {
        CheckLabel(context, p.Argument(2), {});
    } else {
        context.Report("choice " + Quoted(p.Argument(p.Count() >= 3 ? 3 : 2)) +
                       " has no label: it is shown but cannot be taken (\"SltAdd number, "
                       "label, text\")");
    }
}

// A constant given to a declared variable that its range cannot hold.
void CScriptChecker::CheckRange(Context& context, std::string_view variable,
                                std::string_view value) {
    // Values longer than 10 characters are skipped, which keeps stoll within long long.
    if (!variables_ || !IsNumber(value) || value.size() > 10) return;
    const int index = variables_->Find(variable);
    if (index < 0) return;
    const script::Variable& v = variables_->Entries()[static_cast<std::size_t>(index)];
    // The comparison is done in long long, so a constant such as 4000000000 is still compared
    // correctly against an int range.
    const long long number = std::stoll(std::string(value));
    if (number >= v.minimum && number <= v.maximum) return;
    context.Report(std::string(value) + " is outside the range of " + Quoted(variable) + " (" +
                   std::to_string(v.minimum) + " to " + std::to_string(v.maximum) + ")");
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
                // A non-decimal text goes to CheckNumber, which also accepts declared variable
                // names.
                if (!IsDecimal(text)) CheckNumber(context, i, text);
                break;
            case 'v':
                if (variables_ && variables_->Find(text) < 0) {
                    context.Report("variable " + Quoted(text) + " is not declared");
                }
                break;
            case 'l':
                // When the next argument's kind is 'f', it names the script file in which the
                // label must be found.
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
}

void CScriptChecker::CheckIf(Context& context) {
    const script::ParseBuffers& p = context.parsed;
    CheckLabel(context, p.Argument(1), {});
    if (p.Count() < 2) {
        context.Report("\"If\" has no condition: it never jumps");
        return;
    }
    // Conditions sit at even positions 2, 4, and so on, with connectors between them, as in "If L,
    // a==1, |, b==2".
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
        } else if (condition->op.size() > 1 && condition->op != "==" &&
                   condition->Compare() == script::Condition::kEqual) {
            context.Report("condition " + Quoted(text) + ": \"" + std::string(condition->op) +
                           "\" is not an operator; it tests equality (use ==, !=, <, <=, >, >=)");
        }
        CheckRange(context, condition->left, condition->right);
        CheckNumber(context, i, condition->left);
        CheckNumber(context, i, condition->right);
    }
    // An odd count leaves a connector position last; no finding is made when that argument is "|".
    if (p.Count() % 2 == 1 && p.Argument(p.Count()) != "|") {
        context.Report("\"If\" ends with a connector: its last group never jumps");
    }
}

void CScriptChecker::CheckNumber(Context& context, std::size_t index, std::string_view text) {
    // Without a variable table nothing is checked, since any name could be a variable.
    if (!variables_ || IsNumber(text) || variables_->Find(text) >= 0) return;
    context.Report("argument " + std::to_string(index) + " of " + context.Command() + ": " +
                   Quoted(text) + " is neither a number nor a declared variable");
}

void CScriptChecker::CheckLabel(Context& context, std::string_view label, std::string_view file) {
    const script::ScriptText* target = &context.script;
    if (!file.empty()) {
        // Without an archive, labels in other files are not checked.
        if (!archive_) return;
        const ArchivedScript* archived = ArchiveScript(file);
        if (!archived) {
            context.Report("script " + Quoted(file) + " is not in the script archive");
            return;
        }
        if (archived->utf8) {
            context.Report("script " + Quoted(file) +
                           " was packed as UTF-8: pack it with \"arc pack --sjis\"");
            return;
        }
        target = &archived->text;
    }
    for (const script::ScriptLabel& l : target->labels) {
        if (l.name == label) return;
    }
    context.Report("label " + Quoted(label) + " is not in " +
                   (file.empty() ? std::string("this file") : Quoted(file)));
}

bool CScriptChecker::PackedAsUtf8(std::string_view name) {
    const ArchivedScript* archived = archive_ ? ArchiveScript(name) : nullptr;
    return archived && archived->utf8;
}

const CScriptChecker::ArchivedScript* CScriptChecker::ArchiveScript(std::string_view name) {
    auto it = archiveScripts_.find(name);
    if (it == archiveScripts_.end()) {
        std::optional<ArchivedScript> script;
        std::uint32_t size = 0;
        // An empty or unreadable file is cached as absent, so it is read once and reported as not
        // in the archive each time.
        if (archive_->GetSize(name, &size) && size > 0) {
            std::string bytes(size, '\0');
            if (archive_->Read(name, {reinterpret_cast<std::uint8_t*>(bytes.data()), size})) {
                script = ArchivedScript{script::LexScript(bytes), LooksLikeUtf8(bytes)};
            }
        }
        // The key is an owned copy, since the caller's view may not outlive the cache.
        it = archiveScripts_.emplace(std::string(name), std::move(script)).first;
    }
    return it->second ? &*it->second : nullptr;
}
