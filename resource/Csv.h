#pragma once
// The comma-separated dialect of the game's tables: lines end at LF, fields are separated by ","
// with no quoting, text fields end at ",", CR or LF, numbers read as atoi reads them. Lines are cut
// to 259 bytes and fields to 255, the sizes of the readers' buffers.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

inline constexpr std::size_t kCsvLineLimit = 259;
inline constexpr std::size_t kCsvFieldLimit = 255;

// The lines of a file, without their LF; a CR before the LF stays in the line.
class CsvLines {
  public:
    explicit CsvLines(std::span<const std::uint8_t> data);
    // False at the end of the data.
    bool Next(std::string_view* line);

  private:
    std::string_view rest_;
};

// The fields of one line, taken in order.
class CsvFields {
  public:
    explicit CsvFields(std::string_view line) : rest_(line) {}
    // The next field as text, ending at ",", CR, LF or NUL and cut to `limit` bytes.
    std::string Text(std::size_t limit);
    // The next field read as a decimal integer.
    std::int32_t Int();
    // Whether a field was asked for past the end of the line, or a text was cut.
    bool Odd() const { return odd_; }

  private:
    std::string_view NextField();

    std::string_view rest_;
    bool done_ = false;
    bool odd_ = false;
};

// atoi: leading blanks, an optional sign, the digits up to the first other byte; 0 when there are
// none. Values beyond 32 bits are clamped.
std::int32_t AsciiToInt(std::string_view text);

// Cuts a text to at most `limit` bytes.
std::string CutText(std::string_view text, std::size_t limit);
