/*
 * Locates the fmt and data chunks of a RIFF/WAVE image without copying, so WaveChunks' spans point
 * into the caller's image and need it to stay alive. ParseWave clips the RIFF length to the image,
 * FindChunk walks the chunks within that body, and ReadWaveFormat reads the fmt content.
 */
#include "sound/WaveFile.h"

#include <algorithm>
#include <cstring>

#include "base/Record.h"

namespace {

constexpr std::size_t kChunkHeader = 8;

bool TagIs(std::span<const std::uint8_t> bytes, std::size_t at, const char* tag) {
    return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

// Finds the chunk `tag` among the chunks of `body` from `from` on; its content is clipped to
// `body`. Returns the offset after the chunk (word-aligned), or 0 when not found.
std::size_t FindChunk(std::span<const std::uint8_t> body, std::size_t from, const char* tag,
                      std::span<const std::uint8_t>* content) {
    std::size_t at = from;
    // The header must fit; with body.size() at least 8 the subtraction cannot wrap.
    while (body.size() >= kChunkHeader && at <= body.size() - kChunkHeader) {
        const std::size_t length = base::Read<std::uint32_t>(body, at + 4);
        const std::size_t start = at + kChunkHeader;
        const std::size_t clipped = std::min(length, body.size() - start);
        if (TagIs(body, at, tag)) {
            *content = body.subspan(start, clipped);
            return start + clipped + (clipped & 1);
        }
        // A chunk that is not the one sought and runs past the body ends the search, since no
        // chunk can follow it.
        if (clipped < length) return 0;
        // Odd lengths carry a pad byte: a 5-byte chunk at 0 puts the next header at 8 + 5 + 1 =
        // 14.
        at = start + length + (length & 1);
    }
    return 0;
}

}  // namespace

platform::WaveFormat ReadWaveFormat(std::span<const std::uint8_t> record) {
    platform::WaveFormat f;
    base::Read(record, 0, f.formatTag);
    base::Read(record, 2, f.channels);
    base::Read(record, 4, f.samplesPerSec);
    base::Read(record, 8, f.avgBytesPerSec);
    base::Read(record, 12, f.blockAlign);
    base::Read(record, 14, f.bitsPerSample);
    base::Read(record, 16, f.extraSize);
    return f;
}

int ParseWave(std::span<const std::uint8_t> file, WaveChunks* out) {
    if (!TagIs(file, 0, "RIFF") || !TagIs(file, 8, "WAVE")) return kWaveNotRiff;
    // The chunks inside the RIFF chunk, which may claim more than the image holds.
    const std::size_t riffLength =
        std::min<std::size_t>(base::Read<std::uint32_t>(file, 4), file.size() - 8);
    if (riffLength < 4) return kWaveNoFormat;
    // The RIFF length counts the 4-byte form tag, so the chunks start at 12.
    const auto body = file.subspan(12, riffLength - 4);
    std::span<const std::uint8_t> fmt;
    const std::size_t afterFormat = FindChunk(body, 0, "fmt ", &fmt);
    if (afterFormat == 0) return kWaveNoFormat;
    std::span<const std::uint8_t> data;
    if (FindChunk(body, afterFormat, "data", &data) == 0) return kWaveNoData;
    out->format = ReadWaveFormat(fmt);
    // The extra bytes are bounded by both extraSize and what the chunk holds.
    out->formatExtra =
        fmt.size() > 18
            ? fmt.subspan(18, std::min<std::size_t>(out->format.extraSize, fmt.size() - 18))
            : std::span<const std::uint8_t>();
    out->data = data;
    return kWaveOk;
}
