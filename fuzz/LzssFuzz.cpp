// The LZSS decoder on arbitrary streams, and the encoder's round trip on arbitrary data.
#include <cstdint>
#include <span>
#include <vector>

#include "resource/Lzss.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first two bytes give the output size; the rest is the stream.
    const std::size_t outSize = data[0] | static_cast<std::size_t>(data[1]) << 8;
    const std::span<const std::uint8_t> stream(data + 2, size - 2);
    std::vector<std::uint8_t> out(outSize);
    if (LzssDecode(stream, out) > outSize) __builtin_trap();

    const std::vector<std::uint8_t> packed = LzssEncode(stream);
    std::vector<std::uint8_t> back(stream.size());
    if (LzssDecode(packed, back) != stream.size() ||
        !std::equal(back.begin(), back.end(), stream.begin())) {
        __builtin_trap();
    }
    return 0;
}
