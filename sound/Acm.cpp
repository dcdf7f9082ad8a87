#include "sound/Acm.h"

#include <array>
#include <cstring>

#include "base/Record.h"
#include "platform/System.h"
#include "res/Text.h"

namespace {

constexpr std::uint32_t kId3v1Bytes = 128;
constexpr std::uint32_t kHeaderBytes = 4;

// MPEG-1 bitrates in kbit/s by layer (I, II, III) and index; 0 is free format, 15 is invalid.
constexpr std::uint16_t kBitrates[3][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
};
constexpr std::uint32_t kRates[3] = {44100, 48000, 32000};

}  // namespace

int ParseMpegHeader(std::span<const std::uint8_t> frame, MpegHeader* out) {
    if (frame.size() < kHeaderBytes) return kMpegInvalid;
    const std::uint8_t b1 = frame[1], b2 = frame[2], b3 = frame[3];
    if (frame[0] != 0xFF) return kMpegNoSync;
    if ((b1 & 0xF8) != 0xF8) return kMpegNotMpeg1;
    const int layerBits = (b1 >> 1) & 3;
    out->layer = layerBits == 0 ? 0 : 4 - layerBits;
    if (layerBits == 0) return kMpegInvalid;
    const int bitrateIndex = b2 >> 4;
    const int rateIndex = (b2 >> 2) & 3;
    if (bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return kMpegInvalid;
    out->bitrate = kBitrates[out->layer - 1][bitrateIndex];
    out->rate = kRates[rateIndex];
    out->channels = (b3 & 0xC0) == 0xC0 ? 1 : 2;
    out->frameSize = 144000 * out->bitrate / out->rate;
    return kMpegOk;
}

std::uint32_t Id3v2Length(std::span<const std::uint8_t> data) {
    if (data.size() < 10 || std::memcmp(data.data(), "ID3", 3) != 0) return 0;
    return ((data[6] & 0x7Fu) << 21 | (data[7] & 0x7Fu) << 14 | (data[8] & 0x7Fu) << 7 |
            (data[9] & 0x7Fu)) +
           10;
}

bool HasId3v1(std::span<const std::uint8_t> data) {
    return data.size() >= kId3v1Bytes &&
           std::memcmp(data.data() + data.size() - kId3v1Bytes, "TAG", 3) == 0;
}

CAcm::~CAcm() {
    Close();
}

int CAcm::ReadMp3(std::span<const std::uint8_t> data, MpegHeader* header,
                  std::span<const std::uint8_t>* range) {
    if (data.size() <= kId3v1Bytes) return 5;
    const std::uint32_t tag = Id3v2Length(data);
    if (tag >= data.size() || data.size() - tag <= kId3v1Bytes) return 6;
    const int parsed = ParseMpegHeader(data.subspan(tag), header);
    if (parsed == kMpegInvalid && header->layer == 0) {
        platform::Sys().DebugOutput(res::Sjis(u8"CAcm::Open MP3が無効なレイヤ"));
    }
    if (parsed != kMpegOk) return parsed;
    const std::size_t end = HasId3v1(data) ? data.size() - kId3v1Bytes : data.size();
    const std::size_t start = tag + kHeaderBytes;
    if (end <= start) return kMpegInvalid;
    *range = data.subspan(start, end - start);
    // The MPEG layer-3 wave format: the fixed part, then wID 1, fdwFlags 2 (padding off),
    // nBlockSize (the frame size), nFramesPerBlock 1, nCodecDelay 1393.
    mp3Format = platform::WaveFormat{};
    mp3Format.formatTag = platform::WAVE_FORMAT_MPEGLAYER3;
    mp3Format.channels = header->channels;
    mp3Format.samplesPerSec = header->rate;
    mp3Format.avgBytesPerSec = header->bitrate * 1000 / 8;
    mp3Format.blockAlign = 1;
    mp3Format.bitsPerSample = 0;
    mp3Format.extraSize = 12;
    const std::array<std::uint16_t, 6> extra = {
        1, 2, 0, static_cast<std::uint16_t>(header->frameSize), 1, 1393};
    mp3Extra.assign(base::kFieldSize<decltype(extra)>, 0);
    base::Write(mp3Extra, 0, extra);
    return kMpegOk;
}

int CAcm::Open(const std::uint8_t* data, std::uint32_t size) {
    if (!data) return 5;
    MpegHeader header;
    std::span<const std::uint8_t> range;
    const int result = ReadMp3({data, size}, &header, &range);
    if (result != kMpegOk) return result;
    return OpenConverter(mp3Format, mp3Extra, range.data(),
                         static_cast<std::uint32_t>(range.size()));
}

int CAcm::OpenConverter(const platform::WaveFormat& format, std::span<const std::uint8_t> extra,
                        const std::uint8_t* sourceData, std::uint32_t sourceBytes) {
    Close();
    platform::WaveFormat suggested;
    if (!platform::AudioConverter::SuggestPcm(format, extra, &suggested)) return 1;
    stream = platform::AudioConverter::Open(format, extra);
    if (!stream) return 2;
    if (sourceBytes == 0) {
        stream.reset();
        return 3;
    }
    pcmBlock = stream->PcmSize(sourceBytes);
    if (pcmBlock == 0) {
        stream.reset();
        return 4;
    }
    sourceFormat = format;
    source = sourceData;
    sourceBlock = sourceBytes;
    pcmFormat = suggested;
    converterOpen = 1;
    return 0;
}

int CAcm::ConvertAll(std::span<std::uint8_t> destination) {
    convertedLength = 0;
    if (!converterOpen) return 1;
    if (destination.empty()) return 2;
    stream->Reset();
    const std::int64_t written = stream->Convert({source, sourceBlock}, destination, true);
    if (written < 0) return 3;
    convertedLength = static_cast<std::uint32_t>(written);
    return 0;
}

void CAcm::Close() {
    stream.reset();
    converterOpen = 0;
    source = nullptr;
    sourceBlock = 0;
    pcmBlock = 0;
    pcmFormat = platform::WaveFormat{};
}
