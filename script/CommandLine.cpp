/*
 * Turns one script line into a command name and argument strings held in ParseBuffers, and splits
 * an "If" condition into left side, operator and right side. TokenizeCommand reads the name up to
 * the first space or ">" and hands each argument to ScanArgument, checking the length and count
 * limits as it goes. Condition fields are views into the text given to SplitCondition, so that
 * text must outlive them.
 */
#include "script/CommandLine.h"

#include <algorithm>

#include "base/SjisText.h"
#include "platform/Sjis.h"
#include "res/Text.h"

namespace script {

void ParseBuffers::Clear() {
    name.clear();
    arguments.clear();
}

// Counting from 1 means n == 0 also gives an empty view; with arguments {"a","1"}, Argument(2) is
// "1" and Argument(3) is empty.
std::string_view ParseBuffers::Argument(std::size_t n) const {
    return n >= 1 && n <= arguments.size() ? std::string_view(arguments[n - 1])
                                           : std::string_view();
}

namespace {

// Collects one argument starting at `pos`; stops at "," (consumed), at a ">" that ends the command
// or at the end of the line. Spaces vanish; an argument opened with "(" drops that "(" and every
// ")", and keeps a ">" that comes before its closing ")".
struct ArgumentScan {
    std::string text;
    std::size_t next = 0;
    bool endsCommand = false;
};

ArgumentScan ScanArgument(std::string_view line, std::size_t pos) {
    ArgumentScan scan;
    bool parenthesised = false;
    bool open = false;
    for (; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (c == ' ') continue;
        if (c == ',') {
            scan.next = pos + 1;
            return scan;
        }
        // Only a "(" met before any kept character opens the parenthesised form, so " (a)" opens
        // it but "a(b)" is kept as written.
        if (c == '(' && scan.text.empty() && !parenthesised) {
            parenthesised = open = true;
            continue;
        }
        if (c == ')' && parenthesised) {
            open = false;
            continue;
        }
        if (c == '>' && !open) break;
        scan.text += c;
    }
    scan.next = pos;
    scan.endsCommand = true;
    return scan;
}

}  // namespace

TokenizeResult TokenizeCommand(std::string_view line, ParseBuffers* out) {
    out->Clear();
    // The search starts at 1 to pass the opening byte; for "<Mov a,1>" nameEnd is 4, the name is
    // "Mov" and the arguments are "a" and "1".
    const std::size_t nameEnd = line.find_first_of("> ", 1);
    if (nameEnd == std::string_view::npos) return TokenizeResult::kUnterminated;
    if (nameEnd - 1 > kMaxArgumentBytes) return TokenizeResult::kNameTooLong;
    // Filled apart and moved into out only on success, which is how a refusal part way leaves out
    // as Clear left it.
    ParseBuffers parsed;
    parsed.name = line.substr(1, nameEnd - 1);
    if (line[nameEnd] == ' ') {
        std::size_t pos = nameEnd + 1;
        for (;;) {
            ArgumentScan scan = ScanArgument(line, pos);
            // Checked before adding, so an argument beyond kMaxArguments is refused; a space
            // before ">", as in "<CR >", still yields one empty argument.
            if (parsed.arguments.size() == kMaxArguments) return TokenizeResult::kTooManyArguments;
            if (scan.text.size() > kMaxArgumentBytes) return TokenizeResult::kArgumentTooLong;
            parsed.arguments.push_back(std::move(scan.text));
            if (scan.endsCommand) break;
            pos = scan.next;
        }
    }
    *out = std::move(parsed);
    return TokenizeResult::kOk;
}

void TokenizeNameLine(std::string_view line, ParseBuffers* out) {
    constexpr std::string_view kClose = "\x81\x7A";  // 】
    out->Clear();
    out->name = res::Sjis(u8"名前");
    std::string_view name = line.substr(std::min(line.size(), kNameLineOpen.size()));
    std::size_t end = 0;
    // Steps by whole Shift-JIS characters so the closing bracket only matches at a character
    // start; with no closing bracket the name runs to the end.
    while (end < name.size() && name.substr(end, kClose.size()) != kClose) {
        end += platform::SjisCharLength(name, end);
    }
    out->arguments.emplace_back(base::CutToChars(name.substr(0, end), kMaxArgumentBytes));
}

}  // namespace script

namespace script {

std::optional<Condition> SplitCondition(std::string_view text) {
    constexpr std::string_view kOperatorBytes = "=!<>";
    const std::size_t start = text.find_first_of(kOperatorBytes);
    if (start == std::string_view::npos) return std::nullopt;
    // find_first_not_of gives npos when the operator run ends the text, so min leaves the right
    // side empty: "a>=" gives "a", ">=", "".
    const std::size_t end = std::min(text.find_first_not_of(kOperatorBytes, start), text.size());
    return Condition{text.substr(0, start), text.substr(start, end - start), text.substr(end)};
}

Condition::Comparison Condition::Compare() const {
    // Indexing op[0] relies on op being non-empty, as SplitCondition always makes it; "=", "=="
    // and "=>" all test equality, while "<>" or "!" give kUnknown.
    if (op[0] == '=') return kEqual;
    if (op == "!=") return kNotEqual;
    if (op == "<") return kLess;
    if (op == "<=") return kLessEqual;
    if (op == ">") return kGreater;
    if (op == ">=") return kGreaterEqual;
    return kUnknown;
}

}  // namespace script
