/*
 * Reads and writes fixed records field by field in little-endian order over a caller's byte
 * buffer. Each field is reached by a Seek to its offset before the call. Both sides advance the
 * position by the field's full size even when the field falls outside the buffer, so later offsets
 * stay consistent.
 */
#pragma once
// Field-by-field little-endian serialising of fixed records: a writer and a reader over a byte
// buffer, both positioned by the caller at each field's offset.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "script/FixedText.h"

namespace script {

class ByteWriter {
  public:
    explicit ByteWriter(std::span<std::uint8_t> out) : out_(out) {}

    void Seek(std::size_t offset) { pos_ = offset; }
    std::size_t Position() const { return pos_; }

    void U8(std::uint8_t v) { Put(&v, 1); }
    // Stored as two's complement: -1 becomes FF FF FF FF.
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
    void U32(std::uint32_t v) {
        const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                   static_cast<std::uint8_t>(v >> 16),
                                   static_cast<std::uint8_t>(v >> 24)};
        Put(b, 4);
    }
    template <std::size_t N>
    void Text(const FixedText<N>& t) {
        // All N bytes are written, whatever the text's length.
        Put(t.Bytes().data(), N);
    }
    void Bytes(std::span<const std::uint8_t> bytes) { Put(bytes.data(), bytes.size()); }
    void Zeros(std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) U8(0);
    }

  private:
    // Bytes that would fall outside the buffer are dropped.
    void Put(const void* data, std::size_t n) {
        // Written as a subtraction so pos_ + n cannot overflow. A field that only partly fits is
        // dropped whole, but pos_ still advances.
        if (pos_ <= out_.size() && n <= out_.size() - pos_)
            std::memcpy(out_.data() + pos_, data, n);
        pos_ += n;
    }

    std::span<std::uint8_t> out_;
    std::size_t pos_ = 0;
};

class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> in) : in_(in) {}

    void Seek(std::size_t offset) { pos_ = offset; }

    std::uint8_t U8() {
        std::uint8_t v = 0;
        Get(&v, 1);
        return v;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::uint32_t U32() {
        std::uint8_t b[4] = {};
        Get(b, 4);
        // b[3] is widened first so its shift by 24 is done unsigned.
        return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    }
    template <std::size_t N>
    void Text(FixedText<N>* t) {
        std::array<char, N> bytes{};
        Get(bytes.data(), N);
        // The text receives exactly N bytes read from the buffer.
        t->SetBytes(bytes.data());
    }
    void Bytes(std::span<std::uint8_t> bytes) { Get(bytes.data(), bytes.size()); }
    void Skip(std::size_t n) { pos_ += n; }

  private:
    // Bytes outside the buffer read as zero.
    void Get(void* data, std::size_t n) {
        // A field that only partly fits reads as all zeros, not as its bytes inside the buffer.
        if (pos_ <= in_.size() && n <= in_.size() - pos_) {
            std::memcpy(data, in_.data() + pos_, n);
        } else {
            std::memset(data, 0, n);
        }
        pos_ += n;
    }

    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
};

}  // namespace script
