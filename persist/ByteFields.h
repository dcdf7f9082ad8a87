#pragma once
// Little-endian encoding of record fields: integers of 1, 2 or 4 bytes and fixed arrays of them.
// Records list their fields with offsets in one layout function; these helpers read and write one
// field at its offset, so no record is ever copied to or from disk as a C++ struct.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

namespace persist {

template <class T>
struct FieldTraits {
    static_assert(std::is_integral_v<T>, "record fields are integers or arrays of them");
    static constexpr std::size_t kSize = sizeof(T);
};

template <class T, std::size_t N>
struct FieldTraits<std::array<T, N>> {
    static constexpr std::size_t kSize = FieldTraits<T>::kSize * N;
};

// The number of bytes a field takes in its record.
template <class T>
inline constexpr std::size_t kFieldSize = FieldTraits<std::remove_cv_t<T>>::kSize;

inline std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset]) |
           static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

inline void WriteU32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Writes `field` at `offset`; the caller guarantees offset + kFieldSize fits in `bytes`.
template <class T>
void EncodeField(std::span<std::uint8_t> bytes, std::size_t offset, const T& field) {
    if constexpr (std::is_integral_v<T>) {
        using U = std::make_unsigned_t<T>;
        const auto value = static_cast<U>(field);
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    } else {
        for (std::size_t i = 0; i < field.size(); ++i) {
            EncodeField(bytes, offset + i * kFieldSize<typename T::value_type>, field[i]);
        }
    }
}

// Reads `field` from `offset`; the caller guarantees offset + kFieldSize fits in `bytes`.
template <class T>
void DecodeField(std::span<const std::uint8_t> bytes, std::size_t offset, T& field) {
    if constexpr (std::is_integral_v<T>) {
        using U = std::make_unsigned_t<T>;
        U value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            value = static_cast<U>(value | static_cast<U>(bytes[offset + i]) << (8 * i));
        }
        field = static_cast<T>(value);
    } else {
        for (std::size_t i = 0; i < field.size(); ++i) {
            DecodeField(bytes, offset + i * kFieldSize<typename T::value_type>, field[i]);
        }
    }
}

}  // namespace persist
