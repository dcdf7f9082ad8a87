#pragma once
// Fixed little-endian records, read and written field by field at each field's offset, never by
// copying a C++ struct. A field is an integer, a FixedText, or a std::array of fields.
//
// One bounds rule for every record: a field that does not lie wholly inside the buffer reads as
// zero (an empty text) and is not written.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#include "base/FixedText.h"

namespace base {
namespace detail {

template <class T>
struct FieldTraits {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>,
                  "record fields are integers, fixed texts or arrays of them");
    static constexpr std::size_t kSize = sizeof(T);
};

template <class T, std::size_t N>
struct FieldTraits<std::array<T, N>> {
    static constexpr std::size_t kSize = FieldTraits<T>::kSize * N;
};

template <std::size_t N>
struct FieldTraits<FixedText<N>> {
    static constexpr std::size_t kSize = N;
};

}  // namespace detail

// The number of bytes a field takes in its record.
template <class T>
inline constexpr std::size_t kFieldSize = detail::FieldTraits<std::remove_cv_t<T>>::kSize;

// True when `size` bytes from `offset` lie inside a buffer of `total` bytes.
constexpr bool Fits(std::size_t total, std::size_t offset, std::size_t size) {
    return offset <= total && size <= total - offset;
}

namespace detail {

template <class T>
void Put(std::uint8_t* out, const T& field) {
    if constexpr (std::is_integral_v<T>) {
        const auto value = static_cast<std::make_unsigned_t<T>>(field);
        for (std::size_t i = 0; i < sizeof(T); ++i)
            out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    } else if constexpr (requires { field.Bytes(); }) {
        std::memcpy(out, field.Bytes().data(), kFieldSize<T>);
    } else {
        for (std::size_t i = 0; i < field.size(); ++i)
            Put(out + i * kFieldSize<typename T::value_type>, field[i]);
    }
}

template <class T>
void Get(const std::uint8_t* in, T& field) {
    if constexpr (std::is_integral_v<T>) {
        using U = std::make_unsigned_t<T>;
        U value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            value = static_cast<U>(value | static_cast<U>(in[i]) << (8 * i));
        field = static_cast<T>(value);
    } else if constexpr (requires { field.Bytes(); }) {
        field.SetBytes(reinterpret_cast<const char*>(in));
    } else {
        for (std::size_t i = 0; i < field.size(); ++i)
            Get(in + i * kFieldSize<typename T::value_type>, field[i]);
    }
}

}  // namespace detail

// Reads `field` at `offset`; zero when it does not lie wholly inside `bytes`.
template <class T>
void Read(std::span<const std::uint8_t> bytes, std::size_t offset, T& field) {
    if (!Fits(bytes.size(), offset, kFieldSize<T>)) {
        field = T{};
        return;
    }
    detail::Get(bytes.data() + offset, field);
}

template <class T>
T Read(std::span<const std::uint8_t> bytes, std::size_t offset) {
    T field{};
    Read(bytes, offset, field);
    return field;
}

// Writes `field` at `offset`; nothing when it does not lie wholly inside `bytes`.
template <class T>
void Write(std::span<std::uint8_t> bytes, std::size_t offset, const T& field) {
    if (Fits(bytes.size(), offset, kFieldSize<T>)) detail::Put(bytes.data() + offset, field);
}

// Copies out.size() bytes from `offset`, or zeros when they do not lie wholly inside `bytes`.
inline void ReadBytes(std::span<const std::uint8_t> bytes, std::size_t offset,
                      std::span<std::uint8_t> out) {
    if (Fits(bytes.size(), offset, out.size())) {
        std::memcpy(out.data(), bytes.data() + offset, out.size());
    } else {
        std::memset(out.data(), 0, out.size());
    }
}

// Copies `in` to `offset`; nothing when it does not lie wholly inside `bytes`.
inline void WriteBytes(std::span<std::uint8_t> bytes, std::size_t offset,
                       std::span<const std::uint8_t> in) {
    if (Fits(bytes.size(), offset, in.size()))
        std::memcpy(bytes.data() + offset, in.data(), in.size());
}

// Writes fields one after another from a position the caller sets at each field's offset.
class RecordWriter {
  public:
    explicit RecordWriter(std::span<std::uint8_t> out) : out_(out) {}

    void Seek(std::size_t offset) { pos_ = offset; }
    std::size_t Position() const { return pos_; }

    void U8(std::uint8_t v) { Put(v); }
    void I32(std::int32_t v) { Put(v); }
    void U32(std::uint32_t v) { Put(v); }
    template <std::size_t N>
    void Text(const FixedText<N>& text) {
        Put(text);
    }
    void Bytes(std::span<const std::uint8_t> bytes) {
        WriteBytes(out_, pos_, bytes);
        pos_ += bytes.size();
    }
    void Zeros(std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) U8(0);
    }

  private:
    template <class T>
    void Put(const T& field) {
        Write(out_, pos_, field);
        pos_ += kFieldSize<T>;
    }

    std::span<std::uint8_t> out_;
    std::size_t pos_ = 0;
};

// Reads fields one after another from a position the caller sets at each field's offset.
class RecordReader {
  public:
    explicit RecordReader(std::span<const std::uint8_t> in) : in_(in) {}

    void Seek(std::size_t offset) { pos_ = offset; }
    void Skip(std::size_t n) { pos_ += n; }

    std::uint8_t U8() { return Get<std::uint8_t>(); }
    std::int32_t I32() { return Get<std::int32_t>(); }
    std::uint32_t U32() { return Get<std::uint32_t>(); }
    template <std::size_t N>
    void Text(FixedText<N>* text) {
        *text = Get<FixedText<N>>();
    }
    void Bytes(std::span<std::uint8_t> bytes) {
        ReadBytes(in_, pos_, bytes);
        pos_ += bytes.size();
    }

  private:
    template <class T>
    T Get() {
        const T field = Read<T>(in_, pos_);
        pos_ += kFieldSize<T>;
        return field;
    }

    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
};

}  // namespace base
