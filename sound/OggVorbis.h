#pragma once
// Ogg Vorbis from memory, decoded by libvorbisfile through read, seek, close and tell callbacks
// over the file image, into 16-bit PCM, with a carry of decoded bytes between requests and
// optional looping.
// The static callback sets of the header are not used.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <array>
#include <cstdint>
#include <memory>

#include "platform/audio/AudioDefs.h"
#include "sound/CriticalSection.h"

class COggVorbis {
  public:
    static constexpr std::uint32_t kCarryBytes = 4096;
    // Decode results.
    static constexpr int kFromCarry = 0;
    static constexpr int kDecoded = 1;
    static constexpr int kEnded = 99;

    COggVorbis() = default;
    virtual ~COggVorbis();
    COggVorbis(const COggVorbis&) = delete;
    COggVorbis& operator=(const COggVorbis&) = delete;

    // 0; 1 data null; 2 not "OggS"; 3 the decoder rejected the stream. Uses `data` in place.
    int OpenInPlace(const std::uint8_t* data, std::uint32_t size);
    // 0; 1 data null or rejected; 2 not "OggS". Keeps a private copy of `data`.
    int OpenCopy(const std::uint8_t* data, std::uint32_t size);
    // Fills `n` bytes: 0 all from the carry, 1 decoded, 99 the sound ended (the rest is silence).
    // `sound`, when given, receives how many of the bytes are sound (all but that silence).
    int Decode(std::uint8_t* destination, std::uint32_t n, int loop,
               std::uint32_t* sound = nullptr);
    void Rewind();
    void ClearCarry();
    void Close();

    bool IsOpen() const { return isOpen != 0; }
    std::uint32_t TotalBytes() const { return isOpen ? totalBytes : 0; }
    const platform::WaveFormat* Format() const { return isOpen ? &format : nullptr; }

    // The memory callbacks (the data source is the COggVorbis).
    static std::size_t ReadMemory(void* buffer, std::size_t size, std::size_t count, void* source);
    static int SeekMemory(void* source, ogg_int64_t offset, int origin);
    static int CloseMemory(void* source);
    static long TellMemory(void* source);

  private:
    int Open(const std::uint8_t* data, std::uint32_t size, bool copy);

    std::uint32_t totalBytes = 0;
    std::int32_t isOpen = 0;
    std::uint32_t memSize = 0;
    std::uint32_t memPos = 0;
    const std::uint8_t* memData = nullptr;
    platform::WaveFormat format;
    std::int32_t ownsData = 0;
    std::unique_ptr<std::uint8_t[]> ownedCopy;
    OggVorbis_File file{};
    std::array<std::uint8_t, kCarryBytes> carry{};
    std::uint32_t carryCount = 0;
    CCriticalSection lock;
};
