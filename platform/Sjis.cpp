/*
 * Converts text between CP932 and UTF-8 through iconv, checks and decodes UTF-8, and escapes text
 * for one-line output. Each direction keeps one iconv descriptor per thread in a Converter, opened
 * on first use in that thread, and Run resets its shift state on each call so conversions stay
 * independent. SjisToUtf8 asks Run to substitute for bad input, while Utf8ToSjis asks it to fail
 * instead.
 */
#include "platform/Sjis.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace platform {
namespace {

// What iconv_open returns when it cannot convert between the two encodings.
const iconv_t kNoConverter =
    reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr): iconv's own error value

class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != kNoConverter) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `in`; on an invalid sequence either substitutes `replacement` and skips
    // `skip` input bytes, or fails when `replacement` is null.
    std::optional<std::string> Run(std::string_view in, const char* replacement) {
        if (cd_ == kNoConverter) return std::nullopt;
        // Resets the descriptor's shift state, so a sequence cut off in an earlier call cannot
        // affect this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        // Four output bytes per input byte plus slack usually takes a text in one pass; if it
        // still fills, E2BIG empties it into `out` and the loop resumes where iconv stopped.
        std::vector<char> buffer(in.size() * 4 + 16);
        char* inPtr = const_cast<char*>(in.data());
        size_t inLeft = in.size();
        while (inLeft > 0) {
            char* outPtr = buffer.data();
            size_t outLeft = buffer.size();
            size_t r = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            // What iconv wrote before stopping is kept, whether it finished, ran out of room or
            // met bad input.
            out.append(buffer.data(), outPtr);
            if (r != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) continue;
            if (!replacement) return std::nullopt;
            out += replacement;
            // Skip one byte of an invalid or truncated sequence and go on.
            ++inPtr;
            --inLeft;
            // A second reset drops any half-read state the bad byte left behind.
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

  private:
    iconv_t cd_;
};

}  // namespace

std::string SjisToUtf8(std::string_view sjis) {
    thread_local Converter converter("UTF-8", "CP932");
    return *converter.Run(sjis, "\xEF\xBF\xBD");
}

std::optional<std::string> Utf8ToSjis(std::string_view utf8) {
    thread_local Converter converter("CP932", "UTF-8");
    return converter.Run(utf8, nullptr);
}

bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the count of continuation bytes; 4 marks a byte that
        // cannot start a sequence (10xxxxxx or 11111xxx).
        size_t extra = c < 0x80         ? 0
                       : (c >> 5) == 6  ? 1
                       : (c >> 4) == 14 ? 2
                       : (c >> 3) == 30 ? 3
                                        : 4;
        // The sequence must fit in the text: with 2 bytes left, a lead needing 2 continuation
        // bytes fails (2 >= 2).
        if (extra == 4 || extra >= text.size() - i) return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += extra + 1;
    }
    return true;
}

std::vector<std::uint32_t> CodePoints(std::string_view utf8) {
    std::vector<std::uint32_t> points;
    if (!IsValidUtf8(utf8)) return points;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const std::size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : 3;
        // Keeps the lead byte's payload bits: 0x3F >> 1 = 0x1F for two bytes, 0x0F for three, 0x07
        // for four. Example: C3 A9 gives (0xC3 & 0x1F) << 6 | 0x29 = 0xE9.
        std::uint32_t point = extra == 0 ? c : c & (0x3Fu >> extra);
        for (std::size_t k = 1; k <= extra; ++k)
            point = point << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        points.push_back(point);
        i += extra + 1;
    }
    return points;
}

// Other control characters and bytes above 0x7F pass through unchanged.
std::string EscapeForLine(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace platform
