#pragma once
// Pixel stores are allocated without throwing: a failed allocation is a failed creation.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

inline std::unique_ptr<std::uint8_t[]> AllocateZeroed(std::size_t bytes) {
    return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[bytes]());
}

// The largest width or height of any picture or surface.
inline constexpr int kMaxPictureSide = 16384;
