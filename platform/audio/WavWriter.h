#pragma once
// Writes 16-bit PCM to a RIFF WAVE file as it comes; the sizes in the header are filled in at
// Close.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace platform {

class WavWriter {
  public:
    WavWriter() = default;
    ~WavWriter() { Close(); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // False when the file cannot be created.
    bool Open(const std::string& path, std::uint16_t channels, std::uint32_t rate);
    void Append(std::span<const std::int16_t> samples);
    // False when a write failed at any point.
    bool Close();
    bool IsOpen() const { return file_ != nullptr; }

  private:
    void WriteHeader();

    std::FILE* file_ = nullptr;
    std::uint16_t channels_ = 0;
    std::uint32_t rate_ = 0;
    std::uint32_t dataBytes_ = 0;
    bool failed_ = false;
};

}  // namespace platform
