/*
 * Splits table data into lines and fields without copying: CsvLines gives views of lines and
 * CsvFields walks one line by commas, so both point into the caller's data, which must outlive
 * them. CsvFields marks in odd_ any field asked for past the end of the line or cut to a limit,
 * for callers to count.
 */
#include "resource/Csv.h"

#include <algorithm>
#include <limits>

CsvLines::CsvLines(std::span<const std::uint8_t> data)
    : rest_(reinterpret_cast<const char*>(data.data()), data.size()) {}

bool CsvLines::Next(std::string_view* line) {
    // Data ending in LF gives no empty last line, while "a\n\nb" gives an empty line between its
    // two.
    if (rest_.empty()) return false;
    const std::size_t lf = rest_.find('\n');
    const std::string_view whole = rest_.substr(0, lf);
    rest_.remove_prefix(lf == std::string_view::npos ? rest_.size() : lf + 1);
    *line = whole.substr(0, kCsvLineLimit);
    return true;
}

std::string_view CsvFields::NextField() {
    // The last field was already given; each further request yields an empty field and marks the
    // line odd.
    if (done_) {
        odd_ = true;
        return {};
    }
    const std::size_t comma = rest_.find(',');
    const std::string_view field = rest_.substr(0, comma);
    // No comma left means this is the last field; an empty line still yields one empty field.
    if (comma == std::string_view::npos) {
        done_ = true;
    } else {
        rest_.remove_prefix(comma + 1);
    }
    if (field.size() > kCsvFieldLimit) odd_ = true;
    return field.substr(0, kCsvFieldLimit);
}

std::string CsvFields::Text(std::size_t limit) {
    const std::string_view field = NextField();
    const std::string_view text =
        field.substr(0, field.find_first_of(std::string_view("\r\n\0", 3)));
    if (text.size() > limit) odd_ = true;
    return CutText(text, limit);
}

std::int32_t CsvFields::Int() {
    return AsciiToInt(NextField());
}

std::int32_t AsciiToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // The cap at 2^32 keeps long digit strings from overflowing: "99999999999" stops at
        // 4294967296 and clamps to 2147483647, and its negative to -2147483648.
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), std::int64_t{1} << 32);
    }
    if (negative) value = -value;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::string CutText(std::string_view text, std::size_t limit) {
    return std::string(text.substr(0, limit));
}
