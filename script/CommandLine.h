#pragma once
// Splits a command line "<Name arg,arg,...>" or a name line "【name】" into the parse buffers: a
// command name and its arguments.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace script {

inline constexpr std::size_t kMaxArguments = 40;
inline constexpr std::size_t kMaxArgumentBytes = 259;

struct ParseBuffers {
    std::string name;
    std::vector<std::string> arguments;

    void Clear();
    // Argument n, counted from 1 in script order; empty when the line has fewer.
    std::string_view Argument(std::size_t n) const;
    std::size_t Count() const { return arguments.size(); }
};

enum class TokenizeResult {
    kOk,
    kUnterminated,      // the line ends inside the command name
    kNameTooLong,       // a command name over kMaxArgumentBytes bytes
    kTooManyArguments,  // more than kMaxArguments arguments
    kArgumentTooLong,   // an argument over kMaxArgumentBytes bytes
};

// A line that is refused leaves the buffers empty.
TokenizeResult TokenizeCommand(std::string_view line, ParseBuffers* out);
// A name line becomes the command "名前" with the name (cut to kMaxArgumentBytes) as argument 1.
void TokenizeNameLine(std::string_view line, ParseBuffers* out);

// A condition of "If": left side, operator, right side, written without separators ("a==1").
struct Condition {
    enum Comparison { kEqual, kNotEqual, kLess, kLessEqual, kGreater, kGreaterEqual, kUnknown };
    std::string_view left;
    std::string_view op;  // the run of "=", "!", "<", ">" after the left side
    std::string_view right;
    // Any operator that begins with "=" tests equality.
    Comparison Compare() const;
};
// Empty when the text holds no operator byte.
std::optional<Condition> SplitCondition(std::string_view text);

// The name-line bracket "【" (Shift-JIS).
inline constexpr std::string_view kNameLineOpen = "\x81\x79";

}  // namespace script
