#include "script/ScriptLexer.h"

#include <algorithm>

#include "platform/Sjis.h"

namespace script {
namespace {

constexpr std::string_view kNameOpen = "\x81\x79";   // 【
constexpr std::string_view kNameClose = "\x81\x7A";  // 】

class Lexer {
  public:
    explicit Lexer(std::string_view text) : text_(text.substr(0, text.find('\0'))) {}

    ScriptText Run() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (IsLineEnd(c)) {
                NewLine();
            } else if (c == '/' && Next() == '/') {
                SkipLineComment();
            } else if (c == '/' && Next() == '*') {
                SkipBlockComment();
            } else if (c == '[') {
                Label();
            } else if (c == '<') {
                Command();
            } else if (At(kNameOpen)) {
                NameLine();
            } else {
                Text();
            }
        }
        return std::move(out_);
    }

  private:
    char Next() const { return pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0'; }
    bool At(std::string_view s) const { return text_.substr(pos_, s.size()) == s; }
    bool AtEnd() const { return pos_ >= text_.size(); }
    std::string_view Char() const {
        return text_.substr(pos_, platform::SjisCharLength(text_, pos_));
    }

    static bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

    // True when the byte at `pos` ends a physical line: CR LF counts once, at its CR.
    bool EndsLine(std::size_t pos) const {
        return text_[pos] == '\r' || (text_[pos] == '\n' && (pos == 0 || text_[pos - 1] != '\r'));
    }

    // Consumes a line end (CR LF, or a lone CR or LF) and counts the physical line.
    void NewLine() {
        if (text_[pos_] == '\r' && Next() == '\n') ++pos_;
        ++pos_;
        ++line_;
    }

    // Adds the current character to the line being collected and steps over it. A line that
    // outgrows the line buffer keeps its first kMaxLineBytes bytes.
    void Take() {
        const std::string_view ch = Char();
        if (cut_ || current_.size() + ch.size() > kMaxLineBytes) {
            cut_ = true;
        } else {
            current_ += ch;
        }
        pos_ += ch.size();
    }

    void Store() {
        if (!current_.empty()) {
            out_.lines.push_back(
                {std::move(current_), line_, cut_, start_, pos_ - start_, startLine_});
        }
        current_.clear();
        cut_ = false;
    }

    void SkipLineComment() {
        const std::size_t end = text_.find_first_of("\r\n", pos_);
        if (end == std::string_view::npos) {
            pos_ = text_.size();
            return;
        }
        pos_ = end;
        NewLine();
    }

    void SkipBlockComment() {
        pos_ += 2;
        while (!AtEnd() && !(text_[pos_] == '*' && Next() == '/')) {
            if (EndsLine(pos_)) ++line_;
            ++pos_;
        }
        pos_ = std::min(pos_ + 2, text_.size());
    }

    // "[name]": the name enters the label table; an unclosed label ends at the line's end.
    void Label() {
        ++pos_;
        std::string name;
        while (!AtEnd() && text_[pos_] != ']' && !IsLineEnd(text_[pos_])) {
            const std::string_view ch = Char();
            if (name.size() + ch.size() <= kMaxLabelBytes) name += ch;
            pos_ += ch.size();
        }
        if (!AtEnd() && text_[pos_] == ']') ++pos_;
        out_.labels.push_back(
            {std::move(name), static_cast<std::int32_t>(out_.lines.size()), line_});
    }

    // "<...>" up to the first ">" outside parentheses. Line breaks inside stay in the line; they
    // are counted so that the lines after a long command keep their true numbers.
    void Command() {
        start_ = pos_;
        startLine_ = line_;
        bool inParentheses = false;
        while (!AtEnd()) {
            const char c = text_[pos_];
            if (EndsLine(pos_)) ++line_;
            if (c == '(') inParentheses = true;
            if (c == ')') inParentheses = false;
            Take();
            if (c == '>' && !inParentheses) break;
        }
        Store();
    }

    // "【name】", closing bracket included; an unclosed name line ends at the line's end.
    void NameLine() {
        start_ = pos_;
        Take();
        while (!AtEnd() && !IsLineEnd(text_[pos_])) {
            const bool closing = At(kNameClose);
            Take();
            if (closing) break;
        }
        Store();
    }

    // Message text up to a line end or to the next command, label, name line or "/".
    void Text() {
        start_ = pos_;
        Take();
        while (!AtEnd()) {
            const char c = text_[pos_];
            if (IsLineEnd(c) || c == '<' || c == '[' || c == '/' || At(kNameOpen)) break;
            Take();
        }
        Store();
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t start_ = 0;       // where the line being collected starts
    std::int32_t startLine_ = 1;  // and on which physical line
    std::int32_t line_ = 1;
    std::string current_;
    bool cut_ = false;
    ScriptText out_;
};

}  // namespace

ScriptText LexScript(std::string_view text) {
    return Lexer(text).Run();
}

}  // namespace script
