#pragma once
// MP3 (or compressed WAVE) converted piece by piece into a PCM store, for streaming buffers.
#include <cstdint>
#include <memory>

#include "sound/Acm.h"
#include "sound/CriticalSection.h"
#include "sound/WaveFile.h"

class CMp3 : public CAcm {
  public:
    static constexpr std::uint32_t kStoreBlocks = 32;
    // Refill and CopyPcm results.
    static constexpr int kAtEnd = 0;
    static constexpr int kStoreFull = 2;
    static constexpr int kNothingConverted = 3;
    static constexpr int kEnded = 99;

    CMp3() = default;
    ~CMp3() override;

    // RIFF/WAVE or MP3: 0; 2 the memory file did not open; 4 no "fmt "; 5 no "data";
    // 1 not MP3 or invalid layer; else OpenConverter's code.
    int Open(const std::uint8_t* data, std::uint32_t size) override;
    // 0, or 1 when the file is unusable or too short to stream.
    int OpenStream(const std::uint8_t* data, std::uint32_t size);
    // Whether OpenStream would take the file: an MP3 or WAVE whose source fills the store.
    static bool Streams(const std::uint8_t* data, std::uint32_t size);
    // Fills `n` bytes of PCM: 99 the sound ended (the rest is silence), else the last refill's
    // result. `sound`, when given, receives how many of the bytes are sound.
    int CopyPcm(std::uint8_t* destination, std::uint32_t n, int loop,
                std::uint32_t* sound = nullptr);
    void Rewind();
    // 1 when not open, else 0.
    int Close();

  private:
    // The longest piece converted in one step.
    static constexpr std::uint64_t kMaxChunk = 1u << 24;

    int OpenWavePieces(const WaveChunks& wave);
    // Whether the open source holds at least the store's 32 converted blocks.
    bool FillsStore() const;
    int OpenPieces(const platform::WaveFormat& format, std::span<const std::uint8_t> extra,
                   std::uint32_t pieceBytes);
    int Refill(int loop);

    std::int32_t atEnd = 0;
    std::uint32_t chunk = 0;
    std::unique_ptr<std::uint8_t[]> store;
    std::uint32_t storeSize = 0;
    std::uint32_t storeFill = 0;
    std::unique_ptr<std::uint8_t[]> fileCopy;
    const std::uint8_t* srcStart = nullptr;
    std::uint32_t srcLength = 0;
    std::uint32_t srcPos = 0;
    CCriticalSection lock;
};
