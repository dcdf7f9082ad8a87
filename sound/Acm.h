#pragma once
// Compressed audio to PCM through the platform's converter (the Audio Compression Manager's
// role): the MPEG audio frame header, ID3 tags, and the conversion of a whole file in one call.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/AudioConverter.h"
#include "platform/audio/AudioDefs.h"

// What the first MPEG-1 frame header of a file says, and the MPEG layer-3 wave format built from
// it.
struct MpegHeader {
    int layer = 0;              // 1, 2 or 3
    std::uint32_t bitrate = 0;  // kbit/s
    std::uint32_t rate = 0;     // Hz
    std::uint16_t channels = 0;
    std::uint32_t frameSize = 0;  // bytes, padding not counted
};

// Results of ParseMpegHeader (the whole-file open's codes).
inline constexpr int kMpegOk = 0;
inline constexpr int kMpegInvalid = 1;   // layer bits 00, free or bad bitrate, bad rate
inline constexpr int kMpegNoSync = 7;    // the first byte is not 0xFF
inline constexpr int kMpegNotMpeg1 = 8;  // the second byte's top five bits are not all set

// The gapless playback information of a LAME file, from the Info (or Xing) frame that opens it.
// That frame holds no sound; the decoded samples begin with the encoder's delay and the decoder's
// own 529 samples, and end with the encoder's padding less those 529.
struct Mp3Gapless {
    std::uint32_t infoBytes = 0;    // the Info frame's length (0: the file has none)
    std::uint32_t skipFrames = 0;   // decoded PCM frames before the sound
    std::uint64_t soundFrames = 0;  // PCM frames of sound (0: up to the end of the data)
};

// Reads the four header bytes at the start of `frame`.
int ParseMpegHeader(std::span<const std::uint8_t> frame, MpegHeader* out);
// Reads the Info frame at the start of `frame` (whose header is `header`), if it is one.
Mp3Gapless ReadInfoFrame(std::span<const std::uint8_t> frame, const MpegHeader& header);
// The length of an ID3v2 tag at the start of `data` (0 when there is none).
std::uint32_t Id3v2Length(std::span<const std::uint8_t> data);
// True when the last 128 bytes of `data` are an ID3v1 tag.
bool HasId3v1(std::span<const std::uint8_t> data);

class CAcm {
  public:
    CAcm() = default;
    virtual ~CAcm();
    CAcm(const CAcm&) = delete;
    CAcm& operator=(const CAcm&) = delete;

    // Whole-file MP3: 0; 5 shorter than 129 bytes; 6 an ID3v2 tag leaves 128 bytes or less;
    // 7 no 0xFF; 8 not MPEG-1 sync; 1 invalid header; else OpenConverter's code.
    virtual int Open(const std::uint8_t* data, std::uint32_t size);
    // 0; 1 no PCM format suggested; 2 the stream did not open; 3 the size query failed;
    // 4 the size query gave 0. `extra` is the format's extra bytes.
    virtual int OpenConverter(const platform::WaveFormat& format,
                              std::span<const std::uint8_t> extra, const std::uint8_t* sourceData,
                              std::uint32_t sourceBytes);
    // 0; 1 not open; 2 no room to convert into; 3 conversion failed. Converts the whole source
    // block into `destination` (room for PcmBlock() bytes).
    virtual int ConvertAll(std::span<std::uint8_t> destination);

    std::uint32_t ConvertedLength() const { return convertedLength; }
    std::uint32_t PcmBlock() const { return pcmBlock; }
    const platform::WaveFormat* PcmFormat() const { return converterOpen ? &pcmFormat : nullptr; }
    bool IsOpen() const { return converterOpen != 0; }
    void Close();

    // The compressed source the converter reads (within the caller's data).
    std::span<const std::uint8_t> Source() const { return {source, sourceBlock}; }
    const platform::WaveFormat& Mp3Format() const { return mp3Format; }

  protected:
    // Parses the MPEG header of `data` (ID3v2 skipped) and fills `mp3Format`; the source range
    // runs from the first frame with sound (after an Info frame) to the end, less an ID3v1 tag.
    int ReadMp3(std::span<const std::uint8_t> data, MpegHeader* header,
                std::span<const std::uint8_t>* range, Mp3Gapless* info);
    // Of `n` bytes just converted at `at` (following what this pass of the source gave so far),
    // keeps those inside the sound, moved to `at`; returns how many.
    std::uint32_t KeepSound(std::uint8_t* at, std::uint32_t n);

    platform::WaveFormat sourceFormat;
    const std::uint8_t* source = nullptr;
    std::uint32_t sourceBlock = 0;
    platform::WaveFormat pcmFormat;
    std::unique_ptr<platform::AudioConverter> stream;
    std::uint32_t pcmBlock = 0;
    platform::WaveFormat mp3Format;
    std::vector<std::uint8_t> mp3Extra;
    std::int32_t converterOpen = 0;
    std::uint32_t convertedLength = 0;
    Mp3Gapless gapless;           // set after the converter opened on an MP3
    std::uint64_t passBytes = 0;  // PCM bytes converted since the start of the source
};
