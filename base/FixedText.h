#pragma once
// A text held in a fixed-size field of a record: at most N - 1 bytes and a NUL. Assigning a longer
// text cuts it on a character boundary.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "base/SjisText.h"

namespace base {

template <std::size_t N>
class FixedText {
  public:
    static constexpr std::size_t kSize = N;

    FixedText() = default;
    FixedText(std::string_view text) { Assign(text); }  // NOLINT: implicit by design

    void Assign(std::string_view text) {
        const std::string_view kept = CutToChars(text, N - 1);
        bytes_.fill(0);
        std::copy(kept.begin(), kept.end(), bytes_.begin());  // an empty view may have no data
    }
    void Clear() { bytes_.fill(0); }
    std::string_view View() const { return std::string_view(bytes_.data(), Length()); }
    bool Empty() const { return bytes_[0] == 0; }

    // The raw field, for serialising; a field read from outside is always NUL-terminated.
    const std::array<char, N>& Bytes() const { return bytes_; }
    void SetBytes(const char* source) {
        std::memcpy(bytes_.data(), source, N);
        bytes_[N - 1] = 0;
    }

    bool operator==(const FixedText&) const = default;

  private:
    std::size_t Length() const {
        const void* nul = std::memchr(bytes_.data(), 0, N);
        return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes_.data()) : N;
    }

    std::array<char, N> bytes_{};
};

}  // namespace base
