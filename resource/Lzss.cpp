#include "resource/Lzss.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kRingMask = kLzssRingSize - 1;

// How far back in the output the ring position `position` lies when `produced` bytes have been
// written: 1 to 4096. A distance beyond the output reaches the ring's initial zero bytes.
std::size_t Distance(std::size_t produced, std::size_t position) {
    return ((kLzssRingStart + produced - position - 1) & kRingMask) + 1;
}

}  // namespace

std::size_t LzssDecode(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    const std::uint8_t* src = in.data();
    const std::uint8_t* const srcEnd = src + in.size();
    std::uint8_t* dst = out.data();
    std::uint8_t* const begin = dst;
    std::uint8_t* const end = dst + out.size();
    unsigned flags = 0;
    while (dst < end) {
        flags >>= 1;
        if ((flags & 0x100) == 0) {
            if (src == srcEnd) break;
            flags = *src++ | 0xFF00u;
        }
        if (flags & 1) {
            if (src == srcEnd) break;
            *dst++ = *src++;
            continue;
        }
        if (srcEnd - src < 2) break;
        const std::size_t position = src[0] | (static_cast<std::size_t>(src[1] & 0xF0) << 4);
        const std::size_t length = (src[1] & 0x0F) + kLzssMinMatch;
        src += 2;
        const std::size_t produced = static_cast<std::size_t>(dst - begin);
        const std::size_t distance = Distance(produced, position);
        const std::size_t room = static_cast<std::size_t>(end - dst);
        if (distance <= produced && distance >= 8 && room >= 24) {
            // Whole 8-byte steps: each step reads only bytes already final, as distance >= 8.
            // Bytes written past the match are overwritten by the items that follow.
            const std::uint8_t* from = dst - distance;
            std::memcpy(dst, from, 8);
            std::memcpy(dst + 8, from + 8, 8);
            std::memcpy(dst + 16, from + 16, 8);
            dst += length;
            continue;
        }
        const std::size_t count = std::min(length, room);
        for (std::size_t i = 0; i < count; ++i, ++dst) {
            *dst = produced + i >= distance ? *(dst - distance) : 0;
        }
    }
    const std::size_t produced = static_cast<std::size_t>(dst - begin);
    std::fill(dst, end, std::uint8_t{0});
    return produced;
}

namespace {

// Hash chains over a text that starts with the ring's 4096 zero bytes, so that matches may reach
// into the ring's initial content just as the decoder sees it.
class MatchFinder {
  public:
    static constexpr int kHashBits = 15;
    static constexpr int kMaxChain = 256;

    explicit MatchFinder(std::span<const std::uint8_t> in) : text_(kLzssRingSize + in.size(), 0) {
        std::copy(in.begin(), in.end(), text_.begin() + kLzssRingSize);
        head_.assign(std::size_t{1} << kHashBits, -1);
        prev_.assign(kLzssRingSize, -1);
        for (std::size_t p = 0; p < kLzssRingSize; ++p) Insert(p);
    }

    std::size_t End() const { return text_.size(); }

    struct Match {
        std::size_t length = 0;
        std::size_t distance = 0;
    };

    // The longest match for the text at `pos` within the last 4096 bytes; the nearest one wins a
    // tie.
    Match Longest(std::size_t pos) const {
        Match best;
        const std::size_t limit = std::min(kLzssMaxMatch, text_.size() - pos);
        if (limit < kLzssMinMatch) return best;
        const std::uint8_t* here = text_.data() + pos;
        int chain = kMaxChain;
        for (std::ptrdiff_t c = head_[Hash(pos)]; c >= 0 && chain-- > 0;
             c = prev_[static_cast<std::size_t>(c) & kRingMask]) {
            const std::size_t candidate = static_cast<std::size_t>(c);
            const std::size_t distance = pos - candidate;
            if (distance > kLzssRingSize) break;
            const std::uint8_t* there = text_.data() + candidate;
            if (there[best.length] != here[best.length]) continue;
            std::size_t length = 0;
            while (length < limit && there[length] == here[length]) ++length;
            if (length > best.length) {
                best = {length, distance};
                if (length == limit) break;
            }
        }
        if (best.length < kLzssMinMatch) best = {};
        return best;
    }

    // Records position `pos` (needs three bytes of text from there).
    void Insert(std::size_t pos) {
        if (pos + kLzssMinMatch > text_.size()) return;
        const std::size_t h = Hash(pos);
        prev_[pos & kRingMask] = head_[h];
        head_[h] = static_cast<std::ptrdiff_t>(pos);
    }

    std::uint8_t At(std::size_t pos) const { return text_[pos]; }

  private:
    std::size_t Hash(std::size_t pos) const {
        const std::uint32_t v = static_cast<std::uint32_t>(text_[pos]) << 16 |
                                static_cast<std::uint32_t>(text_[pos + 1]) << 8 | text_[pos + 2];
        return (v * 2654435761u) >> (32 - kHashBits);
    }

    std::vector<std::uint8_t> text_;
    std::vector<std::ptrdiff_t> head_;
    std::vector<std::ptrdiff_t> prev_;
};

// Collects items eight at a time behind their flag byte.
class ItemWriter {
  public:
    void Literal(std::uint8_t c) {
        BeginItem(true);
        out_.push_back(c);
    }
    void Copy(std::size_t produced, const MatchFinder::Match& match) {
        BeginItem(false);
        const std::size_t position = (kLzssRingStart + produced - match.distance) & kRingMask;
        out_.push_back(static_cast<std::uint8_t>(position));
        out_.push_back(
            static_cast<std::uint8_t>(((position >> 4) & 0xF0) | (match.length - kLzssMinMatch)));
    }
    std::vector<std::uint8_t> Take() { return std::move(out_); }

  private:
    void BeginItem(bool literal) {
        if (bit_ == 8) {
            flagAt_ = out_.size();
            out_.push_back(0);
            bit_ = 0;
        }
        if (literal) out_[flagAt_] |= static_cast<std::uint8_t>(1u << bit_);
        ++bit_;
    }

    std::vector<std::uint8_t> out_;
    std::size_t flagAt_ = 0;
    unsigned bit_ = 8;
};

}  // namespace

std::vector<std::uint8_t> LzssEncode(std::span<const std::uint8_t> in) {
    MatchFinder finder(in);
    ItemWriter writer;
    std::size_t pos = kLzssRingSize;
    MatchFinder::Match match = finder.Longest(pos);
    while (pos < finder.End()) {
        finder.Insert(pos);
        const MatchFinder::Match next = finder.Longest(pos + 1);
        if (match.length == 0 || next.length > match.length) {
            // A literal here is cheaper when the next byte starts a longer match.
            writer.Literal(finder.At(pos));
            ++pos;
            match = next;
            continue;
        }
        writer.Copy(pos - kLzssRingSize, match);
        for (std::size_t i = 1; i < match.length; ++i) finder.Insert(pos + i);
        pos += match.length;
        match = finder.Longest(pos);
    }
    return writer.Take();
}
