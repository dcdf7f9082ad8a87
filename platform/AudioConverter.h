#pragma once
// Compressed wave formats (MPEG layer 3, Microsoft and IMA ADPCM, GSM 6.10) to 16-bit PCM, and PCM
// to itself, in the role of the Audio Compression Manager: suggest the PCM format, estimate the
// output size of a block of input, convert block after block.
#include <cstdint>
#include <memory>
#include <span>

#include "platform/audio/AudioDefs.h"

namespace platform {

class AudioConverter {
  public:
    virtual ~AudioConverter() = default;

    // The PCM format `source` converts to; false when no converter handles it. `extra` holds the
    // format's extra bytes (the MPEG layer-3 fields, the ADPCM samples per block and so on).
    static bool SuggestPcm(const WaveFormat& source, std::span<const std::uint8_t> extra,
                           WaveFormat* pcm);
    // Null when the format cannot be converted.
    static std::unique_ptr<AudioConverter> Open(const WaveFormat& source,
                                                std::span<const std::uint8_t> extra);

    // The most PCM bytes that `sourceBytes` of input can yield in one call (0: unknown).
    virtual std::uint32_t PcmSize(std::uint32_t sourceBytes) const = 0;
    // Converts `source` into `destination`; PCM that does not fit waits for the next call, and
    // input that does not make a whole frame waits for more. `end` marks the last input: what
    // is held back is flushed and the next call starts a fresh stream. Returns the bytes written,
    // or -1 when the converter failed.
    virtual std::int64_t Convert(std::span<const std::uint8_t> source,
                                 std::span<std::uint8_t> destination, bool end) = 0;
    // Drops held input and PCM: the next call starts a fresh stream.
    virtual void Reset() = 0;
    virtual const WaveFormat& Pcm() const = 0;
};

}  // namespace platform
