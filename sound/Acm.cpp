/*
 * Turns an in-memory MP3 into PCM through the platform converter. ReadMp3 finds the sound: it
 * skips an ID3v2 tag, parses the first frame header, steps over an Info or Xing frame while
 * reading its gapless delay and padding, leaves out a trailing ID3v1 tag and builds the layer-3
 * wave format. OpenConverter opens the converter on that range, and ConvertAll decodes it in one
 * call, with KeepSound cutting the output down to the samples the gapless data marks. The source
 * pointer stays inside the caller's data, which must outlive the open.
 */
#include "sound/Acm.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/Record.h"
#include "platform/System.h"
#include "res/Text.h"

namespace {

constexpr std::uint32_t kId3v1Bytes = 128;
constexpr std::uint32_t kHeaderBytes = 4;
constexpr std::uint32_t kMp3FrameSamples = 1152;
// The samples an MPEG audio decoder's synthesis puts before the first encoded sample.
constexpr std::uint32_t kDecoderDelay = 529;

// MPEG-1 bitrates in kbit/s by layer (I, II, III) and index; 0 is free format, 15 is invalid.
constexpr std::uint16_t kBitrates[3][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
};
constexpr std::uint32_t kRates[3] = {44100, 48000, 32000};

std::uint32_t ReadBe32(std::span<const std::uint8_t> bytes, std::size_t at) {
    // A read past the end gives 0, so a short Info frame reads as no flags.
    if (bytes.size() < at + 4) return 0;
    return static_cast<std::uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 |
           bytes[at + 3];
}

// The encoders whose Info frame carries the delay and padding.
bool IsLameTag(std::span<const std::uint8_t> name) {
    for (const char* encoder : {"LAME", "Lavf", "Lavc"}) {
        // Only four bytes are compared; the caller passes a four-byte subspan.
        if (std::memcmp(name.data(), encoder, 4) == 0) return true;
    }
    return false;
}

}  // namespace

int ParseMpegHeader(std::span<const std::uint8_t> frame, MpegHeader* out) {
    if (frame.size() < kHeaderBytes) return kMpegInvalid;
    const std::uint8_t b1 = frame[1], b2 = frame[2], b3 = frame[3];
    if (frame[0] != 0xFF) return kMpegNoSync;
    // Mask 0xF8 requires the remaining sync bits and version bits 11, which is MPEG-1.
    if ((b1 & 0xF8) != 0xF8) return kMpegNotMpeg1;
    const int layerBits = (b1 >> 1) & 3;
    // Bits 11, 10, 01 give layers I, II, III; layer is written before the check, so a caller can
    // tell the reserved 00 case by layer 0.
    out->layer = layerBits == 0 ? 0 : 4 - layerBits;
    if (layerBits == 0) return kMpegInvalid;
    const int bitrateIndex = b2 >> 4;
    const int rateIndex = (b2 >> 2) & 3;
    if (bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return kMpegInvalid;
    out->bitrate = kBitrates[out->layer - 1][bitrateIndex];
    out->rate = kRates[rateIndex];
    // Channel mode 11 is mono.
    out->channels = (b3 & 0xC0) == 0xC0 ? 1 : 2;
    // Layer III at 128 kbit/s and 44100 Hz gives 144000 * 128 / 44100 = 417 bytes with integer
    // division; the padding byte is left out.
    out->frameSize = 144000 * out->bitrate / out->rate;
    return kMpegOk;
}

std::uint32_t Id3v2Length(std::span<const std::uint8_t> data) {
    if (data.size() < 10 || std::memcmp(data.data(), "ID3", 3) != 0) return 0;
    // A syncsafe size of four 7-bit digits plus the 10-byte header: 00 00 02 01 gives 2 * 128 + 1
    // + 10 = 267.
    return ((data[6] & 0x7Fu) << 21 | (data[7] & 0x7Fu) << 14 | (data[8] & 0x7Fu) << 7 |
            (data[9] & 0x7Fu)) +
           10;
}

bool HasId3v1(std::span<const std::uint8_t> data) {
    return data.size() >= kId3v1Bytes &&
           std::memcmp(data.data() + data.size() - kId3v1Bytes, "TAG", 3) == 0;
}

Mp3Gapless ReadInfoFrame(std::span<const std::uint8_t> frame, const MpegHeader& header) {
    if (header.layer != 3 || frame.size() < kHeaderBytes) return {};
    // The tag follows the side information (17 bytes for one channel, 32 for two).
    const std::size_t tag = kHeaderBytes + (header.channels == 1 ? 17 : 32);
    // Adds the padding bit, so 417 becomes 418 when it is set.
    const std::uint32_t bytes = header.frameSize + ((frame[2] >> 1) & 1);
    // The whole frame must be present, with room for the identifier and the flags.
    if (frame.size() < bytes || bytes < tag + 8) return {};
    const std::span<const std::uint8_t> info = frame.subspan(tag, bytes - tag);
    if (std::memcmp(info.data(), "Info", 4) != 0 && std::memcmp(info.data(), "Xing", 4) != 0)
        return {};
    // infoBytes is set once the identifier matches, so the frame is skipped even without LAME
    // data.
    Mp3Gapless gapless{.infoBytes = bytes};
    // The fields the flags announce: frames, bytes, the seek table, the quality; then LAME's
    // extension, whose encoder delay and padding (12 bits each) sit 21 bytes in.
    const std::uint32_t flags = ReadBe32(info, 4);
    const std::uint32_t frames = (flags & 1) ? ReadBe32(info, 8) : 0;
    // With all four flags, the extension starts at 8 + 4 + 4 + 100 + 4 = 120.
    const std::size_t lame = 8 + ((flags & 1) ? 4 : 0) + ((flags & 2) ? 4 : 0) +
                             ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
    if (info.size() < lame + 24 || !IsLameTag(info.subspan(lame, 4))) return gapless;
    // Bytes 0x24 0x02 0x40 give a delay of 0x240 = 576 and a padding of 0x240 = 576.
    const std::uint32_t delay = (info[lame + 21] << 4) | (info[lame + 22] >> 4);
    const std::uint32_t padding = ((info[lame + 22] & 0x0F) << 8) | info[lame + 23];
    const std::uint64_t decoded = static_cast<std::uint64_t>(frames) * kMp3FrameSamples;
    // 576 + 529 = 1105 frames to skip.
    gapless.skipFrames = delay + kDecoderDelay;
    // 100 frames decode to 115200 samples, leaving 115200 - 1152 = 114048; otherwise soundFrames
    // stays 0, meaning up to the end.
    if (decoded > delay + padding) gapless.soundFrames = decoded - delay - padding;
    return gapless;
}

CAcm::~CAcm() {
    Close();
}

int CAcm::ReadMp3(std::span<const std::uint8_t> data, MpegHeader* header,
                  std::span<const std::uint8_t>* range, Mp3Gapless* info) {
    if (data.size() <= kId3v1Bytes) return 5;
    const std::uint32_t tag = Id3v2Length(data);
    // The tag swallows the data or leaves only room for an ID3v1 tag.
    if (tag >= data.size() || data.size() - tag <= kId3v1Bytes) return 6;
    const int parsed = ParseMpegHeader(data.subspan(tag), header);
    // A reserved layer gets a debug line before its code is returned.
    if (parsed == kMpegInvalid && header->layer == 0) {
        platform::Sys().DebugOutput(res::Sjis(u8"CAcm::Open MP3が無効なレイヤ"));
    }
    if (parsed != kMpegOk) return parsed;
    const std::size_t end = HasId3v1(data) ? data.size() - kId3v1Bytes : data.size();
    // The decoder is handed whole frames from the first one on: a frame cut short loses itself
    // and the frames after it whose bits it holds.
    *info = ReadInfoFrame(data.subspan(tag, end - tag), *header);
    // infoBytes is 0 when there is no Info frame, so the sound then starts at the first frame.
    const std::size_t start = tag + info->infoBytes;
    if (end <= start) return kMpegInvalid;
    *range = data.subspan(start, end - start);
    // The MPEG layer-3 wave format: the fixed part, then wID 1, fdwFlags 2 (padding off),
    // nBlockSize (the frame size), nFramesPerBlock 1, nCodecDelay 1393.
    mp3Format = platform::WaveFormat{};
    mp3Format.formatTag = platform::WAVE_FORMAT_MPEGLAYER3;
    mp3Format.channels = header->channels;
    mp3Format.samplesPerSec = header->rate;
    // 128 kbit/s gives 16000 bytes per second.
    mp3Format.avgBytesPerSec = header->bitrate * 1000 / 8;
    mp3Format.blockAlign = 1;
    mp3Format.bitsPerSample = 0;
    mp3Format.extraSize = 12;
    const std::array<std::uint16_t, 6> extra = {
        1, 2, 0, static_cast<std::uint16_t>(header->frameSize), 1, 1393};
    // Sized to the six fields and zeroed before they are written.
    mp3Extra.assign(base::kFieldSize<decltype(extra)>, 0);
    base::Write(mp3Extra, 0, extra);
    return kMpegOk;
}

int CAcm::Open(const std::uint8_t* data, std::uint32_t size) {
    if (!data) return 5;
    MpegHeader header;
    std::span<const std::uint8_t> range;
    Mp3Gapless info;
    const int result = ReadMp3({data, size}, &header, &range, &info);
    if (result != kMpegOk) return result;
    const int opened =
        OpenConverter(mp3Format, mp3Extra, range.data(), static_cast<std::uint32_t>(range.size()));
    // Assigned only after OpenConverter, whose Close clears gapless.
    if (opened == 0) gapless = info;
    return opened;
}

int CAcm::OpenConverter(const platform::WaveFormat& format, std::span<const std::uint8_t> extra,
                        const std::uint8_t* sourceData, std::uint32_t sourceBytes) {
    // Closing first means a failed open leaves nothing half set.
    Close();
    platform::WaveFormat suggested;
    if (!platform::AudioConverter::SuggestPcm(format, extra, &suggested)) return 1;
    stream = platform::AudioConverter::Open(format, extra);
    if (!stream) return 2;
    // An empty source gives up the stream and returns 3.
    if (sourceBytes == 0) {
        stream.reset();
        return 3;
    }
    // The PCM size of the whole source: the room ConvertAll's destination needs.
    pcmBlock = stream->PcmSize(sourceBytes);
    if (pcmBlock == 0) {
        stream.reset();
        return 4;
    }
    sourceFormat = format;
    source = sourceData;
    sourceBlock = sourceBytes;
    pcmFormat = suggested;
    // Set last, so IsOpen is true only after every step succeeded.
    converterOpen = 1;
    return 0;
}

int CAcm::ConvertAll(std::span<std::uint8_t> destination) {
    convertedLength = 0;
    if (!converterOpen) return 1;
    if (destination.empty()) return 2;
    stream->Reset();
    // Resetting the stream and passBytes makes KeepSound measure from the start of the source.
    passBytes = 0;
    const std::int64_t written = stream->Convert({source, sourceBlock}, destination, true);
    if (written < 0) return 3;
    // Only the kept bytes are counted.
    convertedLength = KeepSound(destination.data(), static_cast<std::uint32_t>(written));
    return 0;
}

std::uint32_t CAcm::KeepSound(std::uint8_t* at, std::uint32_t n) {
    const std::uint64_t frameBytes = pcmFormat.blockAlign;
    // With 16-bit stereo (blockAlign 4) and 1105 frames to skip, the sound begins at byte 4420.
    const std::uint64_t begin = gapless.skipFrames * frameBytes;
    const std::uint64_t end =
        gapless.soundFrames ? begin + gapless.soundFrames * frameBytes : UINT64_MAX;
    // Both ends of this pass's bytes are clamped into the sound; with no gapless data the range is
    // 0 to UINT64_MAX and everything is kept.
    const std::uint64_t from = std::clamp(passBytes, begin, end);
    const std::uint64_t to = std::clamp(passBytes + n, begin, end);
    // The regions can overlap, so memmove; it runs only when leading bytes are dropped.
    if (from > passBytes && to > from) std::memmove(at, at + (from - passBytes), to - from);
    // Counts every decoded byte, kept or not, so the next call knows where it is.
    passBytes += n;
    return static_cast<std::uint32_t>(to - from);
}

void CAcm::Close() {
    stream.reset();
    // Clearing gapless and passBytes lets a later non-MP3 open keep every byte.
    gapless = {};
    passBytes = 0;
    converterOpen = 0;
    source = nullptr;
    sourceBlock = 0;
    pcmBlock = 0;
    pcmFormat = platform::WaveFormat{};
}
