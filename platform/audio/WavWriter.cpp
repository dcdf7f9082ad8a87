/*
 * Streams 16-bit PCM into a RIFF WAVE file. Open writes a header with zero sizes, and Append
 * writes little-endian samples after it while counting the bytes. Close seeks back and rewrites
 * the header with the final sizes, then closes the file. Any failed write or close sets a flag
 * that Close reports, so one bad write anywhere makes the whole file count as failed.
 */
#include "platform/audio/WavWriter.h"

#include <vector>

namespace platform {
namespace {

// The 12-byte RIFF header, the 24-byte fmt chunk and the 8-byte data header. The RIFF size field
// counts everything after its own first 8 bytes, which makes it 36 plus the data bytes.
constexpr std::uint32_t kHeaderBytes = 44;

// Little-endian, as RIFF requires: the low byte goes first.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

bool WavWriter::Open(const std::string& path, std::uint16_t channels, std::uint32_t rate) {
    // Reopening first finishes any open file, so that file's header is written with its own sizes.
    Close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    channels_ = channels;
    rate_ = rate;
    dataBytes_ = 0;
    failed_ = false;
    WriteHeader();
    return true;
}

// RIFF header, "fmt " chunk of 16 bytes (PCM, 16 bits) and the "data" chunk header.
void WavWriter::WriteHeader() {
    // Bytes per sample frame at 2 bytes a channel: stereo gives 4, and 44100 Hz stereo gives
    // 176400 bytes a second.
    const std::uint32_t blockAlign = channels_ * 2u;
    std::vector<std::uint8_t> h;
    PutTag(h, "RIFF");
    Put32(h, kHeaderBytes - 8 + dataBytes_);
    PutTag(h, "WAVE");
    PutTag(h, "fmt ");
    Put32(h, 16);
    Put16(h, 1);
    Put16(h, channels_);
    Put32(h, rate_);
    Put32(h, rate_ * blockAlign);
    Put16(h, blockAlign);
    Put16(h, 16);
    PutTag(h, "data");
    Put32(h, dataBytes_);
    // Seeking to the start lets the same function serve both Open and Close. At Close only the 44
    // header bytes are overwritten, and the samples behind them stay untouched.
    if (std::fseek(file_, 0, SEEK_SET) != 0 ||
        std::fwrite(h.data(), 1, h.size(), file_) != h.size()) {
        failed_ = true;
    }
}

void WavWriter::Append(std::span<const std::int16_t> samples) {
    if (!file_) return;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(samples.size() * 2);
    // Each sample is written as the little-endian form of its unsigned bit pattern.
    for (std::int16_t s : samples) Put16(bytes, static_cast<std::uint16_t>(s));
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
    // The count grows even when the write fails; that failure is carried by failed_.
    dataBytes_ += static_cast<std::uint32_t>(bytes.size());
}

bool WavWriter::Close() {
    // Closing again is harmless and repeats the earlier result.
    if (!file_) return !failed_;
    WriteHeader();
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

}  // namespace platform
